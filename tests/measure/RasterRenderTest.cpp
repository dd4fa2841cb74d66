// The raster front on renders made by Ghostscript and poppler from what
// framepages wrote; the truth is the PDF's own geometry, placed on the raster
// the way each renderer places a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "ExternalTools.h"
#include "MeasureRaster.h"
#include "MustRun.h"
#include "TempFolder.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;

constexpr double kMmPerInch = 25.4;
constexpr double kPointsPerMm = 72.0 / kMmPerInch;
constexpr double kPi = 3.141592653589793;

fs::path WriteTestFile(const testsupport::TempFolder& folder, const std::vector<std::string>& flags) {
  const fs::path pdf = folder.File("frames.pdf");
  std::vector<std::string> arguments{FRAMEPAGES_PATH, "--output", pdf.string()};
  arguments.insert(arguments.end(), flags.begin(), flags.end());
  MustRun(arguments);
  return pdf;
}

enum class Renderer { kGhostscript, kPdftoppm };

struct Render {
  std::string device;  // Ghostscript's device, or pdftoppm's format flag
  Renderer renderer = Renderer::kGhostscript;
  int dpi = 300;
};

std::string Name(const Render& render) {
  return (render.renderer == Renderer::kGhostscript ? "gs_" : "pdftoppm_") +
         render.device.substr(render.device[0] == '-' ? 1 : 0) + "_" + std::to_string(render.dpi);
}

std::string NameOf(const ::testing::TestParamInfo<Render>& param) { return Name(param.param); }

fs::path RenderFile(const testsupport::TempFolder& folder, const fs::path& pdf, const Render& render) {
  if (render.renderer == Renderer::kGhostscript) {
    const fs::path out = folder.File("render." + render.device);
    MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + render.device,
             "-r" + std::to_string(render.dpi), "-sOutputFile=" + out.string(), pdf.string()});
    return out;
  }
  const fs::path root = folder.File("render");
  MustRun({"pdftoppm", render.device, "-r", std::to_string(render.dpi), "-singlefile", pdf.string(), root.string()});
  return root.string() + (render.device == "-tiff" ? ".tif" : ".png");
}

struct Sides {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;  // mm from the sheet's top-left corner
};

Sides OuterOf(const measure::TestPage& page) {
  return {page.corners[0].x, page.corners[0].y, page.corners[1].x, page.corners[3].y};
}

Sides InnerOf(const measure::TestPage& page) {
  const measure::InnerFrame& inner = *page.inner;
  const double left = page.corners[0].x + inner.offsetX, top = page.corners[0].y + inner.offsetY;
  return {left, top, left + inner.width, top + inner.height};
}

void ExpectSides(const Sides& measured, const Sides& truth, double tolerance, const std::string& what) {
  EXPECT_NEAR(measured.left, truth.left, tolerance) << what << " left";
  EXPECT_NEAR(measured.top, truth.top, tolerance) << what << " top";
  EXPECT_NEAR(measured.right, truth.right, tolerance) << what << " right";
  EXPECT_NEAR(measured.bottom, truth.bottom, tolerance) << what << " bottom";
}

double RotationFromUpright(double degrees) { return degrees > 180.0 ? degrees - 360.0 : degrees; }

// The smaller angle from one direction to another, in degrees.
double TurnBetween(double from, double to) { return std::fmod(to - from + 540.0, 360.0) - 180.0; }

// A page of 10 x 13 inches (outer 248 x 324.2 mm and 3 mm bleed): whole pixels at
// every resolution, so every renderer puts the page's corners on the raster's
// corners, and the outer frame lies wholly inside the raster.
class WholeInchRender : public ::testing::TestWithParam<Render> {};

TEST_P(WholeInchRender, FramesWithinHalfADevicePixel) {
  testsupport::TempFolder folder;
  const fs::path pdf = WriteTestFile(folder, {"--outer-width", "248", "--outer-height", "324.2", "--bleed", "3"});
  const Render render = GetParam();
  const measure::RasterMeasurement result = measure::MeasureRasterFile(RenderFile(folder, pdf, render).string(), {});

  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  const double halfPixel = 0.5 * kMmPerInch / render.dpi;
  ExpectSides(OuterOf(page), {3.0, 3.0, 251.0, 327.2}, halfPixel, "outer");
  ASSERT_TRUE(page.inner.has_value());
  ExpectSides(InnerOf(page), {13.0, 13.0, 223.0, 310.0}, halfPixel, "inner");
  EXPECT_NEAR(page.width / 248.0, 1.0, 0.0005);
  EXPECT_NEAR(page.height / 324.2, 1.0, 0.0005);
  EXPECT_NEAR(RotationFromUpright(page.rotation), 0.0, 0.01);
  EXPECT_EQ(page.page, 1);
  EXPECT_NEAR(result.sheets[0].dpiX, render.dpi, 0.01);  // PNG's pHYs counts pixels a metre
  ASSERT_EQ(result.fits.size(), 1u);
  EXPECT_GT(result.fits[0].outer.edgeSamples, 1000u);
  ASSERT_TRUE(result.fits[0].inner.has_value());
  EXPECT_LT(result.fits[0].inner->residualMicrons, halfPixel * 1000.0);
}

INSTANTIATE_TEST_SUITE_P(
    Renders, WholeInchRender,
    ::testing::Values(Render{"tiffg4", Renderer::kGhostscript, 300}, Render{"tiffg4", Renderer::kGhostscript, 600},
                      Render{"tiffgray", Renderer::kGhostscript, 300}, Render{"tiffgray", Renderer::kGhostscript, 600},
                      Render{"tiff24nc", Renderer::kGhostscript, 300}, Render{"tiff32nc", Renderer::kGhostscript, 300},
                      Render{"tiff32nc", Renderer::kGhostscript, 600}, Render{"pnggray", Renderer::kGhostscript, 300},
                      Render{"pnggray", Renderer::kGhostscript, 600}, Render{"jpeggray", Renderer::kGhostscript, 300},
                      Render{"pwgraster", Renderer::kGhostscript, 300}, Render{"cups", Renderer::kGhostscript, 600},
                      Render{"-png", Renderer::kPdftoppm, 300}, Render{"-tiff", Renderer::kPdftoppm, 600}),
    NameOf);

// Pages of other layouts, each on a sheet of whole inches: 4 x 3 inches at
// 1200 dpi (small, to keep the render quick); and a sheet whose print marks
// touch the frames (ladders and centre marks cross the outer frame, the scale
// bars run up to the inner one, the page's code sits inside its lower-left
// corner, the 12 mm slug being too small for it; outer 224 x 300.2 mm, 3 mm bleed).
struct KnownPage {
  std::string name;
  std::vector<std::string> flags;
  Render render;
  Sides outer, inner;
};

class KnownPageRender : public ::testing::TestWithParam<KnownPage> {};

TEST_P(KnownPageRender, FramesWithinHalfADevicePixel) {
  const KnownPage& known = GetParam();
  testsupport::TempFolder folder;
  const fs::path pdf = WriteTestFile(folder, known.flags);
  const measure::RasterMeasurement result =
      measure::MeasureRasterFile(RenderFile(folder, pdf, known.render).string(), {});
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  const double halfPixel = 0.5 * kMmPerInch / known.render.dpi;
  ExpectSides(OuterOf(page), known.outer, halfPixel, "outer");
  ASSERT_TRUE(page.inner.has_value());
  ExpectSides(InnerOf(page), known.inner, halfPixel, "inner");
  EXPECT_NEAR(RotationFromUpright(page.rotation), 0.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KnownPageRender,
                         ::testing::Values(KnownPage{"small_1200_dpi",
                                                     {"--outer-width", "97.6", "--outer-height", "72.2", "--bleed", "2",
                                                      "--inner-width", "80", "--inner-height", "50", "--offset-x",
                                                      "8.8", "--offset-y", "11.1", "--text", ""},
                                                     {"tiffg4", Renderer::kGhostscript, 1200},
                                                     {2.0, 2.0, 99.6, 74.2},
                                                     {10.8, 13.1, 90.8, 63.1}},
                                           KnownPage{"print_marks",
                                                     {"--outer-width", "224", "--outer-height", "300.2", "--bleed", "3",
                                                      "--marks", "all", "--slug", "12", "--inner-width", "190",
                                                      "--inner-height", "270", "--offset-x", "17", "--offset-y", "15"},
                                                     {"tiffgray", Renderer::kGhostscript, 300},
                                                     {15.0, 15.0, 239.0, 315.2},
                                                     {32.0, 30.0, 222.0, 300.0}}),
                         [](const ::testing::TestParamInfo<KnownPage>& param) { return param.param.name; });

// The default page has no bleed: its outer frame is centred on the page edge,
// so half of each stroke lies off the raster. Ghostscript puts the page's
// lower-left corner on the raster's and rounds the size to whole pixels, so
// the page's top edge lies (raster height - page height) below the raster's.
// A half stroke is placed from its inner edge and the width of the whole
// strokes; with 1-bit rounding of that one edge it is good to a device pixel.
class HalfCutRender : public ::testing::TestWithParam<Render> {};

TEST_P(HalfCutRender, OuterFrameFoundFromItsInnerHalf) {
  testsupport::TempFolder folder;
  const fs::path pdf = WriteTestFile(folder, {"--pages", "2"});
  const Render render = GetParam();
  const measure::RasterMeasurement result = measure::MeasureRasterFile(RenderFile(folder, pdf, render).string(), {});

  ASSERT_EQ(result.measurement.sheets.size(), 2u);
  ASSERT_EQ(result.measurement.pages.size(), 2u);
  const double pixel = kMmPerInch / render.dpi;
  const double top = result.sheets[0].height * pixel - 317.0;
  for (const measure::TestPage& page : result.measurement.pages) {
    ExpectSides(OuterOf(page), {0.0, top, 230.0, top + 317.0}, pixel, "outer");
    ASSERT_TRUE(page.inner.has_value());
    ExpectSides(InnerOf(page), {10.0, top + 10.0, 220.0, top + 307.0}, 0.5 * pixel, "inner");
  }
  EXPECT_EQ(result.measurement.pages[1].page, 2);
  EXPECT_EQ(result.measurement.pages[1].sheet, 2);
  const auto& notes = result.measurement.sheets[0].notes;
  EXPECT_NE(std::find(notes.begin(), notes.end(),
                      "the outer frame's top, right, bottom and left sides lie on the raster's edge, half cut away: "
                      "placed from the inner half and the width of the whole sides"),
            notes.end());
}

INSTANTIATE_TEST_SUITE_P(Renders, HalfCutRender,
                         ::testing::Values(Render{"tiffg4", Renderer::kGhostscript, 300},
                                           Render{"tiffg4", Renderer::kGhostscript, 600},
                                           Render{"tiffgray", Renderer::kGhostscript, 600}),
                         NameOf);

// The test page (236 x 323 mm with its bleed) placed on an 11 x 14 inch sheet
// by a transformation we choose: scaled by (scaleX, scaleY) along its own
// axes, turned counter-clockwise by `degrees` about its lower-left corner,
// which lands at (x, y) mm from the sheet's lower-left. qpdf makes the sheet.
struct Placement {
  double degrees = 0.0, scaleX = 1.0, scaleY = 1.0, x = 0.0, y = 0.0;
  int dpi = 300;
  std::string device;
};

constexpr double kSheetWidth = 11 * kMmPerInch, kSheetHeight = 14 * kMmPerInch;

// Where a point of the test page (mm from its lower-left, y up) lands, in mm
// from the sheet's top-left, y down.
measure::Point Placed(const Placement& placement, double x, double y) {
  const double radians = placement.degrees * kPi / 180.0;
  const double u = placement.scaleX * x, v = placement.scaleY * y;
  return {placement.x + std::cos(radians) * u - std::sin(radians) * v,
          kSheetHeight - (placement.y + std::sin(radians) * u + std::cos(radians) * v)};
}

void PlaceOnSheet(const fs::path& source, const fs::path& target, const Placement& placement) {
  QPDF in;
  in.processFile(source.string().c_str());
  QPDF out;
  out.emptyPDF();
  QPDFPageObjectHelper page = QPDFPageDocumentHelper(in).getAllPages().at(0);
  QPDFObjectHandle form = out.copyForeignObject(page.getFormXObjectForPage());
  const double radians = placement.degrees * kPi / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  std::string matrix;
  for (const double value : {c * placement.scaleX, s * placement.scaleX, -s * placement.scaleY, c * placement.scaleY,
                             placement.x * kPointsPerMm, placement.y * kPointsPerMm}) {
    std::array<char, 64> text{};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, 9).ptr;
    matrix += std::string(text.data(), end) + " ";
  }
  QPDFObjectHandle sheet = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 792 1008] >>");
  QPDFObjectHandle resources = QPDFObjectHandle::parse("<< /XObject << >> >>");
  resources.getKey("/XObject").replaceKey("/P", form);
  sheet.replaceKey("/Resources", resources);
  sheet.replaceKey("/Contents", out.newStream("q " + matrix + "cm /P Do Q"));
  QPDFPageDocumentHelper(out).addPage(QPDFPageObjectHelper(out.makeIndirectObject(sheet)), false);
  const std::string targetName = target.string();  // the writer keeps the pointer until it writes
  QPDFWriter writer(out, targetName.c_str());
  writer.write();
}

class PlacedRender : public ::testing::TestWithParam<Placement> {};

TEST_P(PlacedRender, TurnedAndScaledFramesFound) {
  const Placement placement = GetParam();
  testsupport::TempFolder folder;
  const fs::path page = WriteTestFile(folder, {"--bleed", "3"});
  const fs::path sheet = folder.File("sheet.pdf");
  PlaceOnSheet(page, sheet, placement);
  const measure::RasterMeasurement result = measure::MeasureRasterFile(
      RenderFile(folder, sheet, {placement.device, Renderer::kGhostscript, placement.dpi}).string(), {});

  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& found = result.measurement.pages[0];
  const double halfPixel = 0.5 * kMmPerInch / placement.dpi;
  // The outer frame: 230 x 317 mm at (3, 3) of the page, its top-left corner first.
  const std::array<measure::Point, 4> outer{Placed(placement, 3, 320), Placed(placement, 233, 320),
                                            Placed(placement, 233, 3), Placed(placement, 3, 3)};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(found.corners[i].x, outer[i].x, halfPixel) << "corner " << i;
    EXPECT_NEAR(found.corners[i].y, outer[i].y, halfPixel) << "corner " << i;
  }
  EXPECT_NEAR(TurnBetween(found.rotation, placement.degrees), 0.0, 0.01);
  EXPECT_NEAR(found.width / (230.0 * placement.scaleX), 1.0, 0.0005);
  EXPECT_NEAR(found.height / (317.0 * placement.scaleY), 1.0, 0.0005);
  ASSERT_TRUE(found.inner.has_value());
  EXPECT_NEAR(found.inner->width / (210.0 * placement.scaleX), 1.0, 0.0005);
  EXPECT_NEAR(found.inner->offsetX, 10.0 * placement.scaleX, 2.0 * halfPixel);
  EXPECT_NEAR(found.inner->offsetY, 10.0 * placement.scaleY, 2.0 * halfPixel);
}

INSTANTIATE_TEST_SUITE_P(
    Placements, PlacedRender,
    ::testing::Values(Placement{1.7, 1.0, 1.0, 30.0, 15.0, 300, "tiffg4"},
                      Placement{0.3, 0.98, 1.003, 20.0, 12.0, 600, "tiffg4"},
                      Placement{-0.6, 1.0, 1.0, 18.0, 20.0, 300, "tiffgray"},
                      // Turned by a quarter and by a half: the text says which corner is the top-left.
                      Placement{90.3, 0.8, 0.8, 270.0, 20.0, 300, "tiffg4"},
                      Placement{180.4, 0.8, 0.8, 250.0, 300.0, 300, "tiffgray"}),
    [](const ::testing::TestParamInfo<Placement>& param) {
      return "case" + std::to_string(param.index) + "_" + param.param.device + "_" + std::to_string(param.param.dpi);
    });

}  // namespace

namespace {

// Identification on renders: large pages read upright with their own size;
// an inner frame a millimetre inside the outer one is one page.
struct IdentifiedPage {
  std::string name;
  std::vector<std::string> flags;
  int dpi = 100;
  double width = 0.0, height = 0.0;  // the outer frame, mm
  double offset = 10.0;              // the inner frame's, on each side
};

class IdentifiedRender : public ::testing::TestWithParam<IdentifiedPage> {};

TEST_P(IdentifiedRender, ReadUprightWithItsFramesApart) {
  const IdentifiedPage& known = GetParam();
  testsupport::TempFolder folder;
  std::vector<std::string> flags = known.flags;
  flags.insert(flags.end(), {"--bleed", "3"});
  const fs::path pdf = WriteTestFile(folder, flags);
  const measure::RasterMeasurement result =
      measure::MeasureRasterFile(RenderFile(folder, pdf, {"pnggray", Renderer::kGhostscript, known.dpi}).string(), {});
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  const double pixel = kMmPerInch / known.dpi;
  EXPECT_NEAR(RotationFromUpright(page.rotation), 0.0, 0.01);
  EXPECT_NEAR(page.width, known.width, pixel);
  EXPECT_NEAR(page.height, known.height, pixel);
  ASSERT_TRUE(page.inner.has_value());
  EXPECT_NEAR(page.inner->offsetX, known.offset, pixel);
  EXPECT_NEAR(page.inner->offsetY, known.offset, pixel);
  EXPECT_NEAR(page.inner->width, known.width - 2 * known.offset, pixel);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, IdentifiedRender,
    ::testing::Values(IdentifiedPage{"a2", {"--size", "a2"}, 100, 420, 594},
                      IdentifiedPage{"a1", {"--size", "a1"}, 75, 594, 841},
                      IdentifiedPage{"a0", {"--size", "a0", "--margin", "4"}, 60, 841, 1189, 4},
                      IdentifiedPage{"b3", {"--size", "b3"}, 100, 353, 500},
                      IdentifiedPage{"b2", {"--size", "b2"}, 75, 500, 707},
                      IdentifiedPage{"b1", {"--size", "b1"}, 60, 707, 1000},
                      IdentifiedPage{"inner_1mm_inside", {"--margin", "1", "--size", "a4"}, 300, 210, 297, 1}),
    [](const ::testing::TestParamInfo<IdentifiedPage>& param) { return param.param.name; });

// Small pages: their 40 point page line, wider than the page, crosses both
// frames' sides, which run on over it. Under 20 mm a side the text fills the
// frames as a page code's modules fill theirs, and the nominal sizes tell
// them apart; at 10 mm it hides most of both frames, and no page is better
// than a wrong one.
struct SmallPage {
  std::string name;
  double side = 0.0;  // mm, the outer frame's; the inner one 2 mm in
  bool nominal = false;
  bool found = true;
};

class SmallPageRender : public ::testing::TestWithParam<SmallPage> {};

TEST_P(SmallPageRender, FramesFoundThroughTheTextOrNone) {
  const SmallPage& small = GetParam();
  testsupport::TempFolder folder;
  const std::string side = std::to_string(small.side), inner = std::to_string(small.side - 4.0);
  const fs::path pdf =
      WriteTestFile(folder, {"--outer-width", side, "--outer-height", side, "--inner-width", inner, "--inner-height",
                             inner, "--offset-x", "2", "--offset-y", "2", "--line-width", "0.3", "--bleed", "2"});
  measure::RasterOptions options;
  if (small.nominal) {
    options.nominal.outerWidth = options.nominal.outerHeight = small.side;
    options.nominal.innerWidth = options.nominal.innerHeight = small.side - 4.0;
    options.nominal.offsetX = options.nominal.offsetY = 2.0;
  }
  const measure::RasterMeasurement result =
      measure::MeasureRasterFile(RenderFile(folder, pdf, {"pnggray", Renderer::kGhostscript, 600}).string(), options);
  if (!small.found) {
    EXPECT_TRUE(result.measurement.pages.empty());
    std::string notes;
    for (const measure::SheetReport& sheet : result.measurement.sheets) {
      for (const std::string& note : sheet.notes) notes += note + "\n";
    }
    EXPECT_NE(notes.find("no four close a frame"), std::string::npos) << notes;
    return;
  }
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  const double pixel = kMmPerInch / 600;
  EXPECT_NEAR(page.width, small.side, pixel);
  EXPECT_NEAR(page.height, small.side, pixel);
  ASSERT_TRUE(page.inner.has_value());
  EXPECT_NEAR(page.inner->offsetX, 2.0, pixel);
  EXPECT_NEAR(page.inner->offsetY, 2.0, pixel);
  EXPECT_NEAR(page.inner->width, small.side - 4.0, pixel);
  EXPECT_NEAR(page.inner->height, small.side - 4.0, pixel);
}

INSTANTIATE_TEST_SUITE_P(Sides, SmallPageRender,
                         ::testing::Values(SmallPage{"side_10_hidden", 10, true, false},
                                           SmallPage{"side_15_with_nominal", 15, true}, SmallPage{"side_20", 20},
                                           SmallPage{"side_30", 30}, SmallPage{"side_40", 40},
                                           SmallPage{"side_50", 50}),
                         [](const ::testing::TestParamInfo<SmallPage>& param) { return param.param.name; });

// --offset-x 14 on A4 without bleed: the outer frame lies on the raster's
// edges all round, half cut away, and the inner frame ends on its right and
// bottom lines. The inner frame's whole sides give the stroke's width.
TEST(IdentifiedRender, AnInnerFrameOnTheOuterFramesLinesIsFound) {
  testsupport::TempFolder folder;
  const fs::path pdf = WriteTestFile(folder, {"--size", "a4", "--offset-x", "14"});
  const measure::RasterMeasurement result =
      measure::MeasureRasterFile(RenderFile(folder, pdf, {"pnggray", Renderer::kGhostscript, 300}).string(), {});
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  const double pixel = kMmPerInch / 300;
  EXPECT_TRUE(page.outerPrinted);
  EXPECT_NEAR(page.width, 210.0, pixel);
  EXPECT_NEAR(page.height, 297.0, pixel);
  ASSERT_TRUE(page.inner.has_value());
  EXPECT_NEAR(page.inner->offsetX, 14.0, pixel);
  EXPECT_NEAR(page.inner->offsetY, 10.0, pixel);
  EXPECT_NEAR(page.inner->width, 196.0, pixel);
  EXPECT_NEAR(page.inner->height, 287.0, pixel);
}

// A printer's unprintable margin: the outer 4.2 mm of an A4 page whited out
// before rendering, so its outer frame is not on the raster. Given the
// nominal values, the page is placed from its inner frame.
fs::path WithMarginsWhitedOut(const testsupport::TempFolder& folder, const fs::path& source, double margin) {
  QPDF pdf;
  pdf.processFile(source.string().c_str());
  QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
  const double m = margin * kPointsPerMm, w = 210 * kPointsPerMm, h = 297 * kPointsPerMm;
  const std::string white = "q 1 g 0 0 " + std::to_string(w) + " " + std::to_string(m) + " re f 0 " +
                            std::to_string(h - m) + " " + std::to_string(w) + " " + std::to_string(m) + " re f 0 0 " +
                            std::to_string(m) + " " + std::to_string(h) + " re f " + std::to_string(w - m) + " 0 " +
                            std::to_string(m) + " " + std::to_string(h) + " re f Q";
  page.addPageContents(pdf.newStream(white), false);
  const fs::path target = folder.File("clipped.pdf");
  const std::string targetName = target.string();
  QPDFWriter writer(pdf, targetName.c_str());
  writer.write();
  return target;
}

TEST(PrinterMargin, ThePageIsPlacedFromItsInnerFrame) {
  testsupport::TempFolder folder;
  const fs::path pdf = WithMarginsWhitedOut(folder, WriteTestFile(folder, {"--size", "a4"}), 4.2);
  const fs::path raster = RenderFile(folder, pdf, {"pnggray", Renderer::kGhostscript, 300});
  measure::RasterOptions options;
  options.nominal.outerWidth = 210.0;
  options.nominal.outerHeight = 297.0;
  options.nominal.innerWidth = 190.0;
  options.nominal.innerHeight = 277.0;
  options.nominal.offsetX = 10.0;
  options.nominal.offsetY = 10.0;
  const measure::RasterMeasurement result = measure::MeasureRasterFile(raster.string(), options);
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  EXPECT_FALSE(page.outerPrinted);
  // Ghostscript puts the page's bottom on the raster's and rounds its height to whole pixels.
  const double top = result.sheets[0].height * kMmPerInch / 300 - 297.0;
  ASSERT_TRUE(page.inner.has_value());
  EXPECT_NEAR(page.corners[0].x + page.inner->offsetX, 10.0, 0.1);
  EXPECT_NEAR(page.corners[0].y + page.inner->offsetY, 10.0 + top, 0.1);
  EXPECT_NEAR(page.width / 210.0, 1.0, 0.0005);
  EXPECT_NEAR(page.height / 297.0, 1.0, 0.0005);
  EXPECT_NEAR(page.corners[0].x, 0.0, 0.1);
  EXPECT_TRUE(page.outerLost.has_value());
}

// Film: the page's content mirrored left to right by qpdf before rendering.
fs::path Mirrored(const testsupport::TempFolder& folder, const fs::path& source, double widthMm) {
  QPDF pdf;
  pdf.processFile(source.string().c_str());
  QPDFPageObjectHelper page = QPDFPageDocumentHelper(pdf).getAllPages().at(0);
  page.addPageContents(pdf.newStream("q -1 0 0 1 " + std::to_string(widthMm * kPointsPerMm) + " 0 cm"), true);
  page.addPageContents(pdf.newStream("Q"), false);
  const fs::path target = folder.File("mirrored.pdf");
  const std::string targetName = target.string();
  QPDFWriter writer(pdf, targetName.c_str());
  writer.write();
  return target;
}

struct MirrorCase {
  std::string name;
  bool mirrored = false;
  double offsetX = 0.0;  // of an A4 page's 180 mm wide inner frame
  bool known = false;    // the flags' offsets, or the page's lines, tell which way the page is seen
  bool readLines = false;
};

class MirroredRender : public ::testing::TestWithParam<MirrorCase> {};

// No code, and where the flags give the size the lines are not read (a
// render is no scan): only the inner frame's offset against the nominal one
// can tell a mirror, where the frame lies nearer one side than the other.
// Where its lines are read, the size line reads one way only.
TEST_P(MirroredRender, TheOffsetsOrTheSizeLineTellOrANoteSaysNothingDid) {
  const MirrorCase& c = GetParam();
  testsupport::TempFolder folder;
  const std::string offset = std::to_string(c.offsetX);
  fs::path pdf = WriteTestFile(folder, {"--size", "a4", "--offset-x", offset, "--inner-width", "180"});
  if (c.mirrored) pdf = Mirrored(folder, pdf, 210.0);
  const fs::path raster = RenderFile(folder, pdf, {"pnggray", Renderer::kGhostscript, 300});
  measure::RasterOptions options;
  options.nominal.outerWidth = 210.0;
  options.nominal.outerHeight = 297.0;
  options.nominal.innerWidth = 180.0;
  options.nominal.innerHeight = 277.0;
  options.nominal.offsetX = c.offsetX;
  options.nominal.offsetY = 10.0;
  options.readPageLines = c.readLines;  // measure does not, where the flags give the page's size
  const measure::RasterMeasurement result = measure::MeasureRasterFile(raster.string(), options);
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  const std::vector<std::string>& notes = result.measurement.sheets.at(0).notes;
  const bool saidNotKnown = std::any_of(notes.begin(), notes.end(), [](const std::string& note) {
    return note.find("mirroring not known") != std::string::npos;
  });
  EXPECT_EQ(saidNotKnown, !c.known);
  EXPECT_EQ(page.mirrored, c.known && c.mirrored);
  ASSERT_TRUE(page.inner.has_value());
  // Labelled from its own top-left corner, the inner frame lies where it was written.
  if (c.known) {
    EXPECT_NEAR(page.inner->offsetX, c.offsetX, 0.1);
  }
}

INSTANTIATE_TEST_SUITE_P(Film, MirroredRender,
                         ::testing::Values(MirrorCase{"upright_off_centre", false, 20.0, true},
                                           MirrorCase{"mirrored_off_centre", true, 20.0, true},
                                           MirrorCase{"mirrored_centred", true, 15.0, false},
                                           MirrorCase{"mirrored_centred_its_size_line_read", true, 15.0, true, true},
                                           MirrorCase{"upright_centred_its_size_line_read", false, 15.0, true, true}),
                         [](const ::testing::TestParamInfo<MirrorCase>& param) { return param.param.name; });

}  // namespace
