// Faint thin lines drawn here as a 300 dpi scan shows them: 0.05 mm wide
// (0.59 pixels), 25 % darker than the paper, blurred and given grain with
// OpenCV. The coarse find must see both frames of such a page, and the fine
// find must place most of a side's profiles; grain alone must give neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "CoarseImage.h"
#include "EdgeBands.h"
#include "FindFrames.h"
#include "FitSides.h"

namespace {

using measure::Point;

constexpr double kPixelsPerMm = 300.0 / 25.4;
constexpr double kPaper = 19.0;                       // the paper's darkness: white 236 of 255
constexpr double kLineInk = 0.25 * (255.0 - kPaper);  // a line 25 % darker than the paper
constexpr double kLineWidth = 0.05 * kPixelsPerMm;
constexpr int kFactor = 2;  // 300 dpi reduced to 150 for the coarse find

// Darkness of a straight stroke `width` pixels wide from a to b, added to
// `sheet` (float, pixel edges at whole numbers): each pixel gets the share of
// it the stroke covers across the line, sampled finely along it.
void DrawLine(cv::Mat& sheet, Point a, Point b, double width, double ink) {
  const bool across = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
  const double low = across ? std::min(a.x, b.x) : std::min(a.y, b.y);
  const double high = across ? std::max(a.x, b.x) : std::max(a.y, b.y);
  for (int along = static_cast<int>(std::floor(low)); along < static_cast<int>(std::ceil(high)); ++along) {
    const double t = (along + 0.5 - (across ? a.x : a.y)) / (across ? b.x - a.x : b.y - a.y);
    const double centre = across ? a.y + t * (b.y - a.y) : a.x + t * (b.x - a.x);
    const int first = static_cast<int>(std::floor(centre - width)) - 1, last = static_cast<int>(centre + width) + 1;
    for (int at = first; at <= last; ++at) {
      const double covered = std::min(at + 1.0, centre + width / 2) - std::max(at + 0.0, centre - width / 2);
      const int x = across ? along : at, y = across ? at : along;
      if (covered <= 0.0 || x < 0 || y < 0 || x >= sheet.cols || y >= sheet.rows) continue;
      sheet.at<float>(y, x) += static_cast<float>(covered * ink);
    }
  }
}

using Corners = std::array<Point, 4>;

// A rectangle turned `degrees` about its centre, top-left first, clockwise.
Corners Turned(double left, double top, double width, double height, double degrees) {
  const double r = degrees * CV_PI / 180.0, c = std::cos(r), s = std::sin(r);
  const Point centre{left + width / 2, top + height / 2};
  Corners corners{Point{left, top}, Point{left + width, top}, Point{left + width, top + height},
                  Point{left, top + height}};
  for (Point& p : corners) {
    const Point d = p - centre;
    p = centre + Point{c * d.x - s * d.y, s * d.x + c * d.y};
  }
  return corners;
}

struct Look {
  std::string name;
  double blur = 0.0, noise = 0.0;  // pixels, levels
};

void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

struct Line {
  Point a, b;
};

std::vector<Line> SidesOf(const std::vector<Corners>& frames) {
  std::vector<Line> sides;
  for (const Corners& frame : frames) {
    for (std::size_t i = 0; i < 4; ++i) sides.push_back({frame[i], frame[(i + 1) % 4]});
  }
  return sides;
}

// Paper with the lines drawn on it, blurred and given grain: 8-bit darkness.
cv::Mat Scanned(const std::vector<Line>& lines, const Look& look, cv::Size size, std::uint64_t seed) {
  cv::Mat sheet(size, CV_32F, cv::Scalar(0));
  for (const Line& line : lines) DrawLine(sheet, line.a, line.b, kLineWidth, kLineInk);
  if (look.blur > 0.0) cv::GaussianBlur(sheet, sheet, cv::Size(0, 0), look.blur);
  cv::Mat grain(size, CV_32F);
  cv::RNG random(seed);
  random.fill(grain, cv::RNG::NORMAL, 0.0, look.noise);
  sheet += grain + kPaper;
  cv::Mat darkness;
  sheet.convertTo(darkness, CV_8U);
  return darkness;
}

measure::SheetCandidates CoarseFind(const cv::Mat& darkness) {
  measure::CoarseImage coarse(static_cast<std::uint32_t>(darkness.cols), static_cast<std::uint32_t>(darkness.rows),
                              kFactor);
  for (int row = 0; row < darkness.rows; ++row) {
    coarse.AddRow(static_cast<std::uint32_t>(row), darkness.ptr<std::uint8_t>(row));
  }
  return measure::FindCandidates(coarse);
}

// Reduced pixels, with pixel centres at whole numbers, of a full-resolution point.
Point Reduced(Point p) { return {p.x / kFactor - 0.5, p.y / kFactor - 0.5}; }

bool Near(const measure::Quad& found, const Corners& drawn, double tolerance) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (measure::Length(found[i] - Reduced(drawn[i])) > tolerance) return false;
  }
  return true;
}

// Blur and grain of the scans that lost a frame: the line's peak a few levels
// over the paper, the grain's deviation of the same order.
const std::vector<Look> kLostFrameLooks{{"grainy", 1.3, 3.5}, {"blurred", 2.0, 1.9}};
// And a side blurred as far and as grainy as both, whose profiles the fine find must still place.
std::vector<Look> FaintSideLooks() {
  std::vector<Look> looks = kLostFrameLooks;
  looks.push_back({"blurred_grainy", 2.0, 3.5});
  return looks;
}

std::string NameOf(const ::testing::TestParamInfo<Look>& info) { return info.param.name; }

class FaintFrames : public ::testing::TestWithParam<Look> {};

TEST_P(FaintFrames, BothFramesAreRectangleCandidates) {
  // A 100 x 130 mm sheet: the outer frame 5 mm in, the inner 10 mm inside it, turned half a degree.
  const cv::Size size(cvRound(100 * kPixelsPerMm), cvRound(130 * kPixelsPerMm));
  const double mm = kPixelsPerMm;
  const Corners outer = Turned(5 * mm, 5 * mm, 90 * mm, 120 * mm, 0.5);
  const Corners inner = Turned(15 * mm, 15 * mm, 70 * mm, 100 * mm, 0.5);
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    const measure::SheetCandidates found = CoarseFind(Scanned(SidesOf({outer, inner}), GetParam(), size, seed));
    const auto near = [&](const Corners& frame) {
      return std::any_of(found.rectangles.begin(), found.rectangles.end(),
                         [&](const measure::RectangleCandidate& r) { return Near(r.corners, frame, 2.0); });
    };
    EXPECT_TRUE(near(outer)) << "outer frame, seed " << seed;
    EXPECT_TRUE(near(inner)) << "inner frame, seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Scans, FaintFrames, ::testing::ValuesIn(kLostFrameLooks), NameOf);

// A side's profiles, as the fine find takes them from the band the coarse find gives.
measure::SideSamples SampledSide(const cv::Mat& darkness, Point a, Point b, double halfWidth) {
  const auto width = static_cast<std::uint32_t>(darkness.cols), height = static_cast<std::uint32_t>(darkness.rows);
  measure::Band band(a, b, halfWidth, width, height);
  band.Allocate();
  for (int row = 0; row < darkness.rows; ++row) {
    band.AddRow(static_cast<std::uint32_t>(row), darkness.ptr<std::uint8_t>(row));
  }
  return measure::SampleSide(band, a, b, halfWidth, width, height);
}

// As the raster front makes it at 300 dpi: the coarse find's error and half a millimetre's stroke.
constexpr double kHalfWidth = 3.0 * kFactor + 0.5 * kPixelsPerMm + 4.0;

class FaintSide : public ::testing::TestWithParam<Look> {};

TEST_P(FaintSide, MostProfilesPlaceIt) {
  // One side, 80 mm long, falling 4 pixels along it; its band as the coarse find would give it, 2 pixels off.
  const cv::Size size(cvRound(90 * kPixelsPerMm), 200);
  const Point a{5 * kPixelsPerMm, 90.3}, b{85 * kPixelsPerMm, 94.3};
  const cv::Mat darkness = Scanned({Line{a, b}}, GetParam(), size, 7);
  const measure::SideSamples side = SampledSide(darkness, a + Point{0, 2}, b + Point{0, 2}, kHalfWidth);
  const double span = b.x - a.x;
  EXPECT_GT(static_cast<double>(side.samples.size()), 0.5 * span);
  const std::optional<measure::FittedSide> fitted =
      measure::FitSide(side, 0.0, static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height));
  ASSERT_TRUE(fitted.has_value());
  // Where the fitted line crosses the side's first and last columns.
  for (const Point end : {a, b}) {
    const double t = (end.x - fitted->point.x) / fitted->direction.x;
    EXPECT_NEAR(fitted->point.y + t * fitted->direction.y, end.y, 0.2) << "at x " << end.x;
  }
}

INSTANTIATE_TEST_SUITE_P(Scans, FaintSide, ::testing::ValuesIn(FaintSideLooks()), NameOf);

TEST(Grain, AloneIsNoLineNorAnySide) {
  const Look grainy{"grainy", 1.3, 3.5};
  const cv::Size size(cvRound(100 * kPixelsPerMm), cvRound(130 * kPixelsPerMm));
  const measure::SheetCandidates found = CoarseFind(Scanned({}, grainy, size, 11));
  EXPECT_TRUE(found.lines.empty());
  EXPECT_TRUE(found.rectangles.empty());
  const cv::Mat band = Scanned({}, grainy, cv::Size(size.width, 200), 12);
  const measure::SideSamples side = SampledSide(band, {60, 100}, {size.width - 60.0, 100}, kHalfWidth);
  EXPECT_LT(static_cast<double>(side.samples.size()), 0.02 * (size.width - 120));
}

}  // namespace
