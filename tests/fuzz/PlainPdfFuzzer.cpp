// Our own PDF reader on any bytes, held against libqpdf: it must never crash
// or hang, and wherever it reads a file itself rather than handing it to
// libqpdf, the measurement must be the one libqpdf's reading gives, byte for
// byte. Each input is read twice: as a whole file, and as the objects of a
// file whose header, cross-reference table and trailer are written around
// them here, so that changes to the objects do not all end in a broken table.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "ClassicLocale.h"
#include "FuzzCheck.h"
#include "MeasureFile.h"
#include "PlainPdf.h"
#include "Report.h"

namespace {

// Small enough that a hostile input is refused quickly, the same for both readers.
measure::Limits FuzzLimits() {
  measure::Limits limits;
  limits.operatorsPerSheet = 20'000;
  limits.operatorsPerFile = 100'000;
  limits.contentBytesPerSheet = 1u << 20;
  limits.contentBytesPerFile = 4u << 20;
  limits.sheetsPerFile = 200;
  limits.pageTreeDepth = 50;
  return limits;
}

// "%PDF-1.4", `body`, and a cross-reference table of the "n 0 obj" that begin
// its lines; the catalog is the first object that names /Catalog.
std::string WithCrossReferences(const std::string& body) {
  std::string file = "%PDF-1.4\n";
  std::map<long, std::size_t> offsets;
  long catalog = 0;
  for (std::size_t line = 0; line < body.size(); line = body.find('\n', line) + 1) {
    char* end = nullptr;
    const long number =
        std::isdigit(static_cast<unsigned char>(body[line])) ? std::strtol(body.c_str() + line, &end, 10) : 0;
    if (number > 0 && number < 100'000 && std::strncmp(end, " 0 obj", 6) == 0) {
      if (catalog == 0 && body.find("/Catalog", line) < body.find("endobj", line)) catalog = number;
      offsets[number] = file.size() + line;
    }
    if (body.find('\n', line) == std::string::npos) break;
  }
  if (catalog == 0) catalog = 1;
  file += body;
  const long size = offsets.empty() ? 1 : offsets.rbegin()->first + 1;
  const std::size_t xref = file.size();
  file += "\nxref\n0 " + std::to_string(size) + "\n";
  char entry[21];
  for (long number = 0; number < size; ++number) {
    const auto found = offsets.find(number);
    if (found == offsets.end()) {
      std::snprintf(entry, sizeof entry, "%010d %05d f\r\n", 0, number == 0 ? 65535 : 0);
    } else {
      std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", found->second);
    }
    file += entry;
  }
  file += "trailer\n<</Size " + std::to_string(size) + "/Root " + std::to_string(catalog) + " 0 R>>\nstartxref\n" +
          std::to_string(xref + 1) + "\n%%EOF\n";
  return file;
}

std::string Report(measure::PdfDocument& document) {
  try {
    const measure::Measurement measurement = measure::MeasureDocument(document, FuzzLimits());
    std::ostringstream out;
    measure::WriteJson(measurement, measure::Nominal{}, "fuzz.pdf", out);
    return out.str();
  } catch (const measure::UnreadableFile& refusal) {
    return std::string("unreadable: ") + refusal.what();
  }
}

// Aborts where our reader reads `bytes` itself and libqpdf measures them otherwise.
void CompareReaders(const std::string& bytes) {
  // libqpdf reads real numbers with the C library's locale: under de_DE it
  // would take 0.5 for 0, where our reader reads the same under every locale.
  const testsupport::ClassicLocale classic;
  std::string ours;
  try {
    measure::PlainPdf plain(bytes);
    ours = Report(plain);
  } catch (const measure::NotPlainPdf&) {
    return;  // libqpdf's to read
  }
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  std::string theirs;
  try {
    pdf.processMemoryFile("fuzz.pdf", bytes.data(), bytes.size());
    measure::QpdfDocument document(pdf);
    theirs = Report(document);
  } catch (const std::exception& failure) {
    theirs = std::string("libqpdf cannot open it: ") + failure.what();
  }
  FUZZ_CHECK(ours == theirs, "our reader:\n%s\nlibqpdf:\n%s", ours.c_str(), theirs.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CompareReaders(bytes);
  CompareReaders(WithCrossReferences(bytes));
  return 0;
}
