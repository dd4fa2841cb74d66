// framepages measure run as a child process on files that other tools made
// from what framepages wrote: each result is compared with how the file was made.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "ExternalTools.h"
#include "MustRun.h"
#include "TempFolder.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;
using testsupport::ToolResult;

// 72 points per inch divided by 25.4 mm per inch.
constexpr double kPointsPerMm = 2.8346456692913384;
constexpr double kPi = 3.141592653589793;

ToolResult Run(std::vector<std::string> arguments) {
  ToolResult result = testsupport::RunProgram(arguments);
  return result;
}

// Takes its arguments by value, so putting the program's path in front leaves the caller's list as
// it was.
ToolResult FramePages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FRAMEPAGES_PATH);
  return Run(arguments);
}

// PDF numbers have no exponent: fixed notation, enough places for 1e-9 mm.
std::string Number(double value) {
  // Large enough for every finite double: a sign, 309 digits, the point and 12 places make 323
  // characters. The conversion therefore cannot run out of room, and only its end pointer is used.
  std::array<char, 400> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 12).ptr;
  return std::string(buffer.data(), end);
}

// A placement: the page is scaled by `scale`, turned counter-clockwise by
// `degrees` about its lower-left corner, which lands at (x, y) mm.
struct Placement {
  // An index into the source's pages, while the expected results count pages from 1: sourcePage 1
  // is reported as page 2.
  int sourcePage = 0;  // from 0
  double degrees = 0.0, scale = 1.0, x = 0.0, y = 0.0;
};

std::array<double, 6> MatrixOf(const Placement& p) {
  const double radians = p.degrees * kPi / 180.0;
  return {p.scale * std::cos(radians), p.scale * std::sin(radians), -p.scale * std::sin(radians),
          p.scale * std::cos(radians), p.x * kPointsPerMm,          p.y * kPointsPerMm};
}

// Ends with a space, so that the caller can put the cm operator straight behind it.
std::string MatrixText(const std::array<double, 6>& m) {
  std::string text;
  for (const double v : m) text += Number(v) + " ";
  return text;
}

QPDFObjectHandle MatrixArray(const std::array<double, 6>& m) {
  auto array = QPDFObjectHandle::newArray();
  // Handed over as text, so the file gets the same 12 places as the cm operators and no second
  // rounding.
  for (const double v : m) array.appendItem(QPDFObjectHandle::newReal(Number(v)));
  return array;
}

// Sheets of `width` x `height` mm that draw pages of `source` as Form XObjects
// made by libqpdf. With `nestedIn`, each page form is drawn inside a second
// form: the page form's /Matrix, the outer form's /Matrix and the sheet's cm multiply.
struct Nesting {
  // Only the matrix of each placement is used; the page to draw comes from the sheet's own
  // placement, so sourcePage has no effect in these two.
  Placement pageForm, outerForm;
};

// Each inner list of `sheets` becomes one sheet, with its placements drawn in list order. Throws
// if a placement names a page the source does not have.
void Impose(const fs::path& source, const fs::path& out, double width, double height,
            const std::vector<std::vector<Placement>>& sheets, std::optional<Nesting> nesting = std::nullopt) {
  // Has to live until the writer is done: the forms copied from it may fetch their stream data
  // only when the file is written.
  QPDF in;
  in.processFile(source.c_str());
  QPDF pdf;
  pdf.emptyPDF();
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(in).getAllPages();
  for (const auto& placements : sheets) {
    auto xobjects = QPDFObjectHandle::newDictionary();
    std::string content;
    int n = 0;
    for (const Placement& placement : placements) {
      QPDFObjectHandle form =
          pdf.copyForeignObject(pages.at(static_cast<std::size_t>(placement.sourcePage)).getFormXObjectForPage());
      if (nesting) {
        // Replaces the matrix libqpdf gave the form instead of multiplying with it, so the page
        // form's placement is exactly the one in `nesting`.
        form.getDict().replaceKey("/Matrix", MatrixArray(MatrixOf(nesting->pageForm)));
        auto inner = QPDFObjectHandle::newDictionary();
        inner.replaceKey("/Page", form);
        auto resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", inner);
        // The outer form draws nothing itself. A point of the page passes through the page form's
        // matrix first, then the outer form's, then the sheet's cm; the expected origin in the
        // nested case is worked out in that order.
        QPDFObjectHandle outer = pdf.newStream("/Page Do");
        auto dict = outer.getDict();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
        // A form is clipped to its /BBox, so this one reaches about 35 m to each side of the
        // origin: no placement used in these tests comes near its edge.
        dict.replaceKey("/BBox", QPDFObjectHandle::parse("[-100000 -100000 100000 100000]"));
        dict.replaceKey("/Matrix", MatrixArray(MatrixOf(nesting->outerForm)));
        dict.replaceKey("/Resources", resources);
        form = outer;
      }
      // The numbering starts again on each sheet, which is enough because each sheet has its own
      // /XObject dictionary.
      const std::string name = "/Fx" + std::to_string(n++);
      xobjects.replaceKey(name, form);
      // q and Q keep each cm to its own form. Without them the matrices would add up: in the
      // two-up case the second page, meant for (240, 10), would land at (250, 20).
      content += "q " + MatrixText(MatrixOf(placement)) + "cm " + name + " Do Q\n";
    }
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    auto page = QPDFObjectHandle::newDictionary();
    page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
    page.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 " + Number(width * kPointsPerMm) + " " +
                                                         Number(height * kPointsPerMm) + "]"));
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", pdf.newStream(content));
    // `false` appends the sheet at the end, so the sheets in the file follow the order of
    // `sheets`.
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  }
  QPDFWriter writer(pdf, out.c_str());
  writer.write();
}

// Sets page 1's /CropBox with libqpdf.
void SetCropBox(const fs::path& source, const fs::path& out, const std::string& box) {
  QPDF pdf;
  pdf.processFile(source.c_str());
  // The key goes into the first page's own dictionary, so later pages keep their boxes; the crop
  // box case expects sheet 2 to be uncut.
  QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().replaceKey("/CropBox",
                                                                               QPDFObjectHandle::parse(box));
  QPDFWriter writer(pdf, out.c_str());
  writer.write();
}

// What the JSON should say of one test page. A constructor with defaults lets the table leave out
// the last two values, and a value left out is not checked. Sheet and page count from 1.
struct ExpectedPage {
  ExpectedPage(int sheet_, int page_, double shiftX_, double shiftY_, double scaleX_, double scaleY_, double rotation_,
               std::optional<std::array<double, 2>> topLeft_ = std::nullopt,
               std::optional<std::array<double, 4>> cropCut_ = std::nullopt)
      : sheet(sheet_),
        page(page_),
        shiftX(shiftX_),
        shiftY(shiftY_),
        scaleX(scaleX_),
        scaleY(scaleY_),
        rotation(rotation_),
        topLeft(topLeft_),
        cropCut(cropCut_) {}
  int sheet;
  int page;
  // Where the page's lower-left corner lies, from the sheet's lower-left and upwards, before any
  // crop box or page rotation: a page turned by `qpdf --rotate` or cropped still has shift 0.
  double shiftX, shiftY, scaleX, scaleY, rotation;  // shift in mm, rotation in degrees
  // Where the page's own top-left corner lands, in mm from the top-left of the sheet as shown,
  // with y downwards. It follows the turn, so it need not be the leftmost or highest point: at 90
  // degrees and scale 1.25 from (450, 30) on a 600 mm sheet it is at x = 450 - 396.25 = 53.75 and
  // y = 600 - 30 = 570.
  std::optional<std::array<double, 2>> topLeft;     // x, y
  // How far the outer frame reaches past each edge of the visible sheet, in mm.
  std::optional<std::array<double, 4>> cropCut;     // left, top, right, bottom
};

struct TransformCase {
  // Also becomes the name of the test, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  std::vector<std::string> writeFlags;  // for framepages writing the source
  // Makes the measured file from the source; both in `folder`.
  std::function<void(const fs::path& source, const fs::path& out)> make;
  // In the order of the JSON's pages. A source page can appear more than once: the poster case
  // finds page 1 on both of its sheets.
  std::vector<ExpectedPage> expected;
  double tolerance = 0.001;  // mm; scale and rotation within the same figure
};

// googletest finds this by the argument's type, so it has to stay in the same namespace as
// TransformCase. Failures then show the name instead of the bytes of the struct.
void PrintTo(const TransformCase& c, std::ostream* out) { *out << c.name; }

// The default page (230 x 317 mm) and a letter-size one, whose whole-point size
// pdftocairo keeps (it fits other sizes to whole points, scaling the content).
const std::vector<std::string> kDefaultPage{"--pages", "2"};
// 203.2 x 279.4 mm is exactly 576 x 792 points. No page count is given, and the cases that use it
// expect page 1 only.
const std::vector<std::string> kLetterPage{"--outer-width",  "203.2", "--outer-height", "279.4", "--inner-width", "180",
                                           "--inner-height", "250",   "--offset-x",     "12",    "--offset-y",    "15"};

// Must stay below the two flag lists, which it copies while the program starts: variables of one
// file are set up in the order they are written. The poster case halves the 203.2 mm width: sheet
// 1 loses 101.6 mm on the right, and sheet 2 loses as much on the left, so there the page's corner
// lies at x = -101.6 while its shift stays 0.
const TransformCase kCases[] = {
    {"as_written", kDefaultPage, [](const fs::path& s, const fs::path& o) { fs::copy_file(s, o); },
     {{1, 1, 0, 0, 1, 1, 0, std::array<double, 2>{0, 0}, std::array<double, 4>{0, 0, 0, 0}},
      {2, 2, 0, 0, 1, 1, 0, std::array<double, 2>{0, 0}, std::array<double, 4>{0, 0, 0, 0}}}},
    {"form_at_0_degrees", kDefaultPage,
     [](const fs::path& s, const fs::path& o) { Impose(s, o, 600, 600, {{{0, 0.0, 0.97, 12.0, 20.0}}}); },
     {{1, 1, 12, 20, 0.97, 0.97, 0, std::array<double, 2>{12, 600 - 20 - 317 * 0.97}}}},
    {"form_at_90_degrees", kDefaultPage,
     [](const fs::path& s, const fs::path& o) { Impose(s, o, 600, 600, {{{1, 90.0, 1.25, 450.0, 30.0}}}); },
     {{1, 2, 450, 30, 1.25, 1.25, 90, std::array<double, 2>{450 - 317 * 1.25, 600 - 30}}}},
    {"form_at_180_degrees", kDefaultPage,
     [](const fs::path& s, const fs::path& o) { Impose(s, o, 600, 600, {{{0, 180.0, 0.5, 300.0, 400.0}}}); },
     {{1, 1, 300, 400, 0.5, 0.5, 180}}},
    {"form_at_270_degrees", kDefaultPage,
     [](const fs::path& s, const fs::path& o) { Impose(s, o, 600, 600, {{{0, 270.0, 1.0, 10.0, 500.0}}}); },
     {{1, 1, 10, 500, 1, 1, 270, std::array<double, 2>{10 + 317, 600 - 500}}}},
    {"form_at_30_degrees", kDefaultPage,
     [](const fs::path& s, const fs::path& o) { Impose(s, o, 800, 800, {{{0, 30.0, 0.8, 300.0, 50.0}}}); },
     {{1, 1, 300, 50, 0.8, 0.8, 30}}},
    {"nested_forms_multiply", kDefaultPage,
     [](const fs::path& s, const fs::path& o) {
       // page form: 0.5 at (10, 0); outer form: 90 degrees, 2x at (0, 20); sheet: at (400, 100).
       Impose(s, o, 800, 800, {{{0, 0.0, 1.0, 400.0, 100.0}}},
              Nesting{{0, 0.0, 0.5, 10.0, 0.0}, {0, 90.0, 2.0, 0.0, 20.0}});
     },
     // origin: (10,0) -> turned and doubled: (0,20) -> plus (0,20) = (0,40) -> plus (400,100)
     {{1, 1, 400, 140, 1, 1, 90}}},
    {"two_up", kDefaultPage,
     [](const fs::path& s, const fs::path& o) {
       // The two pages touch: the first ends at 10 + 230 = 240, where the second begins. The
       // second ends at 470, which leaves 10 mm on the right, and 317 + 20 = 337 leaves 10 mm
       // above and below. Frames that share an edge must still be told apart.
       Impose(s, o, 480, 337, {{{0, 0.0, 1.0, 10.0, 10.0}, {1, 0.0, 1.0, 240.0, 10.0}}});
     },
     {{1, 1, 10, 10, 1, 1, 0, std::array<double, 2>{10, 10}}, {1, 2, 240, 10, 1, 1, 0, std::array<double, 2>{240, 10}}}},
    {"qpdf_rotate_plus_90", kDefaultPage,
     [](const fs::path& s, const fs::path& o) { MustRun({"qpdf", "--rotate=+90", s.string(), o.string()}); },
     // turned clockwise on the screen: its top-left corner lands at the top right
     {{1, 1, 0, 0, 1, 1, 270, std::array<double, 2>{317, 0}}, {2, 2, 0, 0, 1, 1, 270, std::array<double, 2>{317, 0}}}},
    {"crop_box_5_mm_smaller_on_the_left", kDefaultPage,
     [](const fs::path& s, const fs::path& o) {
       // Only the left side moves inwards; the other three stay on the edges of the 230 x 317 mm
       // page. Seen from the new left edge, the page begins at x = -5.
       SetCropBox(s, o, "[" + Number(5 * kPointsPerMm) + " 0 " + Number(230 * kPointsPerMm) + " " +
                            Number(317 * kPointsPerMm) + "]");
     },
     {{1, 1, 0, 0, 1, 1, 0, std::array<double, 2>{-5, 0}, std::array<double, 4>{5, 0, 0, 0}},
      {2, 2, 0, 0, 1, 1, 0, std::array<double, 2>{0, 0}, std::array<double, 4>{0, 0, 0, 0}}}},
    {"mutool_poster_x_2", kLetterPage,
     [](const fs::path& s, const fs::path& o) { MustRun({"mutool", "poster", "-x", "2", s.string(), o.string()}); },
     {{1, 1, 0, 0, 1, 1, 0, std::array<double, 2>{0, 0}, std::array<double, 4>{0, 0, 101.6, 0}},
      {2, 1, 0, 0, 1, 1, 0, std::array<double, 2>{-101.6, 0}, std::array<double, 4>{101.6, 0, 0, 0}}}},
    {"ghostscript_pdfwrite", kDefaultPage,
     [](const fs::path& s, const fs::path& o) {
       MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-o", o.string(), s.string()});
     },
     {{1, 1, 0, 0, 1, 1, 0, std::array<double, 2>{0, 0}}, {2, 2, 0, 0, 1, 1, 0, std::array<double, 2>{0, 0}}},
     0.01},
    {"pdftocairo_pdf", kLetterPage,
     [](const fs::path& s, const fs::path& o) { MustRun({"pdftocairo", "-pdf", s.string(), o.string()}); },
     {{1, 1, 0, 0, 1, 1, 0, std::array<double, 2>{0, 0}, std::array<double, 4>{0, 0, 0, 0}}}, 0.01},
};

// Each row of the table gets a new fixture and with it its own folder, so the fixed file names
// below do not clash.
class MeasureTransformed : public ::testing::TestWithParam<TransformCase> {
 protected:
  testsupport::TempFolder folder_;
};

TEST_P(MeasureTransformed, ReportsHowTheFileWasMade) {
  const TransformCase& c = GetParam();
  const fs::path source = folder_.File("source.pdf");
  const fs::path measured = folder_.File("measured.pdf");
  std::vector<std::string> write = c.writeFlags;
  write.insert(write.end(), {"--output", source.string()});
  // Without a source file the tools in `make` would fail for a reason that has nothing to do with
  // measuring.
  ASSERT_EQ(FramePages(write).exitStatus, 0);
  c.make(source, measured);
  // A fatal assertion inside a helper leaves only that helper, not the test, so it has to be asked
  // for before going on to measure a file that may not exist.
  if (HasFatalFailure()) return;

  const ToolResult run = FramePages({"measure", "--json", measured.string()});
  // 0 and 1 both mean measured: a page that was scaled, turned or cut rightly differs from what
  // was written. Only 2 says that there is no full result.
  ASSERT_LE(run.exitStatus, 1) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  const auto doc = nlohmann::json::parse(run.standardOutput);
  EXPECT_EQ(doc["schema"], 1);
  const auto& pages = doc["pages"];
  // The loop indexes `pages` by the expected rows, so the counts have to agree before it starts.
  ASSERT_EQ(pages.size(), c.expected.size()) << run.standardOutput;
  const double t = c.tolerance;
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    const ExpectedPage& e = c.expected[i];
    const auto& p = pages[i];
    SCOPED_TRACE("test page " + std::to_string(i + 1) + ": " + p.dump());
    EXPECT_EQ(p["sheet"], e.sheet);
    EXPECT_EQ(p["page"], e.page);
    EXPECT_NEAR(p["shift_x"].get<double>(), e.shiftX, t);
    EXPECT_NEAR(p["shift_y"].get<double>(), e.shiftY, t);
    // Scale is held a hundred times closer than lengths: a tolerance of 0.001 becomes 0.00001,
    // which is about 0.002 mm over a width of 230 mm.
    EXPECT_NEAR(p["scale_x"].get<double>(), e.scaleX, t / 100);
    EXPECT_NEAR(p["scale_y"].get<double>(), e.scaleY, t / 100);
    // Turns are stated in (-180, 180]: an angle near 0 may come back just under it.
    const double rotation = p["rotation"].get<double>();
    // Compares angles on the circle. The table says 270 where the tool says -90: the difference of
    // -360 leaves a remainder of 0. In the same way -179.9999 passes for 180.
    EXPECT_NEAR(std::remainder(rotation - e.rotation, 360.0), 0.0, t) << rotation;
    EXPECT_GT(rotation, -180.0);
    EXPECT_LE(rotation, 180.0);
    // The width is the page's own, along its turned edge, so the angle does not enter: at 90
    // degrees and scale 1.25 it is 287.5. For the letter page the factor brings the 230 down to
    // 203.2.
    EXPECT_NEAR(p["width"].get<double>(), 230.0 * e.scaleX * (c.writeFlags == kLetterPage ? 203.2 / 230 : 1), t);
    EXPECT_LE(p["fit_error"].get<double>(), t);
    if (e.topLeft) {
      EXPECT_NEAR(p["x"].get<double>(), (*e.topLeft)[0], t);
      EXPECT_NEAR(p["y"].get<double>(), (*e.topLeft)[1], t);
    }
    if (e.cropCut) {
      EXPECT_NEAR(p["crop_cut"]["left"].get<double>(), (*e.cropCut)[0], t);
      EXPECT_NEAR(p["crop_cut"]["top"].get<double>(), (*e.cropCut)[1], t);
      EXPECT_NEAR(p["crop_cut"]["right"].get<double>(), (*e.cropCut)[2], t);
      EXPECT_NEAR(p["crop_cut"]["bottom"].get<double>(), (*e.cropCut)[3], t);
    }
  }
}

// The last argument names each test after its row, so that a single case can be picked out by a
// filter.
INSTANTIATE_TEST_SUITE_P(Transforms, MeasureTransformed, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

class MeasureTool : public ::testing::Test {
 protected:
  testsupport::TempFolder folder_;
};

// Whatever framepages writes measures as written: zero shift, scale 1, nominal sizes, exit 0.
TEST_F(MeasureTool, EveryFileFramepagesWritesMeasuresAsWritten) {
  // Values at the edges: an inner frame wider than the page and starting left of it, a line width
  // of 0, no text, a text far longer than the line, an inner frame without any size, and a text
  // that itself holds numbers and the word "Page", which must not be taken for the page number.
  const std::vector<std::vector<std::string>> settings{
      {},
      {"--outer-width", "100.5", "--outer-height", "50.25", "--inner-width", "300", "--inner-height", "10",
       "--offset-x", "-20", "--offset-y", "45"},
      {"--line-width", "0", "--text", "", "--pages", "3"},
      {"--outer-width", "5000", "--outer-height", "1.1", "--text", std::string(3000, 'W')},
      {"--inner-width", "0", "--inner-height", "0", "--text", "Seite 7 x 9 Page"},
  };
  for (const auto& flags : settings) {
    std::vector<std::string> write = flags;
    // The same path in each round, so framepages also has to replace the file of the round before.
    const fs::path file = folder_.File("page.pdf");
    write.insert(write.end(), {"--output", file.string()});
    ASSERT_EQ(FramePages(write).exitStatus, 0);
    const ToolResult run = FramePages({"measure", "--json", file.string()});
    SCOPED_TRACE(::testing::PrintToString(flags) + "\n" + run.standardOutput + run.standardError);
    ASSERT_EQ(run.exitStatus, 0);
    const auto doc = nlohmann::json::parse(run.standardOutput);
    EXPECT_TRUE(doc["matches"].get<bool>());
    const auto pages = doc["pages"];
    // One test page for each sheet; with the page numbers checked below, this shows that none is
    // missed, found twice or out of order.
    ASSERT_EQ(pages.size(), doc["sheets"].size());
    for (std::size_t i = 0; i < pages.size(); ++i) {
      const auto& p = pages[i];
      EXPECT_EQ(p["page"], i + 1);
      // Compared exactly, not within a tolerance: a file as written must not show even a trace of
      // rounding from millimetres to points and back.
      EXPECT_EQ(p["shift_x"], 0.0);
      EXPECT_EQ(p["shift_y"], 0.0);
      EXPECT_EQ(p["scale_x"], 1.0);
      EXPECT_EQ(p["scale_y"], 1.0);
      EXPECT_EQ(p["rotation"], 0.0);
      EXPECT_EQ(p["width_difference"], 0.0);
      EXPECT_EQ(p["height_difference"], 0.0);
    }
  }
}

// Cut to whole points, the 230 x 317 mm page is 651 x 898 pt, while its outer
// frame keeps 651.9685 x 898.5827 pt: 0.9685 pt (0.342 mm) of its right side
// and 0.5827 pt (0.206 mm) of its top lie off the page, and the report says so.
TEST_F(MeasureTool, AChoppedPageShowsTheFrameItCutsAway) {
  const fs::path file = folder_.File("chopped.pdf");
  ASSERT_EQ(FramePages({"--chop-decimals", "--output", file.string()}).exitStatus, 0);
  const ToolResult run = FramePages({"measure", "--json", file.string()});
  ASSERT_EQ(run.exitStatus, 1) << run.standardError;
  const auto page = nlohmann::json::parse(run.standardOutput)["pages"].at(0);
  // The cuts are given to three places, and in the order top, right, so the arrays can be compared
  // as they are.
  EXPECT_EQ(page["differences"],
            nlohmann::json::parse(R"([{"what":"cut top","by":0.206},{"what":"cut right","by":0.342}])"));
  // The frame itself keeps its full size; only the page around it became smaller. Size differences
  // and cuts are therefore reported apart.
  EXPECT_EQ(page["width_difference"], 0.0);
  EXPECT_EQ(page["height_difference"], 0.0);
}

// A file name in Latin-1, as older systems still make them, is written into
// the JSON with U+FFFD for the byte that is not UTF-8, and the rest stands.
TEST_F(MeasureTool, AFileNameThatIsNotUtf8StillGivesJson) {
  // The escape ends at the full stop, which is not a hexadecimal digit; a letter from a to f
  // behind it would be read as part of the number.
  const fs::path file = folder_.File("caf\xE9.pdf");
  ASSERT_EQ(FramePages({"--output", file.string()}).exitStatus, 0);
  const ToolResult run = FramePages({"measure", "--json", file.string()});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  const auto doc = nlohmann::json::parse(run.standardOutput);
  // EF BF BD is U+FFFD in UTF-8. One byte was replaced, so exactly one such character stands in
  // its place.
  EXPECT_EQ(doc["file"], (folder_.File("caf").string() + "\xEF\xBF\xBD.pdf"));
  EXPECT_EQ(doc["pages"].size(), 1U);
}

TEST_F(MeasureTool, NominalValuesDecideTheExitStatusAndTheTableShowsTheDifference) {
  const fs::path file = folder_.File("page.pdf");
  ASSERT_EQ(FramePages({"--output", file.string()}).exitStatus, 0);
  struct Check {
    std::vector<std::string> flags;
    int exitStatus;
    std::string shown;
  };
  // Differences are measured minus nominal: 230 against 230.06 gives -0.060, and an offset of 10
  // against 9 gives +1.000. The second and third rows enclose the default tolerance: 0.04 mm
  // passes and 0.06 mm does not. Width and height are both checked even if only one is given,
  // while an offset or inner size is listed only if asked for.
  const Check checks[] = {
      {{"--outer-width", "230", "--outer-height", "317", "--inner-width", "210", "--offset-y", "10"},
       0,
       "matches; checked width, height, offset y, inner width"},
      {{"--outer-width", "230.04"}, 0, "matches; checked width, height against nominal"},
      {{"--outer-width", "230.06"}, 1, "differs: width -0.060;"},
      {{"--outer-width", "230.06", "--tolerance", "0.1"}, 0, "  matches\n"},
      {{"--offset-x", "9", "--inner-height", "300"}, 1, "differs: offset x +1.000, inner height -3.000;"},
  };
  for (const Check& check : checks) {
    std::vector<std::string> arguments{"measure", file.string()};
    arguments.insert(arguments.end(), check.flags.begin(), check.flags.end());
    const ToolResult run = FramePages(arguments);
    EXPECT_EQ(run.exitStatus, check.exitStatus) << ::testing::PrintToString(check.flags) << run.standardError;
    EXPECT_NE(run.standardOutput.find(check.shown), std::string::npos) << run.standardOutput;
  }
}

TEST_F(MeasureTool, FilesThatCannotBeMeasuredGiveOneLineAndExitTwo) {
  const fs::path good = folder_.File("good.pdf");
  ASSERT_EQ(FramePages({"--output", good.string()}).exitStatus, 0);
  const fs::path image = folder_.File("image.pdf");
  // Turns each page into a picture at 36 dots per inch, which is enough as only the lack of drawn
  // frames matters.
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfimage24", "-r36", "-o", image.string(),
           good.string()});
  const fs::path encrypted = folder_.File("encrypted.pdf");
  // The user password must not be empty: a file with an empty one opens without asking.
  MustRun({"qpdf", "--encrypt", "user", "owner", "256", "--", good.string(), encrypted.string()});
  const fs::path empty = folder_.File("empty.pdf");
  MustRun({"touch", empty.string()});
  const fs::path text = folder_.File("text.pdf");
  MustRun({"cp", "/etc/os-release", text.string()});
  const fs::path damaged = folder_.File("damaged.pdf");
  // printf turns each doubled percent sign into one, so the file gets a proper %PDF- header and
  // end mark. It passes the check for a header, but its empty trailer names no catalog, so reading
  // has to fail at a later point.
  MustRun({"sh", "-c",
           "printf '%%PDF-1.4\\n1 0 obj <<>> endobj\\ntrailer <<>>\\n%%%%EOF\\n' > '" + damaged.string() + "'"});

  // missing.pdf is never made, and the last row is the folder itself. The message for the damaged
  // file stops early, because the words that follow it are left open.
  const struct {
    fs::path file;
    std::string message;
  } cases[] = {
      {image, "framepages: no test page found in '" + image.string() +
                  "': its sheets show images but no stroked frames with a \"Page n\" line (an image-only export "
                  "cannot be measured)\n"},
      {encrypted, "framepages: cannot measure '" + encrypted.string() + "': it is encrypted and needs a password\n"},
      {empty, "framepages: cannot measure '" + empty.string() + "': the file is empty\n"},
      {text, "framepages: cannot measure '" + text.string() +
                 "': it is not a PDF file (no %PDF- header in its first 1024 bytes)\n"},
      {folder_.File("missing.pdf"),
       "framepages: cannot measure '" + folder_.File("missing.pdf").string() + "': No such file or directory\n"},
      {damaged, "framepages: cannot measure '" + damaged.string() + "': it is damaged beyond recovery"},
      {folder_.Path(), "framepages: cannot measure '" + folder_.Path().string() + "': it is a folder, not a file\n"},
  };
  for (const auto& c : cases) {
    const ToolResult run = FramePages({"measure", c.file.string()});
    EXPECT_EQ(run.exitStatus, 2) << c.file;
    EXPECT_EQ(run.standardOutput, "");
    // With a start of 0, rfind looks at the very beginning only, so this asks whether the output
    // starts with the message.
    EXPECT_EQ(run.standardError.rfind(c.message, 0), 0u) << run.standardError;
    // Together with the check above, this rules out a second line, such as a library's own
    // warning.
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
  }
}

TEST_F(MeasureTool, BadUsageExitsTwo) {
  // The first entry spells out its type because the loop cannot deduce an element type from bare
  // braces alone; the others follow it.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"measure"},
                                                    {"measure", "a.pdf", "--tolerance", "-1"},
                                                    {"measure", "a.pdf", "--outer-width", "12mm"},
                                                    {"measure", "a.pdf", "--unknown"}}) {
    const ToolResult run = FramePages(arguments);
    EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(arguments);
    EXPECT_EQ(run.standardError.rfind("framepages: ", 0), 0u) << run.standardError;
  }
}

}  // namespace
