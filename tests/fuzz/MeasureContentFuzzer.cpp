// The content interpreter and the finder on any bytes: a sheet whose content,
// three Form XObjects (/X0 to /X2, each seeing all three) and a font's
// /ToUnicode map are the input's parts, split at NUL bytes. The resources also
// hold a Type3 font /F2 with a matrix of its own and optional content /On and
// /Off, the latter off. Nothing may crash or hang, and what is reported stays
// within its ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <qpdf/QPDFPageDocumentHelper.hh>

#include "FuzzCheck.h"
#include "MeasureFile.h"

namespace {

std::vector<std::string> Parts(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && parts.size() < 5) {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(data[i]));
    }
  }
  parts.resize(5);
  return parts;
}

bool InRange(double value, double low, double high) { return value >= low && value <= high; }

// The sheet, built once: each input only replaces the five streams' data, so
// a run spends its time in the interpreter rather than in making objects.
struct Sheet {
  QPDF pdf;
  std::vector<QPDFObjectHandle> streams;  // the sheet's content, /X0 to /X2, the /ToUnicode map

  Sheet() {
    pdf.setSuppressWarnings(true);
    pdf.emptyPDF();
    auto resources = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    auto xobjects = QPDFObjectHandle::newDictionary();
    const char* const matrices[] = {"[1 0 0 1 0 0]", "[0 1 -1 0 300 20]", "[0.5 0 0 -0.5 10 700]"};
    QPDFObjectHandle content = pdf.newStream(std::string());
    streams.push_back(content);
    for (int i = 0; i < 3; ++i) {
      QPDFObjectHandle form = pdf.newStream(std::string());
      form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
      form.getDict().replaceKey("/Matrix", QPDFObjectHandle::parse(matrices[i]));
      form.getDict().replaceKey("/Resources", resources);
      xobjects.replaceKey("/X" + std::to_string(i), form);
      streams.push_back(form);
    }
    auto font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>");
    QPDFObjectHandle toUnicode = pdf.newStream(std::string());
    font.replaceKey("/ToUnicode", toUnicode);
    streams.push_back(toUnicode);
    auto fonts = QPDFObjectHandle::newDictionary();
    fonts.replaceKey("/F1", pdf.makeIndirectObject(font));
    fonts.replaceKey("/F2", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                "<< /Type /Font /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] /FontBBox [0 0 1000 1000] "
                                "/CharProcs << >> /Encoding << /Differences [32 /space] >> >>")));
    resources.replaceKey("/Font", fonts);
    auto on = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (On) >>"));
    auto off = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /OCG /Name (Off) >>"));
    auto groups = QPDFObjectHandle::newDictionary();
    groups.replaceKey("/On", on);
    groups.replaceKey("/Off", off);
    resources.replaceKey("/Properties", groups);
    auto config = QPDFObjectHandle::newDictionary();
    config.replaceKey("/OFF", QPDFObjectHandle::newArray({off}));
    auto properties = QPDFObjectHandle::newDictionary();
    properties.replaceKey("/OCGs", QPDFObjectHandle::newArray({on, off}));
    properties.replaceKey("/D", config);
    pdf.getRoot().replaceKey("/OCProperties", properties);
    resources.replaceKey("/XObject", xobjects);
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 800 900] /CropBox [5 0 800 880] /Rotate 90 >>");
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", content);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Sheet sheet;
  const std::vector<std::string> parts = Parts(data, size);
  for (std::size_t i = 0; i < sheet.streams.size(); ++i) {
    sheet.streams[i].replaceStreamData(parts[i], QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
  }
  QPDF& pdf = sheet.pdf;

  // Small limits keep every input fast; the limits themselves are what is tested.
  measure::Limits limits;
  limits.operatorsPerSheet = 1'500;
  limits.contentBytesPerSheet = 1u << 16;
  limits.shapesPerSheet = 500;
  limits.tokenBytes = 1u << 10;  // an overlong token fits in an input
  limits.toUnicodeBytes = 1u << 16;
  limits.operatorsPerFile = 2'000;
  const measure::Measurement m = measure::MeasureDocument(pdf, limits);
  FUZZ_CHECK(m.sheets.size() == 1, "one sheet in, %zu reported", m.sheets.size());
  FUZZ_CHECK(!m.notRead, "one sheet cannot leave a later one unread");
  FUZZ_CHECK(m.Complete() == m.sheets[0].refusal.empty(), "complete %d with refusal '%s'", m.Complete(),
             m.sheets[0].refusal.c_str());
  for (const measure::TestPage& p : m.pages) {
    FUZZ_CHECK(p.sheet == 1 && p.page >= 0, "sheet %d page %lld", p.sheet, p.page);
    if (std::isfinite(p.rotation))
      FUZZ_CHECK(InRange(p.rotation, 0.0, 360.0) && p.rotation < 360.0, "rotation %g", p.rotation);
    FUZZ_CHECK(!(p.width < 0.0) && !(p.height < 0.0) && !(p.fitError < 0.0), "negative %g %g %g", p.width, p.height,
               p.fitError);
    for (const measure::SideCuts& cuts : {p.cropCut, p.trimCut}) {
      FUZZ_CHECK(!(cuts.left < 0.0) && !(cuts.top < 0.0) && !(cuts.right < 0.0) && !(cuts.bottom < 0.0),
                 "negative cut %g %g %g %g", cuts.left, cuts.top, cuts.right, cuts.bottom);
    }
  }
  return 0;
}
