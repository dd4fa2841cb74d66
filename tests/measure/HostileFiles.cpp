/*
 * Builds PDFs that strain or mislead a reader, either through a one-page template with spliced-in
 * parts or object by object. References are plain object numbers, so the order in which objects
 * are added matters. The template relies on fixed numbers, while the larger graphs reserve a
 * number with an empty Add() and fill it with Set() once the objects it names exist. Each
 * generator ends by writing the file at the caller's path, except the Type3 one, which has
 * Ghostscript produce it from PostScript.
 */
#include "HostileFiles.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "RawPdf.h"

namespace hostile {
namespace {

using testpdf::RawPdf;
using testpdf::Reference;

const char* const kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>";

std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  out.reserve(text.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// Left at its defaults this yields the ordinary test page. The entry strings are pasted unchecked
// into dictionaries, so each must hold whole key and value pairs.
struct OnePage {
  std::string content = testpdf::kTestPageContent;
  bool deflate = false;
  std::string pageEntries, fontEntries, resourceEntries, catalogEntries;
  std::vector<std::string> moreObjects;          // numbered from 6 on
  std::vector<std::string> moreDeflatedStreams;  // numbered after those
};

// Catalog 1, page tree 2, font /F1 3, content 4, page 5, then the others.
void WriteOnePage(const Path& path, const OnePage& parts) {
  // The literals below name objects by number, so these Add calls must keep their order: one more
  // before the page would shift every reference, including the "6 0 R" that callers write.
  RawPdf pdf;
  pdf.Add("<< /Type /Catalog /Pages 2 0 R " + parts.catalogEntries + " >>");
  pdf.Add("<< /Type /Pages /Kids [5 0 R] /Count 1 >>");
  pdf.Add(kHelvetica);
  pdf.AddStream(parts.content, "", parts.deflate);
  pdf.Add(std::string("<< /Type /Page /Parent 2 0 R /MediaBox ") + testpdf::kTestPageMediaBox +
          " /Resources << /Font << /F1 3 0 R " + parts.fontEntries + " >> " + parts.resourceEntries +
          " >> /Contents 4 0 R " + parts.pageEntries + " >>");
  // Plain objects go before streams: with one of each, the object is 6 and the stream 7, as the
  // /ToUnicode reference expects.
  for (const std::string& object : parts.moreObjects) pdf.Add(object);
  for (const std::string& stream : parts.moreDeflatedStreams) pdf.AddStream(stream, "", true);
  pdf.Write(path, 1);
}

// `font` as object 6 under /G0 ... /G4199 (its map, if any, object 7); 4.9
// million Tf pick names from /G4096 on, then the test page is drawn with /F1.
void FontUnderManyNames(const Path& path, const std::string& font, const std::string& map) {
  OnePage page;
  for (int i = 0; i < 4200; ++i) page.fontEntries += "/G" + std::to_string(i) + " 6 0 R ";
  std::string content;
  // Each selection, such as "/G4096 1 Tf" and its newline, takes 12 bytes, so the loop adds 58.8
  // million bytes and fits the 62,914,560 reserved.
  content.reserve(60u << 20);
  // The remainder cycles through the last 104 of the 4,200 names: i = 103 gives /G4199 and i = 104
  // is back at /G4096. The 104 must stay 4200 - 4096, or names without a resource entry are
  // selected.
  for (int i = 0; i < 4'900'000; ++i) content += "/G" + std::to_string(4096 + i % 104) + " 1 Tf\n";
  page.content = content + testpdf::kTestPageContent;
  page.deflate = true;
  page.moreObjects = {font};
  if (!map.empty()) page.moreDeflatedStreams = {map};
  WriteOnePage(path, page);
}

}  // namespace

void FontWithLargeMapUnderManyNames(const Path& path) {
  // The bulk is one PostScript comment of 2,097,152 x's after the %, closed by the newline before
  // endcmap. The map holds no character mappings, so its size is the only load.
  const std::string map =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
      "1 begincodespacerange <00> <ff> endcodespacerange\n%" +
      std::string(2u << 20, 'x') + "\nendcmap end end\n";
  FontUnderManyNames(path, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 7 0 R >>", map);
}

void FontWithLongDifferencesUnderManyNames(const Path& path) {
  // The names are assigned from code 0 upwards, so they run to code 199,999, though a one-byte
  // code ends at 255. The empty map means no object 7 is written, and this font names none.
  FontUnderManyNames(path,
                     "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [0 " +
                         Repeat("/a ", 200'000) + "] >> >>",
                     "");
}

void DeepPageTree(const Path& path, int depth) {
  RawPdf pdf;
  const int catalog = pdf.Add();
  const int font = pdf.Add(kHelvetica);
  const int content = pdf.AddStream(testpdf::kTestPageContent);
  // Needs a depth of at least 1, since back() and front() below have no meaning on an empty
  // vector. All numbers are reserved first because each node names both its parent and its kid.
  std::vector<int> nodes;
  for (int i = 0; i < depth; ++i) nodes.push_back(pdf.Add());
  const int page =
      pdf.Add("<< /Type /Page /Parent " + Reference(nodes.back()) + " /MediaBox " + testpdf::kTestPageMediaBox +
              " /Resources << /Font << /F1 " + Reference(font) + " >> >> /Contents " + Reference(content) + " >>");
  // With depth 3, node 0 points to node 1, node 1 to node 2, and node 2 to the page. Only node 0
  // lacks a /Parent, and every /Count is 1 because it counts leaf pages, not levels.
  for (int i = 0; i < depth; ++i) {
    const int kid = i + 1 < depth ? nodes[static_cast<std::size_t>(i + 1)] : page;
    const std::string parent = i > 0 ? " /Parent " + Reference(nodes[static_cast<std::size_t>(i - 1)]) : "";
    pdf.Set(nodes[static_cast<std::size_t>(i)],
            "<< /Type /Pages /Kids [" + Reference(kid) + "] /Count 1" + parent + " >>");
  }
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + Reference(nodes.front()) + " >>");
  pdf.Write(path, catalog);
}

void MillionPagesSharingOneContent(const Path& path) {
  constexpr int kPages = 1'000'000, kFanout = 256;
  RawPdf pdf;
  const int catalog = pdf.Add();
  const int root = pdf.Add();
  const int font = pdf.Add(kHelvetica);
  const int content = pdf.AddStream("0 0 m 100 100 l S");
  std::string rootKids;
  // Makes 3,907 intermediate nodes: 3,906 full ones cover 999,936 pages and the last holds the
  // remaining 64, which is why its /Count is counted rather than taken from kFanout.
  for (int first = 0; first < kPages; first += kFanout) {
    const int node = pdf.Add();
    std::string kids;
    int count = 0;
    for (int i = first; i < std::min(kPages, first + kFanout); ++i, ++count) {
      kids +=
          Reference(pdf.Add("<< /Type /Page /Parent " + Reference(node) + " /Contents " + Reference(content) + " >>")) +
          " ";
    }
    pdf.Set(node, "<< /Type /Pages /Parent " + Reference(root) + " /Kids [" + kids + "] /Count " +
                      std::to_string(count) + " >>");
    rootKids += Reference(node) + " ";
  }
  // The root's /Count is the number of pages, not of its direct kids. /MediaBox and /Resources sit
  // here to be inherited, which keeps the million page objects short.
  pdf.Set(root, "<< /Type /Pages /Kids [" + rootKids + "] /Count " + std::to_string(kPages) + " /MediaBox " +
                    testpdf::kTestPageMediaBox + " /Resources << /Font << /F1 " + Reference(font) + " >> >> >>");
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + Reference(root) + " >>");
  pdf.Write(path, catalog, true);
}

void SheetsSharingAFanOutForm(const Path& path) {
  constexpr int kSheets = 10'000, kLevels = 8;
  RawPdf pdf;
  const int catalog = pdf.Add();
  const int root = pdf.Add();
  // One dictionary serves every form and page. It is reserved before the forms, which refer to it,
  // and filled after them, when their numbers are known.
  const int resources = pdf.Add();
  std::string names;
  for (int level = 0; level < kLevels; ++level) {
    const std::string body =
        level + 1 < kLevels ? Repeat("/X" + std::to_string(level + 1) + " Do ", 10) : "0 0 m 1 1 l S";
    const int form =
        pdf.AddStream(body, "/Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Resources " + Reference(resources));
    names += "/X" + std::to_string(level) + " " + Reference(form) + " ";
  }
  pdf.Set(resources, "<< /XObject << " + names + ">> >>");
  const int content = pdf.AddStream("/X0 Do");
  std::string kids;
  for (int i = 0; i < kSheets; ++i) {
    kids +=
        Reference(pdf.Add("<< /Type /Page /Parent " + Reference(root) + " /Contents " + Reference(content) + " >>")) +
        " ";
  }
  pdf.Set(root, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kSheets) + " /MediaBox " +
                    testpdf::kTestPageMediaBox + " /Resources " + Reference(resources) + " >>");
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + Reference(root) + " >>");
  pdf.Write(path, catalog);
}

void TestPageInsideALongString(const Path& path) {
  OnePage page;
  // The filler alone is 4,194,304 bytes, and the page's operators follow inside the same
  // parentheses. They are text to show, not drawing; a reader that gave up on the string midway
  // and resumed there would take them for a real page.
  page.content = "BT (" + std::string(4u << 20, 'x') + "\n" + testpdf::kTestPageContent + ") Tj ET\n";
  page.deflate = true;
  WriteOnePage(path, page);
}

void TestPageThenAFormCycle(const Path& path) {
  RawPdf pdf;
  const int catalog = pdf.Add();
  const int root = pdf.Add();
  const int font = pdf.Add(kHelvetica);
  const int first = pdf.AddStream(testpdf::kTestPageContent);
  const int form = pdf.Add();
  // The form's number is reserved first because its own resources name it, so the stream is
  // spelled out by hand. /Length 6 is exactly "/X0 Do", without the newline before endstream.
  pdf.Set(form, "<< /Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Resources << /XObject << /X0 " +
                    Reference(form) + " >> >> /Length 6 >>\nstream\n/X0 Do\nendstream");
  const int second = pdf.AddStream("/X0 Do");
  const std::string resources =
      " /Resources << /Font << /F1 " + Reference(font) + " >> /XObject << /X0 " + Reference(form) + " >> >>";
  const int page1 =
      pdf.Add("<< /Type /Page /Parent " + Reference(root) + " /Contents " + Reference(first) + resources + " >>");
  const int page2 =
      pdf.Add("<< /Type /Page /Parent " + Reference(root) + " /Contents " + Reference(second) + resources + " >>");
  pdf.Set(root, "<< /Type /Pages /Kids [" + Reference(page1) + " " + Reference(page2) + "] /Count 2 /MediaBox " +
                    testpdf::kTestPageMediaBox + " >>");
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + Reference(root) + " >>");
  pdf.Write(path, catalog);
}

void TestPageOutsideItsSheet(const Path& path) {
  OnePage page;
  // No q or Q encloses the shift, so it applies to all that follows. The sheet is about 652 x 899
  // points, so even its lower left corner lands beyond both far edges.
  page.content = std::string("1 0 0 1 2000 2000 cm\n") + testpdf::kTestPageContent;
  WriteOnePage(path, page);
}

void TestPageCut8MmEachSide(const Path& path) {
  OnePage page;  // 8 mm = 22.677165354330707 pt in from each side of 651.9685 x 898.5827 pt
  // A box is given by two corners, not a size: 651.9685 - 22.6772 = 629.2913 and 898.5827 -
  // 22.6772 = 875.9055. The /MediaBox keeps the full sheet.
  page.pageEntries = "/CropBox [22.677165354330707 22.677165354330707 629.2913385826772 875.9055118110236]";
  WriteOnePage(path, page);
}

void TestPageWithInvisibleText(const Path& path) {
  OnePage page;
  // The render mode is text state that outlasts BT and ET, so setting it once in front is enough.
  // It hides text only; stroked and filled paths still show.
  page.content = std::string("3 Tr\n") + testpdf::kTestPageContent;
  WriteOnePage(path, page);
}

void TestPageClippedToNothing(const Path& path) {
  OnePage page;
  // W takes effect at the next path-painting operator, here n, which paints nothing itself. A clip
  // can only shrink, so nothing later reopens the empty one.
  page.content = std::string("0 0 0 0 re W n\n") + testpdf::kTestPageContent;
  WriteOnePage(path, page);
}

void TestPageInOptionalContentThatIsOff(const Path& path) {
  OnePage page;
  // /Hidden leads through /Properties to object 6, the same group the catalog lists under /OFF;
  // all three must agree. EMC is appended directly, so the page content has to end in white space.
  page.content = std::string("/OC /Hidden BDC\n") + testpdf::kTestPageContent + "EMC\n";
  page.resourceEntries = "/Properties << /Hidden 6 0 R >>";
  page.catalogEntries = "/OCProperties << /OCGs [6 0 R] /D << /OFF [6 0 R] >> >>";
  page.moreObjects = {"<< /Type /OCG /Name (Switched off) >>"};
  WriteOnePage(path, page);
}

void InlineImageDataStartingWithEI(const Path& path) {
  OnePage page;  // 4 x 1 gray pixels: the 4 bytes "EI x"
  // Four pixels of 8 bits are 4 bytes, so the closing EI is the second one. Stopping at the first
  // would leave "x EI Q" to be read as operators. q and Q keep the 10-point scale off the test
  // page.
  page.content =
      std::string("q 10 0 0 10 0 0 cm BI /W 4 /H 1 /BPC 8 /CS /G ID EI x EI Q\n") + testpdf::kTestPageContent;
  WriteOnePage(path, page);
}

void TestPageInAType3Font(const Path& path) {
  // Glyphs are plain boxes 600 x 730 units; the frames as framepages draws them.
  const std::string postscript = R"(%!PS
<< /PageSize [651.9685039370079 898.5826771653543] >> setpagedevice
/Boxes << /FontType 3 /FontMatrix [1 0 0 1 0 0] /FontBBox [0 0 1000 1000] /Encoding StandardEncoding
  /BuildChar { pop pop 600 0 0 0 600 730 setcachedevice 0 0 600 730 rectfill } bind >> definefont pop
/Boxes findfont 0.04 scalefont setfont 162.58425196850393 434.7113385826772 moveto (Test page Page 1) show
/Boxes findfont 0.02 scalefont setfont 253.70425196850394 292.237559055118 moveto (230.00 x 317.00) show
0.28346456692913385 setlinewidth
0 0 moveto 0 898.5826771653543 lineto 651.9685039370079 898.5826771653543 lineto 651.9685039370079 0 lineto closepath stroke
28.346456692913385 870.2362204724409 moveto 28.346456692913385 28.34645669291342 lineto
623.6220472440945 28.34645669291342 lineto 623.6220472440945 870.2362204724409 lineto closepath stroke
showpage
)";
  // The source stays beside the PDF, so `path` must not itself end in .ps. With the identity
  // matrix, scale 0.04 makes a box 600 * 0.04 = 24 points wide, like 40-point type in a usual
  // font.
  const Path source = Path(path).replace_extension(".ps");
  // The unnamed stream is closed at the end of this statement, so the source is flushed before gs
  // opens it.
  std::ofstream(source, std::ios::binary) << postscript;
  const auto run = testsupport::RunProgram(
      {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-o", path.string(), source.string()});
  if (run.exitStatus != 0) throw std::runtime_error("gs could not write the Type3 page: " + run.standardError);
}

void RotateOfTwoToThe64(const Path& path) {
  OnePage page;
  // One more than the largest unsigned 64-bit value: arithmetic that wraps would give 0, an
  // upright page.
  page.pageEntries = "/Rotate 18446744073709551616";
  WriteOnePage(path, page);
}

}  // namespace hostile
