// Our own PDF reader on any bytes, held against libqpdf: it must never crash
// or hang, and wherever it reads a file itself rather than handing it to
// libqpdf, the measurement must be the one libqpdf's reading gives, byte for
// byte. The input is the whole file.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string ours;
  try {
    measure::PlainPdf plain(bytes);
    ours = Report(plain);
  } catch (const measure::NotPlainPdf&) {
    return 0;  // libqpdf's to read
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
  return 0;
}
