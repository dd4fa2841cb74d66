// The frame page writer end to end: each file is read back with libqpdf
// (recovery off), pdftotext and qpdf --check, never with our own reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ClassicLocale.h"
#include "ExternalTools.h"
#include "FramePath.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TempFolder.h"
#include "TextPlacement.h"
#include "WriteFramePages.h"
#include "pdflib.h"

namespace {

namespace fs = std::filesystem;
using namespace framepagetest;
using testsupport::ContentOperation;
using testsupport::PdfReadBack;

constexpr std::int32_t kLargestPageCount = std::numeric_limits<std::int32_t>::max();
// Plain text, not a PDF, so that a file the writer replaced or partly overwrote can't compare
// equal.
constexpr const char* kOlderFile = "an older file that every failure must leave alone\n";
// Tests compare the whole list of shown messages with this one, so a second message fails them as
// well.
const ShownMessage kGenerated{"PDF file generated", MessageIcon::Information};

using PageProgressCalls = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Names each case of a table after its row.
constexpr auto CaseName = [](const auto& test) { return std::string(test.param.name); };

// A failing case prints as its name, not as its bytes.
template <typename Case>
requires requires(const Case& c) { c.name; }
// The constraint leaves types without a name member to gtest's own printing. gtest finds this
// overload through the case structs' namespace, so it has to stay in the same unnamed namespace as
// they are.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Shared ground of the writer tests: Setup gives the defaults with a path in a temporary folder,
// Write runs the writer into the recorders, and the remaining helpers look at what was left
// behind. The recorders are not cleared between writes, so a test that compares them in full
// counts on a single Write.
class FramePageWriter : public ::testing::Test {
 protected:
  // Only the output path is set; the expected numbers below therefore rest on PageSetup's own
  // defaults, such as 230 x 317 mm, and change with them.
  PageSetup Setup() const {
    PageSetup setup;
    setup.outputPath = output_.string();
    return setup;
  }

  WriteOutcome Write(const PageSetup& setup, const PageProgress& progress = {}) {
    return WriteFramePages(setup, messages_, standardOutput_, progress);
  }

  // The temporary stream is destroyed at the end of the statement, which closes the file before
  // the writer starts.
  void PlaceOlderFile() const { std::ofstream(output_, std::ios::binary) << kOlderFile; }

  void ExpectOnlyTheOlderFile() const {
    // Listing the folder as well as reading the file catches a temporary or partial file left
    // beside the older one.
    EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{output_.filename().string()});
    EXPECT_EQ(testsupport::ReadFileBytes(output_), kOlderFile);
  }

  // Read back strictly, and checked by qpdf --check as well.
  PdfReadBack ReadSoundPdf() const {
    const auto check = testsupport::QpdfCheck(output_);
    EXPECT_EQ(check.exitStatus, 0) << check.standardOutput << check.standardError;
    EXPECT_EQ(check.standardOutput.find("WARNING"), std::string::npos) << check.standardOutput;
    PdfReadBack pdf = testsupport::ReadPdf(output_);
    EXPECT_FALSE(pdf.anyWarnings) << ::testing::PrintToString(pdf.warnings);
    return pdf;
  }

  std::string ExtractedText() const { return testsupport::PdfToText(output_).standardOutput; }

  testsupport::TempFolder folder_;
  // Initialised from folder_, which must therefore be declared before it.
  fs::path output_ = folder_.File("testpage.pdf");
  RecordingMessages messages_;
  std::ostringstream standardOutput_;
};

// The path-painting operators in order, e.g. "w m l l l l S".
std::string PathOperators(const std::vector<ContentOperation>& operations) {
  std::string sequence;
  for (const auto& operation : operations) {
    // Fills, curves and closepath are listed although no expected sequence has them: a stray one
    // then shows up in the compared string instead of being skipped.
    for (const char* op : {"w", "m", "l", "c", "v", "y", "h", "re", "S", "s", "f", "F", "f*", "B", "b", "n"}) {
      if (operation.op == op) sequence += (sequence.empty() ? "" : " ") + operation.op;
    }
  }
  return sequence;
}

std::vector<double> FontSizes(const std::vector<ContentOperation>& operations) {
  std::vector<double> sizes;
  for (const auto& tf : testsupport::OperationsNamed(operations, "Tf")) sizes.push_back(tf.operands.at(1).number);
  return sizes;
}

double LineWidth(const std::vector<ContentOperation>& operations) {
  const auto widths = testsupport::OperationsNamed(operations, "w");
  // The page sets its line width once for both frames; a missing or second w would make the
  // returned number ambiguous, so it throws.
  if (widths.size() != 1) throw std::runtime_error("expected one w operation");
  return widths[0].operands.at(0).number;
}

// pdftotext -bbox: each word with its box; x runs left to right as in PDF.
struct WordBox {
  std::string word;
  double xMin = 0.0;
  double xMax = 0.0;
};

std::vector<WordBox> WordBoxes(const fs::path& file) {
  const auto run = testsupport::RunProgram({"pdftotext", "-bbox", file.string(), "-"});
  if (run.exitStatus != 0) throw std::runtime_error("pdftotext -bbox failed: " + run.standardError);
  // std::stod follows the C library's locale. Under one with a decimal comma it would stop at the
  // point and read 162.58 as 162.
  const testsupport::ClassicLocale classic;
  std::vector<WordBox> boxes;
  std::istringstream html(run.standardOutput);
  html.imbue(std::locale::classic());
  std::string line;
  while (std::getline(html, line)) {
    const auto start = line.find("<word ");
    // pdftotext puts a word element on a line of its own; the page and document lines around them
    // are passed over.
    if (start == std::string::npos) continue;
    auto attribute = [&line](const std::string& name) {
      const auto at = line.find(name + "=\"") + name.size() + 2;
      return std::stod(line.substr(at, line.find('"', at) - at));
    };
    // The attributes end at the first closing angle bracket, and the word runs from there to its
    // end tag.
    const auto textStart = line.find('>', start) + 1;
    boxes.push_back({line.substr(textStart, line.find("</word>") - textStart), attribute("xMin"), attribute("xMax")});
  }
  return boxes;
}

// --- the worked example ------------------------------------------------------

TEST_F(FramePageWriter, DefaultsCarryEveryValueOfTheWorkedExample) {
  EXPECT_EQ(Write(Setup()), WriteOutcome::Written);

  EXPECT_EQ(messages_.shown, std::vector<ShownMessage>{kGenerated});
  EXPECT_EQ(standardOutput_.str(), "");
  const PdfReadBack pdf = ReadSoundPdf();
  ASSERT_EQ(pdf.pages.size(), 1u);
  const auto& page = pdf.pages[0];
  // 230 and 317 mm at 72/25.4 points each, compared exactly below, so the page box read back has
  // to give the same doubles.
  constexpr double W = 651.9685039370079;
  constexpr double H = 898.5826771653543;
  EXPECT_EQ(page.mediaBox, (std::array<double, 4>{0.0, 0.0, W, H}));

  // Two frames of one move and four lines, the last line returning to the start in place of a
  // closepath. The width is set once, ahead of both.
  EXPECT_EQ(PathOperators(page.operations), "w m l l l l S m l l l l S");
  EXPECT_EQ(LineWidth(page.operations), 0.28346456692913385);
  const auto path = StrokedPath(page.operations);
  ASSERT_EQ(path.size(), 10u);
  EXPECT_EQ(std::vector<Point>(path.begin(), path.begin() + 5),
            (std::vector<Point>{{0, 0}, {0, H}, {W, H}, {W, 0}, {0, 0}}));
  EXPECT_EQ(PathDifference(path, FramePath(kDefaultFrames)), "");
  // The inner frame's first point is its top left: 10 mm across and 317 - 10 = 307 mm up. Two
  // points on comes the lower right, 220 mm across and 10 mm up.
  EXPECT_EQ(path[5], (Point{28.346456692913385, 870.2362204724409}));
  EXPECT_NEAR(path[7].x, 623.6220, 5e-5);
  EXPECT_NEAR(path[7].y, 28.3465, 5e-5);

  EXPECT_EQ(pdf.info.at("/Creator"), "Morvantic");
  EXPECT_EQ(pdf.info.at("/Author"), "Quennet");
  EXPECT_EQ(pdf.info.at("/Title"), "PDF test page");

  ASSERT_EQ(page.fonts.size(), 1u);
  const auto& [fontName, font] = *page.fonts.begin();
  EXPECT_EQ(font.type, "/Font");
  EXPECT_EQ(font.subtype, "/Type1");
  EXPECT_EQ(font.baseFont, "/Helvetica-Bold");
  EXPECT_EQ(font.encoding, "/WinAnsiEncoding");
  for (const auto& tf : testsupport::OperationsNamed(page.operations, "Tf")) {
    EXPECT_EQ(tf.operands.at(0).text, fontName);
  }
  EXPECT_EQ(FontSizes(page.operations), (std::vector<double>{40.0, 20.0}));

  const auto texts = PlacedTexts(page.operations);
  ASSERT_EQ(texts.size(), 2u);
  // "Test page Page 1" adds up to 8170 units, 326.8 pt at size 40, so it starts 163.4 pt left of
  // the middle: 325.98 - 163.4 = 162.58. "230.00 x 317.00" has 7228 units, 144.56 pt at size 20,
  // and starts at 325.98 - 72.28 = 253.70.
  EXPECT_EQ(texts[0].text, "Test page Page 1");
  EXPECT_EQ(texts[1].text, "230.00 x 317.00");
  // Worked out by hand: half the page less half the line's AFM width across,
  // half the cap height (729/1000 of the size) down.
  EXPECT_NEAR(texts[0].origin.x, 162.58425196850393, 1e-9);
  // Half of 0.729 x 40 is 14.58, taken from the page's middle at 449.29; the small line has 7.29
  // taken from a third of the height, 299.53.
  EXPECT_NEAR(texts[0].origin.y, 434.7113385826772, 1e-9);
  EXPECT_NEAR(texts[1].origin.x, 253.70425196850394, 1e-9);
  EXPECT_NEAR(texts[1].origin.y, 292.2375590551181, 1e-9);
  const Point bigCentre = CentreOf(texts[0]);
  const Point smallCentre = CentreOf(texts[1]);
  // Centred across (115 mm), half and a third of the way up (158.5 and 105.67 mm).
  EXPECT_NEAR(bigCentre.x, 325.98425196850394, 1e-9);
  EXPECT_NEAR(bigCentre.y, 449.29133858267716, 1e-9);
  EXPECT_NEAR(smallCentre.x, 325.98425196850394, 1e-9);
  EXPECT_NEAR(smallCentre.y, 299.52755905511811, 1e-9);
  EXPECT_NEAR(bigCentre.x, 325.9843, 5e-5);
  EXPECT_NEAR(bigCentre.y, 449.2913, 5e-5);
  EXPECT_NEAR(smallCentre.y, 299.5276, 5e-5);

  // poppler measures the lines with its own Helvetica-Bold widths.
  const auto words = WordBoxes(output_);
  // Four words of the page line, indices 0 to 3, and three of the size line, 4 to 6. The middle
  // between a line's first left edge and last right edge must fall on the page's centre.
  ASSERT_EQ(words.size(), 7u);
  EXPECT_NEAR((words[0].xMin + words[3].xMax) / 2.0, 325.9843, 1e-3);
  EXPECT_NEAR((words[4].xMin + words[6].xMax) / 2.0, 325.9843, 1e-3);

  const std::string text = ExtractedText();
  EXPECT_NE(text.find("Test page Page 1"), std::string::npos) << text;
  EXPECT_NE(text.find("230.00 x 317.00"), std::string::npos) << text;
}

// --- setups that write: every page as computed -------------------------------

struct WrittenCase {
  const char* name;
  // A plain function pointer, which the table's captureless lambdas convert to; it changes a
  // default Setup in place.
  void (*change)(PageSetup&);
  // Worked out from the millimetres at 72/25.4 points each; a chopped page
  // side is its points cut to a whole number.
  double pageWidth;
  double pageHeight;
  double lineWidth;
  // In points from the page's lower left: page width and height, then the inner frame's left, top,
  // right and bottom.
  Frames frames;
  std::string sizeLine;
  // Where both lines start on page 1, worked out by hand from the AFM widths and
  // the exact 72/25.4 ratio. Every digit is 556/1000 of the size wide, so each
  // further digit of the page number moves the big line 11.12 pt to the left.
  Point bigOrigin;
  Point smallOrigin;
};

// The default sizes' lines, as worked out for the example.
constexpr Point kDefaultBigOrigin{162.58425196850393, 434.7113385826772};
constexpr Point kDefaultSmallOrigin{253.70425196850394, 292.2375590551181};

void ExpectNear(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// FramePageWriter brings the gtest base class, so only the parameter interface is added rather
// than TestWithParam, which would bring that base a second time.
class SetupsThatWrite : public FramePageWriter, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(SetupsThatWrite, EveryPageAsComputed) {
  PageSetup setup = Setup();
  GetParam().change(setup);

  EXPECT_EQ(Write(setup), WriteOutcome::Written);

  EXPECT_EQ(messages_.shown, std::vector<ShownMessage>{kGenerated});
  EXPECT_EQ(standardOutput_.str(), "");
  const PdfReadBack pdf = ReadSoundPdf();
  ASSERT_EQ(pdf.pages.size(), static_cast<std::size_t>(setup.pageCount));
  const std::string text = ExtractedText();
  for (std::size_t i = 0; i < pdf.pages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const auto& page = pdf.pages[i];
    EXPECT_EQ(page.mediaBox[0], 0.0);
    EXPECT_EQ(page.mediaBox[1], 0.0);
    EXPECT_NEAR(page.mediaBox[2], GetParam().pageWidth, 1e-9);
    EXPECT_NEAR(page.mediaBox[3], GetParam().pageHeight, 1e-9);
    EXPECT_EQ(PathOperators(page.operations), "w m l l l l S m l l l l S");
    EXPECT_NEAR(LineWidth(page.operations), GetParam().lineWidth, 1e-12);
    EXPECT_EQ(PathDifference(StrokedPath(page.operations), FramePath(GetParam().frames)), "");
    const auto texts = PlacedTexts(page.operations);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, setup.pageText + " Page " + std::to_string(i + 1));
    EXPECT_EQ(texts[1].text, GetParam().sizeLine);
    // Zero for pages 1 to 9 and one from page 10 on: in the twelve-page row the big line then
    // starts at 162.58 - 11.12 = 151.46, while the size line stays put.
    const double extraDigits = static_cast<double>(std::to_string(i + 1).size() - 1);
    ExpectNear(texts[0].origin, {GetParam().bigOrigin.x - 11.12 * extraDigits, GetParam().bigOrigin.y});
    ExpectNear(texts[1].origin, GetParam().smallOrigin);
    EXPECT_NE(text.find("Page " + std::to_string(i + 1)), std::string::npos) << text;
  }
  EXPECT_NE(text.find(GetParam().sizeLine), std::string::npos) << text;
}

// The default page: 230 x 317 mm, a 0.1 mm line.
constexpr double kDefaultWidth = 651.96850393700788;
constexpr double kDefaultHeight = 898.58267716535431;
constexpr double kDefaultLine = 0.28346456692913385;

// Sizes not touched by a row reuse the default constants. With empty page text the line is still "
// Page 1", leading space included: 3502 units, 140.08 pt at size 40, start at 325.98 - 70.04 =
// 255.94. A zero line width is drawn, whereas a negative one is refused further down.
INSTANTIATE_TEST_SUITE_P(
    PageSetups, SetupsThatWrite,
    ::testing::Values(
        WrittenCase{"Defaults", [](PageSetup&) {}, kDefaultWidth, kDefaultHeight, kDefaultLine, kDefaultFrames,
                    "230.00 x 317.00", kDefaultBigOrigin, kDefaultSmallOrigin},
        WrittenCase{"ThreePages", [](PageSetup& s) { s.pageCount = 3; }, kDefaultWidth, kDefaultHeight, kDefaultLine,
                    kDefaultFrames, "230.00 x 317.00", kDefaultBigOrigin, kDefaultSmallOrigin},
        // The page number's digits grow from one to two on the same line of text.
        WrittenCase{"TwelvePages", [](PageSetup& s) { s.pageCount = 12; }, kDefaultWidth, kDefaultHeight, kDefaultLine,
                    kDefaultFrames, "230.00 x 317.00", kDefaultBigOrigin, kDefaultSmallOrigin},
        // 651.97 x 898.58 pt cut to 651 x 898; the frames keep their unrounded numbers.
        WrittenCase{"ChopDecimalsCutsOnlyThePage", [](PageSetup& s) { s.chopDecimals = 1; }, 651.0, 898.0, kDefaultLine,
                    kDefaultFrames, "230.00 x 317.00", kDefaultBigOrigin, kDefaultSmallOrigin},
        WrittenCase{"EmptyPageText",
                    [](PageSetup& s) { s.pageText.clear(); },
                    kDefaultWidth,
                    kDefaultHeight,
                    kDefaultLine,
                    kDefaultFrames,
                    "230.00 x 317.00",
                    {255.94425196850395, 434.7113385826772},
                    kDefaultSmallOrigin},
        // 210.5 x 297.3 mm = 596.69 x 842.74 pt, cut to 596 x 842. Inner frame:
        // left 10 mm, right 220 mm, top 297.3 - 10 = 287.3 mm, bottom 287.3 - 297 = -9.7 mm.
        WrittenCase{"FractionalSizesChopped",
                    [](PageSetup& s) {
                      // The lines are centred on the unrounded size too: 596.69 / 2 - 163.4 =
                      // 134.95, where the chopped 596 would give 134.6.
                      s.outerWidth = 210.5;
                      s.outerHeight = 297.3;
                      s.chopDecimals = 1;
                    },
                    596.0,
                    842.0,
                    kDefaultLine,
                    Frames{596.69291338582673, 842.74015748031491, 28.346456692913385, 814.3937007874016,
                           623.62204724409446, -27.496062992125985},
                    "210.50 x 297.30",
                    {134.9464566929134, 406.79007874015747},
                    {226.0664566929134, 273.62338582677165}},
        // Inner frame: left -50 mm, right -50 + 400 = 350 mm, top and bottom 317 - 400 = -83 mm.
        WrittenCase{"InnerFrameOffThePage",
                    [](PageSetup& s) {
                      // Neither a frame outside the page nor one without height is an error: the
                      // usual five points are written, with top and bottom on one line below the
                      // page.
                      s.offsetX = -50;
                      s.offsetY = 400;
                      s.innerWidth = 400;
                      s.innerHeight = 0;
                    },
                    kDefaultWidth, kDefaultHeight, kDefaultLine,
                    Frames{kDefaultWidth, kDefaultHeight, -141.73228346456693, -235.2755905511811, 992.12598425196848,
                           -235.2755905511811},
                    "230.00 x 317.00", kDefaultBigOrigin, kDefaultSmallOrigin},
        WrittenCase{"ZeroLineWidth", [](PageSetup& s) { s.lineWidth = 0; }, kDefaultWidth, kDefaultHeight, 0.0,
                    kDefaultFrames, "230.00 x 317.00", kDefaultBigOrigin, kDefaultSmallOrigin}),
    CaseName);

// --- page text that tries to leave its string, and text beyond ASCII --------

struct PageTextCase {
  const char* name;
  std::string pageText;
  std::string drawnBytes;  // the Tj string as WinAnsi bytes, " Page 1" included
  std::string readBack;    // what pdftotext shows, as UTF-8
};

class PageTexts : public FramePageWriter, public ::testing::WithParamInterface<PageTextCase> {};

TEST_P(PageTexts, StayInsideTheirString) {
  PageSetup setup = Setup();
  setup.pageText = GetParam().pageText;

  EXPECT_EQ(Write(setup), WriteOutcome::Written);

  EXPECT_EQ(messages_.shown, std::vector<ShownMessage>{kGenerated});
  const PdfReadBack pdf = ReadSoundPdf();
  ASSERT_EQ(pdf.pages.size(), 1u);
  const auto& operations = pdf.pages[0].operations;
  // An unescaped parenthesis from the page text could end the string early and leave its rest to
  // be read as operators. Two lines, two font sizes, two BT and ET pairs and unchanged frames show
  // that nothing spilled over.
  const auto texts = PlacedTexts(operations);
  ASSERT_EQ(texts.size(), 2u);
  // The read-back string has its PDF escapes undone, so the row gives the bytes as meant: in
  // WinAnsi the u umlaut is FC and the euro sign 80.
  EXPECT_EQ(texts[0].text, GetParam().drawnBytes);
  EXPECT_EQ(texts[1].text, "230.00 x 317.00");
  EXPECT_EQ(FontSizes(operations), (std::vector<double>{40.0, 20.0}));
  EXPECT_EQ(testsupport::OperationsNamed(operations, "BT").size(), 2u);
  EXPECT_EQ(testsupport::OperationsNamed(operations, "ET").size(), 2u);
  EXPECT_EQ(PathDifference(StrokedPath(operations), FramePath(kDefaultFrames)), "");
  const std::string text = ExtractedText();
  EXPECT_NE(text.find(GetParam().readBack), std::string::npos) << text;
}

// The page text reaches its line with " Page n" after it, the user's host
// encoding read as such. How every kind of text is kept inside its string and
// mapped to WinAnsi is the library's table (tests/pdf/TextTest.cpp).
INSTANTIATE_TEST_SUITE_P(PageSetups, PageTexts,
                         ::testing::Values(PageTextCase{"Parentheses", "(a) b) (c", "(a) b) (c Page 1",
                                                        "(a) b) (c Page 1"},
                                           PageTextCase{"WinAnsiLetters",
                                                        "Gr\xC3\xBC\xC3\x9F"
                                                        "e \xE2\x82\xAC",
                                                        "Gr\xFC\xDF"
                                                        "e \x80 Page 1",
                                                        "Gr\xC3\xBC\xC3\x9F"
                                                        "e \xE2\x82\xAC Page 1"}),
                         CaseName);

// --- refusals of the PDF library, reached through the writer -----------------

struct RefusalCase {
  const char* name;
  void (*change)(PageSetup&);
  // The library call expected to refuse, as printed in its error line.
  const char* apiName;
  int errorNumber;
};

class LibraryRefusals : public FramePageWriter, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LibraryRefusals, TwoLinesAndAWarningAndTheOlderFileStays) {
  PageSetup setup = Setup();
  GetParam().change(setup);
  PlaceOlderFile();

  EXPECT_EQ(Write(setup), WriteOutcome::Failed);

  const std::string firstLine = "PDFlib exception occurred in invoice sample:\n";
  const std::string head = "[" + std::to_string(GetParam().errorNumber) + "] " + GetParam().apiName + ": ";
  const std::string lines = standardOutput_.str();
  // rfind from position 0 tests for a prefix. ASSERT, as the cutting below relies on both ends:
  // line one, then "[number] function: ", the message and a final newline.
  ASSERT_EQ(lines.rfind(firstLine + head, 0), 0u) << lines;
  ASSERT_EQ(lines.back(), '\n');
  const std::string message =
      lines.substr(firstLine.size() + head.size(), lines.size() - firstLine.size() - head.size() - 1);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(message.find('\n'), std::string::npos) << lines;
  // The message box gets the same message without the number and function name that standard
  // output carries.
  EXPECT_EQ(messages_.shown, (std::vector<ShownMessage>{{"PDF error: " + message, MessageIcon::Warning}}));
  ExpectOnlyTheOlderFile();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The function in each row shows how far the page got: a page size is refused on starting the
// page, a line width before any path, an offset at the inner frame's first point. An infinite
// inner height leaves that top left point finite and so fails one step later, on the line down.
// 5080 mm are exactly 14400 pt, the PDF limit, so 5081 is just over. Without pages the loop draws
// nothing, and closing the empty document is what fails, with a scope error instead of a value
// error.
INSTANTIATE_TEST_SUITE_P(
    PageSetups, LibraryRefusals,
    ::testing::Values(
        RefusalCase{"ZeroOuterWidth", [](PageSetup& s) { s.outerWidth = 0; }, "PDF_begin_page_ext", kPdfErrorValue},
        RefusalCase{"NegativeOuterHeight", [](PageSetup& s) { s.outerHeight = -5; }, "PDF_begin_page_ext",
                    kPdfErrorValue},
        RefusalCase{"NaNOuterWidth", [](PageSetup& s) { s.outerWidth = kNaN; }, "PDF_begin_page_ext", kPdfErrorValue},
        RefusalCase{"PageBeyondThePdfLimit", [](PageSetup& s) { s.outerHeight = 5081; }, "PDF_begin_page_ext",
                    kPdfErrorValue},
        RefusalCase{"ChoppedSizeBeyond32BitsSaturates",
                    [](PageSetup& s) {
                      // 1e12 mm is about 2.8e12 points, far beyond a 32-bit integer; cut to a
                      // whole number it must still be refused as a page size, not wrap round to
                      // one that fits.
                      s.outerWidth = 1e12;
                      s.chopDecimals = 1;
                    },
                    "PDF_begin_page_ext", kPdfErrorValue},
        RefusalCase{"NegativeLineWidth", [](PageSetup& s) { s.lineWidth = -1; }, "PDF_setlinewidth", kPdfErrorValue},
        RefusalCase{"InfiniteLineWidth", [](PageSetup& s) { s.lineWidth = kInfinity; }, "PDF_setlinewidth",
                    kPdfErrorValue},
        RefusalCase{"NaNOffset", [](PageSetup& s) { s.offsetX = kNaN; }, "PDF_moveto", kPdfErrorValue},
        RefusalCase{"OffsetBeyondPdfNumbers", [](PageSetup& s) { s.offsetY = 1e40; }, "PDF_moveto", kPdfErrorValue},
        RefusalCase{"InfiniteInnerHeight", [](PageSetup& s) { s.innerHeight = kInfinity; }, "PDF_lineto",
                    kPdfErrorValue},
        RefusalCase{"ZeroPages", [](PageSetup& s) { s.pageCount = 0; }, "PDF_end_document", kPdfErrorScope},
        RefusalCase{"NegativePages", [](PageSetup& s) { s.pageCount = -1; }, "PDF_end_document", kPdfErrorScope},
        RefusalCase{"SmallestPageCount", [](PageSetup& s) { s.pageCount = std::numeric_limits<std::int32_t>::min(); },
                    "PDF_end_document", kPdfErrorScope}),
    CaseName);

// --- paths the library cannot open -------------------------------------------

struct UnopenableCase {
  const char* name;
  fs::path (*prepare)(const testsupport::TempFolder&);  // returns the output path
  // False where the message need not repeat the path.
  bool messageNamesPath;
};

class UnopenablePaths : public FramePageWriter, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenablePaths, OneWarningNamingThePathAndNothingElse) {
  PageSetup setup = Setup();
  setup.outputPath = GetParam().prepare(folder_).string();
  // Taken after prepare, so that whatever it sets up is not mistaken for something the writer
  // left.
  const auto before = folder_.FileNames();

  EXPECT_EQ(Write(setup), WriteOutcome::Failed);

  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(messages_.shown[0].text.rfind("PDF error: ", 0), 0u) << messages_.shown[0].text;
  if (GetParam().messageNamesPath) {
    EXPECT_NE(messages_.shown[0].text.find(setup.outputPath), std::string::npos) << messages_.shown[0].text;
  }
  // Unlike a refusal during drawing, a path that can't be opened prints nothing; the message box
  // alone reports it.
  EXPECT_EQ(standardOutput_.str(), "");
  EXPECT_EQ(folder_.FileNames(), before);
}

// How the writer reports a path the library cannot open; which paths those
// are, and why, is the library's table (tests/pdf/OutputFileTest.cpp). A NUL
// byte is the writer's own case: it hands over the path's full length.
INSTANTIATE_TEST_SUITE_P(PageSetups, UnopenablePaths,
                         ::testing::Values(UnopenableCase{"MissingFolder",
                                                          [](const testsupport::TempFolder& f) {
                                                            return f.File("missing") / "a.pdf";
                                                          },
                                                          true},
                                           UnopenableCase{"NulByteInThePath",
                                                          [](const testsupport::TempFolder& f) {
                                                            // Appending a char keeps the zero byte inside the
                                                            // std::string. Read as a C string the path would end
                                                            // at "a", a name the folder could take, and the
                                                            // write would succeed under the wrong name.
                                                            return fs::path(f.File("a").string() + '\0' + "b");
                                                          },
                                                          false}),
                         CaseName);

// --- progress, cancel and the page loop's bound ------------------------------

TEST_F(FramePageWriter, ProgressSeesEveryPageAndTheCount) {
  PageSetup setup = Setup();
  setup.pageCount = 3;
  PageProgressCalls calls;

  const WriteOutcome outcome = Write(setup, [&calls](std::int32_t written, std::int32_t count) {
    // Returning true lets the run go on. The calls come after a page is finished, counting from 1,
    // with the total unchanged.
    calls.emplace_back(written, count);
    return true;
  });

  EXPECT_EQ(outcome, WriteOutcome::Written);
  EXPECT_EQ(calls, (PageProgressCalls{{1, 3}, {2, 3}, {3, 3}}));
  EXPECT_EQ(messages_.shown, std::vector<ShownMessage>{kGenerated});
  EXPECT_EQ(ReadSoundPdf().pages.size(), 3u);
}

struct CancelCase {
  const char* name;
  std::int32_t pageCount;
  std::int32_t cancelAfter;
};

class Cancel : public FramePageWriter, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(Cancel, ReportsNothingAndLeavesTheOlderFile) {
  PageSetup setup = Setup();
  setup.pageCount = GetParam().pageCount;
  PlaceOlderFile();
  PageProgressCalls calls;

  const WriteOutcome outcome = Write(setup, [&calls](std::int32_t written, std::int32_t count) {
    calls.emplace_back(written, count);
    // With 5 pages and a cancel after 2, page 1 answers true and page 2 false, so the calls are
    // (1, 5) and (2, 5) and no third one follows.
    return written < GetParam().cancelAfter;
  });

  // The outcome is the same when the last page's report cancels: though no page remains to be
  // drawn, the older file isn't replaced.
  EXPECT_EQ(outcome, WriteOutcome::Cancelled);
  PageProgressCalls expected;
  for (std::int32_t n = 1; n <= GetParam().cancelAfter; ++n) expected.emplace_back(n, setup.pageCount);
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(messages_.shown.empty());
  EXPECT_EQ(standardOutput_.str(), "");
  ExpectOnlyTheOlderFile();
}

// The largest count starts at page 1 and is passed on unchanged; cancelling
// after a few pages keeps the run short. That the loop also stops after page
// 2147483647 cannot be seen from outside without writing all of them.
INSTANTIATE_TEST_SUITE_P(PageSetups, Cancel,
                         ::testing::Values(CancelCase{"MidDocument", 5, 2}, CancelCase{"OnTheLastPage", 1, 1},
                                           CancelCase{"LargestPageCount", kLargestPageCount, 3}),
                         CaseName);

// --- failures from outside the library ---------------------------------------

struct ThrowingProgressCase {
  const char* name;
  std::int32_t throwAfter;
  void (*raise)();
  const char* why;  // as the message gives it
};

class ThrowingProgress : public FramePageWriter, public ::testing::WithParamInterface<ThrowingProgressCase> {};

TEST_P(ThrowingProgress, FailsWithAWarningAndLeavesTheOlderFile) {
  PageSetup setup = Setup();
  setup.pageCount = 3;
  PlaceOlderFile();

  const WriteOutcome outcome = Write(setup, [](std::int32_t written, std::int32_t) {
    // Thrown from inside the writer's call, so the writer has to catch it: an exception that got
    // out of Write would fail the test before the outcome is compared. GetParam is static, so the
    // lambda captures nothing.
    if (written == GetParam().throwAfter) GetParam().raise();
    return true;
  });

  EXPECT_EQ(outcome, WriteOutcome::Failed);
  // The message carries the path, the cause and the page reached, which tells a failing report
  // apart from the library's "PDF error: " messages.
  const std::string expected = "Couldn't write the PDF file '" + output_.string() + "': " + GetParam().why +
                               " in the progress report after page " + std::to_string(GetParam().throwAfter) +
                               " of 3. No file was written.";
  EXPECT_EQ(messages_.shown, (std::vector<ShownMessage>{{expected, MessageIcon::Warning}}));
  EXPECT_EQ(standardOutput_.str(), "");
  ExpectOnlyTheOlderFile();
}

// The runtime_error is reported in its own words, bad_alloc in fixed ones, and the int, which has
// no text to give, as an unknown error. The last row throws after page 3 of 3, when no page
// remains to be drawn, and still the older file stays.
INSTANTIATE_TEST_SUITE_P(PageSetups, ThrowingProgress,
                         ::testing::Values(ThrowingProgressCase{"ErrorAfterTheFirstPage", 1,
                                                                [] { throw std::runtime_error("the window is gone"); },
                                                                "the window is gone"},
                                           ThrowingProgressCase{"OutOfMemoryMidDocument", 2,
                                                                [] { throw std::bad_alloc(); }, "out of memory"},
                                           ThrowingProgressCase{"NotAStandardExceptionAfterTheLastPage", 3,
                                                                [] { throw 42; }, "an unknown error"}),
                         CaseName);

}  // namespace
