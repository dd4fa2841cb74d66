// A scan's outer frame close to the paper's edge, the lid beyond it darker
// than the paper: the frame's profiles stop short of the paper's edge, so the
// lid never passes for the line, and a whole stroke is placed at its centre.
// Scans drawn with OpenCV at four times their resolution, area-reduced,
// blurred, given noise and saved as JPEG.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "MeasureRaster.h"
#include "ScanPictures.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr int kSuper = 4;
constexpr double kWidth = 100.0, kHeight = 120.0, kInset = 10.0;  // mm: the page and its inner frame
constexpr double kLid = 6.0;                                      // mm of lid around the paper

struct DrawnCase {
  int dpi = 600;
  double stroke = 0.3;  // mm, the whole stroke
  int lid = 40;         // the lid's brightness, of 255
  double bleed = 0.0;   // mm of paper beyond the trim (tenths in the name)
};

std::string NameOf(const ::testing::TestParamInfo<DrawnCase>& info) {
  return std::to_string(info.param.dpi) + "dpi_" + std::to_string(static_cast<int>(info.param.stroke * 1000)) +
         "um_lid" + std::to_string(info.param.lid) + "_bleed" + std::to_string(static_cast<int>(info.param.bleed * 10));
}

// Brightness, 255 white, at the scan's resolution.
cv::Mat DrawnScan(const DrawnCase& test) {
  const double perMm = test.dpi / kMmPerInch * kSuper;
  const double trim = kLid + test.bleed;  // from the canvas's edge to the trim, mm
  const auto at = [&](double mm) { return static_cast<int>(std::lround(mm * perMm)); };
  const auto box = [&](cv::Mat& image, double x0, double y0, double x1, double y1, int value) {
    cv::rectangle(image, cv::Point(at(x0), at(y0)), cv::Point(at(x1) - 1, at(y1) - 1), cv::Scalar(value), cv::FILLED);
  };
  const cv::Size size(at(kWidth + 2 * trim), at(kHeight + 2 * trim));
  cv::Mat page(size, CV_8UC1, cv::Scalar(255));
  for (const double inset : {0.0, kInset}) {
    const double x0 = trim + inset, y0 = trim + inset, x1 = trim + kWidth - inset, y1 = trim + kHeight - inset;
    const double h = test.stroke / 2.0;
    box(page, x0 - h, y0 - h, x1 + h, y0 + h, 0);
    box(page, x0 - h, y1 - h, x1 + h, y1 + h, 0);
    box(page, x0 - h, y0 - h, x0 + h, y1 + h, 0);
    box(page, x1 - h, y0 - h, x1 + h, y1 + h, 0);
  }
  // The paper ends `bleed` mm beyond the trim; the lid shows past it.
  cv::Mat paper(size, CV_8UC1, cv::Scalar(0));
  box(paper, trim - test.bleed, trim - test.bleed, trim + kWidth + test.bleed, trim + kHeight + test.bleed, 255);
  cv::Mat sheet(size, CV_8UC1, cv::Scalar(test.lid));
  page.copyTo(sheet, paper);
  cv::Mat reduced;
  cv::resize(sheet, reduced, cv::Size(), 1.0 / kSuper, 1.0 / kSuper, cv::INTER_AREA);
  testsupport::ScanLook look;
  look.canvas = reduced.size();
  look.background = test.lid;
  look.blur = 1.0;
  look.noise = 2.0;
  return testsupport::Scanned(reduced, look);
}

class NearThePapersEdge : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(NearThePapersEdge, WholeStrokePlacedAtItsCentre) {
  const DrawnCase test = GetParam();
  const auto bytes = testsupport::Jpeg(DrawnScan(test), 95, test.dpi);
  measure::RasterOptions options;
  options.scan = measure::ScanMode::Scan;
  options.scannerScale = std::make_pair(1.0, 1.0);
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), options);
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  ASSERT_TRUE(result.sheets[0].paper.has_value());
  const measure::TestPage& page = result.measurement.pages[0];
  ASSERT_TRUE(page.inner.has_value());
  // From the paper's corner: the trim lies `bleed` mm in.
  const double tolerance = test.dpi >= 600 ? 0.05 : 0.1;
  EXPECT_NEAR(page.corners[0].x, test.bleed, tolerance);
  EXPECT_NEAR(page.corners[0].y, test.bleed, tolerance);
  EXPECT_NEAR(page.width, kWidth, tolerance);
  EXPECT_NEAR(page.height, kHeight, tolerance);
  EXPECT_NEAR(page.inner->offsetX, kInset, tolerance);
  EXPECT_NEAR(page.inner->offsetY, kInset, tolerance);
  EXPECT_NEAR(result.sheets[0].paper->width, kWidth + 2 * test.bleed, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Drawn, NearThePapersEdge,
                         ::testing::Values(DrawnCase{600, 0.3, 40, 3.0}, DrawnCase{300, 0.3, 140, 3.0},
                                           DrawnCase{600, 0.1, 40, 1.0}, DrawnCase{600, 0.3, 90, 0.5},
                                           DrawnCase{300, 0.1, 40, 1.0}, DrawnCase{600, 0.3, 140, 2.0}),
                         NameOf);

}  // namespace
