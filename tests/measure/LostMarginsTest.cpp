// What a page placed from its inner frame lost on each side, on small sheets
// drawn here: 6 pixels a millimetre, full and coarse pixels alike.
#include <gtest/gtest.h>

#include <string>

#include <opencv2/imgproc.hpp>

#include "LostMargins.h"

namespace {

using measure::Point;
using measure::Quad;

constexpr double kPixelsPerMm = 6.0;
constexpr double kStrokePixels = 1.0;

Quad Frame(double left, double top, double right, double bottom) {
  const auto at = [](double x, double y) { return Point{x * kPixelsPerMm, y * kPixelsPerMm}; };
  return {at(left, top), at(right, top), at(right, bottom), at(left, bottom)};
}

void Draw(cv::Mat& ink, const Quad& frame, std::size_t side) {
  const auto at = [](Point p) { return cv::Point(cvRound(p.x), cvRound(p.y)); };
  cv::line(ink, at(frame[side]), at(frame[(side + 1) % 4]), cv::Scalar(255), 1);
}

struct LostCase {
  std::string name;
  double sheetWidth, sheetHeight;  // mm, the raster
  Quad outer;                      // where the outer frame's line belongs
  bool leftLineShown = false;      // the outer frame's left side printed
  bool imageableOnly = false;
  double least = 0.0, most = 0.0;  // mm on the top side (and every side but a shown left one)
};

class LostSides : public ::testing::TestWithParam<LostCase> {};

TEST_P(LostSides, AtLeastTheLineAndAtMostUpToTheNearestInk) {
  const LostCase& test = GetParam();
  cv::Mat ink =
      cv::Mat::zeros(cvRound(test.sheetHeight * kPixelsPerMm), cvRound(test.sheetWidth * kPixelsPerMm), CV_8U);
  const Point topLeft{test.outer[0].x / kPixelsPerMm, test.outer[0].y / kPixelsPerMm};
  const Point bottomRight{test.outer[2].x / kPixelsPerMm, test.outer[2].y / kPixelsPerMm};
  const Quad inner = Frame(topLeft.x + 10, topLeft.y + 10, bottomRight.x - 10, bottomRight.y - 10);
  for (std::size_t side = 0; side < 4; ++side) Draw(ink, inner, side);
  if (test.leftLineShown) Draw(ink, test.outer, 3);
  const measure::LostMarginsInput sheet{&ink,
                                        1,
                                        static_cast<std::uint32_t>(ink.cols),
                                        static_cast<std::uint32_t>(ink.rows),
                                        {1.0 / kPixelsPerMm, 1.0 / kPixelsPerMm},
                                        kStrokePixels,
                                        test.imageableOnly,
                                        std::nullopt};
  const measure::LostMargins lost = measure::LostOuterMargins(test.outer, inner, sheet);
  ASSERT_TRUE(lost.atMost.has_value());
  const double pixel = 1.0 / kPixelsPerMm;
  EXPECT_NEAR(lost.atLeast.top, test.least, pixel);
  EXPECT_NEAR(lost.atMost->top, test.most, pixel);
  EXPECT_NEAR(lost.atLeast.bottom, test.least, pixel);
  EXPECT_NEAR(lost.atMost->right, test.most, pixel);
  EXPECT_NEAR(lost.atLeast.left, test.leftLineShown ? 0.0 : test.least, pixel);
  EXPECT_NEAR(lost.atMost->left, test.leftLineShown ? 0.0 : test.most, pixel);
}

constexpr double kHalfStroke = kStrokePixels / 2.0 / kPixelsPerMm;

INSTANTIATE_TEST_SUITE_P(
    Sheets, LostSides,
    ::testing::Values(
        // A full sheet whose margin is blank: the line, and at most up to the inner frame.
        LostCase{"blank_margin", 220, 307, Frame(5, 5, 215, 302), false, false, kHalfStroke, 10.0 - kHalfStroke},
        LostCase{"left_side_printed", 220, 307, Frame(5, 5, 215, 302), true, false, kHalfStroke, 10.0 - kHalfStroke},
        // The outer frame 4 mm beyond a raster of the imageable area: that is the loss.
        LostCase{"beyond_the_imageable_area", 202, 289, Frame(-4, -4, 206, 293), false, true, 4.0, 4.0},
        // Beyond a full sheet's raster: at least that, at most up to the inner frame.
        LostCase{"beyond_a_full_sheet", 202, 289, Frame(-4, -4, 206, 293), false, false, 4.0, 10.0 - kHalfStroke}),
    [](const ::testing::TestParamInfo<LostCase>& param) { return param.param.name; });

}  // namespace

namespace {

// A scan of paper cut to the page, its margin blank: the dark lid beyond the paper's edge lies where the outer
// frame's line belongs, but it is no print, so the line was lost.
TEST(LostSides, TheLidBeyondAScansPaperIsNoPrint) {
  cv::Mat ink(cvRound(320 * kPixelsPerMm), cvRound(230 * kPixelsPerMm), CV_8U, cv::Scalar(255));
  const Quad paper = Frame(10, 10, 220, 307);
  cv::rectangle(ink, cv::Point(cvRound(paper[0].x), cvRound(paper[0].y)),
                cv::Point(cvRound(paper[2].x), cvRound(paper[2].y)), cv::Scalar(0), cv::FILLED);
  const Quad inner = Frame(20, 20, 210, 297);
  for (std::size_t side = 0; side < 4; ++side) Draw(ink, inner, side);
  measure::LostMarginsInput sheet{&ink,
                                  1,
                                  static_cast<std::uint32_t>(ink.cols),
                                  static_cast<std::uint32_t>(ink.rows),
                                  {1.0 / kPixelsPerMm, 1.0 / kPixelsPerMm},
                                  kStrokePixels,
                                  false,
                                  std::nullopt};
  // Without the paper the lid reads as the line, and nothing seems lost.
  EXPECT_EQ(measure::LostOuterMargins(paper, inner, sheet).atLeast.left, 0.0);
  sheet.paper = paper;
  const measure::LostMargins lost = measure::LostOuterMargins(paper, inner, sheet);
  for (const double side : {lost.atLeast.left, lost.atLeast.top, lost.atLeast.right, lost.atLeast.bottom}) {
    EXPECT_NEAR(side, kHalfStroke, 1.0 / kPixelsPerMm);
  }
}

}  // namespace
