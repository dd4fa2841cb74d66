// Thin, faint frames: lines 0.05 mm wide and only 25 % darker than the paper,
// from Ghostscript's render faded onto a gray paper, measured as rendered and
// as scanned (turned, blurred, noisy, JPEG). The coarse find must see them
// from the sheet's own contrast, and the fine find place them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "MeasureRaster.h"
#include "ScanPictures.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPaper = 230.0;  // the paper's gray, of 255

// A 4 x 5 inch sheet: the outer frame 95.6 x 121 mm from (3, 3) mm, the inner 10 mm in.
const std::vector<std::string> kFaintPage{"--outer-width",  "95.6", "--outer-height", "121",  "--inner-width", "75.6",
                                          "--inner-height", "101",  "--offset-x",     "10",   "--offset-y",    "10",
                                          "--bleed",        "3",    "--line-width",   "0.05", "--text",        "T"};
// mm on the sheet: the outer frame's corners, top-left first.
const std::array<cv::Point2d, 4> kOuter{{{3, 3}, {98.6, 3}, {98.6, 124}, {3, 124}}};

// Black on white turned into ink 25 % darker than a gray paper.
cv::Mat Faded(const cv::Mat& render) {
  cv::Mat faded;
  render.convertTo(faded, CV_8UC1, 0.25 * kPaper / 255.0, kPaper - 0.25 * kPaper);
  return faded;
}

struct FaintCase {
  int dpi = 300;
  bool scanned = false;
};

std::string NameOf(const ::testing::TestParamInfo<FaintCase>& info) {
  return std::string(info.param.scanned ? "scan_" : "render_") + std::to_string(info.param.dpi);
}

class FaintLines : public ::testing::TestWithParam<FaintCase> {};

TEST_P(FaintLines, FoundAndPlaced) {
  const FaintCase test = GetParam();
  const cv::Mat render = testsupport::RenderPage(kFaintPage, "pgmraw", test.dpi);
  ASSERT_FALSE(render.empty());
  const cv::Mat sheet = Faded(render);
  const double pixelsPerMm = test.dpi / kMmPerInch;
  testsupport::ScanLook look;
  cv::Mat picture = sheet;
  if (test.scanned) {
    look = {0.4, {40, 40}, {sheet.cols + 80, sheet.rows + 80}, static_cast<int>(kPaper), 0.8 * test.dpi / 300.0, 3.0};
    picture = testsupport::Scanned(sheet, look);
  }
  measure::RasterOptions options;
  options.scan = measure::ScanMode::NotScan;
  const auto result = measure::MeasureRasterBytes(
      measure::MemoryBytes(testsupport::Jpeg(picture, test.scanned ? 85 : 100, test.dpi)), options);
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  ASSERT_TRUE(page.inner.has_value()) << "the inner frame was not found";
  // Within a pixel on the render (JPEG at full quality), within 0.05 mm scanned at 600 dpi and above.
  const double tolerance = test.scanned && test.dpi < 600 ? 0.1 : (test.scanned ? 0.05 : 1.0 / pixelsPerMm);
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Point2d outer = testsupport::ScannedAt(look, kOuter[i] * pixelsPerMm) / pixelsPerMm;
    EXPECT_NEAR(page.corners[i].x, outer.x, tolerance) << "outer corner " << i;
    EXPECT_NEAR(page.corners[i].y, outer.y, tolerance) << "outer corner " << i;
  }
  EXPECT_NEAR(page.inner->offsetX, 10.0, tolerance);
  EXPECT_NEAR(page.inner->offsetY, 10.0, tolerance);
  EXPECT_NEAR(page.inner->width, 75.6, 2 * tolerance);
  EXPECT_NEAR(page.inner->height, 101.0, 2 * tolerance);
  EXPECT_NEAR(page.width, 95.6, 2 * tolerance);
  EXPECT_NEAR(page.height, 121.0, 2 * tolerance);
}

INSTANTIATE_TEST_SUITE_P(Faint, FaintLines,
                         ::testing::Values(FaintCase{300, false}, FaintCase{600, false}, FaintCase{1200, false},
                                           FaintCase{300, true}, FaintCase{600, true}, FaintCase{1200, true}),
                         NameOf);

}  // namespace
