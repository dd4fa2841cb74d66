// The page's own code read from renders by Ghostscript of what framepages
// wrote with --marks code: with no nominal flags, each test page's number,
// count and nominal geometry come from its code, and the page matches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "MeasureRaster.h"
#include "MustRun.h"
#include "Report.h"
#include "TempFolder.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;

// What one page's code has to say, set against the written* fields of the measured page. The
// lengths are in millimetres, and the test compares them for exact equality.
struct CodedPage {
  long long page, count;
  double width, height;
  measure::InnerFrame inner;
  double bleed;
};

// One round trip: framepages writes with `flags`, Ghostscript renders to `device` at `dpi`, and
// the raster is measured. `expected` has one entry for each page rendered, in raster order, so
// with a page range it is shorter than the document.
struct CodeRender {
  std::string name;
  std::vector<std::string> flags;  // framepages' flags
  std::string device;
  int dpi;
  std::vector<std::string> pages;  // Ghostscript's page range, when not all
  std::vector<CodedPage> expected;
};

class PageCodeRender : public ::testing::TestWithParam<CodeRender> {};

TEST_P(PageCodeRender, IdentityAndNominalValuesComeFromTheCode) {
  const CodeRender& c = GetParam();
  testsupport::TempFolder folder;
  const fs::path pdf = folder.File("coded.pdf"), raster = folder.File("coded." + c.device);
  std::vector<std::string> write{FRAMEPAGES_PATH, "--output", pdf.string()};
  write.insert(write.end(), c.flags.begin(), c.flags.end());
  MustRun(write);
  std::vector<std::string> render{"gs",
                                  "-q",
                                  "-dNOPAUSE",
                                  "-dBATCH",
                                  "-dSAFER",
                                  "-sDEVICE=" + c.device,
                                  "-r" + std::to_string(c.dpi),
                                  "-sOutputFile=" + raster.string()};
  render.insert(render.end(), c.pages.begin(), c.pages.end());
  render.push_back(pdf.string());
  MustRun(render);

  const measure::RasterMeasurement result = measure::MeasureRasterFile(raster.string(), {});
  ASSERT_EQ(result.measurement.pages.size(), c.expected.size());
  // No nominal flags; the tolerance is the renders' accuracy for a length between two sides,
  // each within half a device pixel (0.085 mm at 300 dpi, more than the default 0.05), plus the
  // uncertainty the measure states for it: a match must hold beyond that.
  measure::Nominal none;
  none.tolerance = 2 * 25.4 / c.dpi;
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    const measure::TestPage& page = result.measurement.pages[i];
    const CodedPage& truth = c.expected[i];
    EXPECT_EQ(page.page, truth.page);
    EXPECT_EQ(page.pageCount, truth.count);
    EXPECT_EQ(page.writtenWidth, truth.width);
    EXPECT_EQ(page.writtenHeight, truth.height);
    ASSERT_TRUE(page.writtenInner.has_value());
    EXPECT_EQ(page.writtenInner->offsetX, truth.inner.offsetX);
    EXPECT_EQ(page.writtenInner->offsetY, truth.inner.offsetY);
    EXPECT_EQ(page.writtenInner->width, truth.inner.width);
    EXPECT_EQ(page.writtenInner->height, truth.inner.height);
    EXPECT_EQ(page.writtenBleed, truth.bleed);

    const measure::Verdict verdict = measure::Judge(page, none);
    std::string differences;
    for (const measure::Difference& d : verdict.differences) differences += " " + d.what + " " + std::to_string(d.by);
    for (const measure::CheckedValue& v : verdict.undecided) differences += " open: " + v.what;
    EXPECT_TRUE(verdict.Matches()) << "page " << truth.page << ":" << differences;
    // The code's inner values are what the page is judged by: a code 1 mm off is a difference.
    measure::TestPage shifted = page;
    shifted.writtenInner->offsetX += 1.0;
    const measure::Verdict off = measure::Judge(shifted, none);
    ASSERT_EQ(off.differences.size(), 1u);
    EXPECT_EQ(off.differences[0].what, "offset x");
    EXPECT_NEAR(off.differences[0].by, -1.0, none.tolerance);
  }
}

const std::vector<std::string> kDefaultCoded{"--marks", "code"};
const CodedPage kDefaultPage{1, 1, 230, 317, {10, 10, 210, 297}, 0};
const std::vector<std::string> kOffsetsThreePages{
    "--marks",        "code", "--pages",       "3",     "--outer-width",  "210",
    "--outer-height", "297",  "--inner-width", "180.5", "--inner-height", "250",
    "--offset-x",     "17.5", "--offset-y",    "12.25", "--bleed",        "3"};

// Where pages 2 and 3 are rendered, the raster's first page must report itself as 2 of 3, so a
// number taken from the position in the raster would fail. The names become test names, so they
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Renders, PageCodeRender,
    ::testing::Values(
        CodeRender{"in_the_slug_gray_300", kDefaultCoded, "pnggray", 300, {}, {kDefaultPage}},
        CodeRender{"in_the_slug_g4_600", kDefaultCoded, "tiffg4", 600, {}, {kDefaultPage}},
        CodeRender{"pages_2_and_3_of_3_300",
                   kOffsetsThreePages,
                   "tiffgray",
                   300,
                   {"-dFirstPage=2", "-dLastPage=3"},
                   {{2, 3, 210, 297, {17.5, 12.25, 180.5, 250}, 3}, {3, 3, 210, 297, {17.5, 12.25, 180.5, 250}, 3}}},
        CodeRender{"pages_2_and_3_of_3_600",
                   kOffsetsThreePages,
                   "tiff24nc",
                   600,
                   {"-dFirstPage=2", "-dLastPage=3"},
                   {{2, 3, 210, 297, {17.5, 12.25, 180.5, 250}, 3}, {3, 3, 210, 297, {17.5, 12.25, 180.5, 250}, 3}}},
        CodeRender{"inside_the_frame_600",
                   {"--marks", "code,info,scale", "--slug", "0", "--offset-x", "14", "--offset-y", "9"},
                   "pnggray",
                   600,
                   {},
                   {{1, 1, 230, 317, {14, 9, 210, 297}, 0}}}),
    [](const ::testing::TestParamInfo<CodeRender>& param) { return param.param.name; });

// A code page whose outer frame did not print: Ghostscript strokes it out in
// white at the end of the page (and, in one case, the text lines too, so the
// code's sizes alone tell the lone rectangle for the inner frame). With no
// flags, the code's offsets and outer size place the page from its inner frame.
struct LostOuterCase {
  std::string name;
  bool textWhitedOut = false;
};

class CodeWithoutOuterFrame : public ::testing::TestWithParam<LostOuterCase> {};

std::string Points(double mm) { return std::to_string(mm * 72.0 / 25.4); }

TEST_P(CodeWithoutOuterFrame, PlacesThePageFromItsInnerFrame) {
  testsupport::TempFolder folder;
  const fs::path pdf = folder.File("coded.pdf"), raster = folder.File("coded.png");
  MustRun({FRAMEPAGES_PATH, "--output", pdf.string(), "--size", "a4", "--marks", "code", "--slug", "20"});
  // The trim lies 20 mm in from the media's corner; a white stroke 1 mm wide covers the outer frame.
  std::string white = "gsave 1 setgray " + Points(1.0) + " setlinewidth " + Points(20) + " " + Points(20) + " " +
                      Points(210) + " " + Points(297) + " rectstroke ";
  if (GetParam().textWhitedOut) {
    white += Points(40) + " " + Points(80) + " " + Points(170) + " " + Points(150) + " rectfill ";
  }
  white += "grestore";
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r300",
           "-sOutputFile=" + raster.string(), "-c",
           "<</EndPage {exch pop 0 eq {" + white + " true} {false} ifelse} bind>> setpagedevice", "-f", pdf.string()});

  const measure::RasterMeasurement result = measure::MeasureRasterFile(raster.string(), {});
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  EXPECT_EQ(page.writtenBy, measure::WrittenBy::Code);
  EXPECT_FALSE(page.outerPrinted);
  EXPECT_TRUE(page.outerPlaced);
  const double pixel = 25.4 / 300;
  ASSERT_TRUE(page.inner.has_value());
  // Ghostscript puts the media's bottom on the raster's and rounds its height to whole pixels.
  const double top = result.sheets[0].height * pixel - 337.0;
  EXPECT_NEAR(page.corners[0].x + page.inner->offsetX, 30.0, pixel);
  EXPECT_NEAR(page.corners[0].y + page.inner->offsetY, 30.0 + top, pixel);
  EXPECT_NEAR(page.corners[0].x, 20.0, pixel);
  EXPECT_NEAR(page.width, 210.0, 2 * pixel);
  EXPECT_NEAR(page.height, 297.0, 2 * pixel);
  // The frame's line was lost, and at most the 10 mm up to the inner frame, which printed.
  ASSERT_TRUE(page.outerLost.has_value());
  ASSERT_TRUE(page.outerLostAtMost.has_value());
  for (const auto& [least, most] : {std::pair{page.outerLost->left, page.outerLostAtMost->left},
                                    std::pair{page.outerLost->top, page.outerLostAtMost->top},
                                    std::pair{page.outerLost->right, page.outerLostAtMost->right},
                                    std::pair{page.outerLost->bottom, page.outerLostAtMost->bottom}}) {
    EXPECT_GT(least, 0.0);
    EXPECT_LT(least, 0.5);
    EXPECT_GT(most, 9.5);
    EXPECT_LT(most, 10.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Renders, CodeWithoutOuterFrame,
                         ::testing::Values(LostOuterCase{"text_tells_too", false},
                                           LostOuterCase{"only_the_code_tells", true}),
                         [](const ::testing::TestParamInfo<LostOuterCase>& param) { return param.param.name; });

}  // namespace
