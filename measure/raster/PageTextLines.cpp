#include "PageTextLines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "PageTextPlacement.h"

namespace measure {
namespace {

constexpr int kLineClearance = 5;        // reduced pixels across the frame's own line, left out with it
constexpr double kEdgeShare = 0.02;      // of each side, left out along the frame: its corners' ink
constexpr double kRowShare = 0.05;       // of the fullest row's ink, for a row to hold text and not a stray line
constexpr std::size_t kLeastRowInk = 3;  // reduced pixels
// A run of rows is the page line when it is at least this share of its cap
// height, and the size line when its height lies between these shares of its
// own (digits, no descenders; the coarse find's ink spreads a pixel or so).
constexpr double kLeastPageLine = 0.6;
constexpr double kLeastSizeLine = 0.5, kMostSizeLine = 1.6;
// The error of 6 D. Each line's top is known to a row (the coarse find's
// ink spreads up to a reduced pixel either way), so D is known to two rows
// and 6 D to twelve: 2 mm at the coarse find's 150 dpi. The centres are the
// tops plus the nominal half cap heights, whose difference (2.53 mm) a
// printer's scale down to 0.94 changes by 0.15 mm, 0.9 mm in 6 D; and
// Helvetica-Bold's digits stand 0.06 mm under its capitals at 20 points,
// 0.4 mm in 6 D. An A4 page's inner frame, 20 mm lower than its outer one,
// lies well beyond; one a millimetre inside cannot be told from it.
constexpr double kRowsOfError = 12.0;
constexpr double kFontMm = 1.5;

struct Run {
  std::size_t first = 0, last = 0;  // rows, inclusive
  std::size_t ink = 0;
};

std::vector<Run> RunsOf(const std::vector<std::size_t>& rows) {
  const std::size_t fullest = rows.empty() ? 0 : *std::max_element(rows.begin(), rows.end());
  const auto share = static_cast<std::size_t>(std::ceil(kRowShare * static_cast<double>(fullest)));
  const std::size_t least = std::max(kLeastRowInk, share);
  std::vector<Run> runs;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (rows[row] < least) continue;
    // A row the text's thin parts leave nearly empty does not end a line.
    if (!runs.empty() && runs.back().last + 2 >= row) {
      runs.back().last = row;
    } else {
      runs.push_back({row, row, 0});
    }
    runs.back().ink += rows[row];
  }
  return runs;
}

}  // namespace

std::optional<PageTextLines> FindPageTextLines(const cv::Mat& ink, const std::array<Point, 4>& frame, Point mmPerPixel,
                                               std::string& why) {
  const auto mm = [&](Point pixel) { return Point{pixel.x * mmPerPixel.x, pixel.y * mmPerPixel.y}; };
  const Point origin = mm(frame[0]);
  const Point acrossSide = mm(frame[1]) - origin, downSide = mm(frame[3]) - origin;
  const double width = Length(acrossSide), height = Length(downSide);
  why = "no text lies inside it";
  if (!(width > 0.0 && height > 0.0)) return std::nullopt;
  const Point across = (1.0 / width) * acrossSide, down = (1.0 / height) * downSide;
  const double row = std::max(mmPerPixel.x, mmPerPixel.y);  // mm a row of the profile spans down the page

  cv::Mat lineMask = cv::Mat::zeros(ink.size(), CV_8U);
  std::vector<cv::Point> polygon;
  for (const Point corner : frame) polygon.emplace_back(cvRound(corner.x), cvRound(corner.y));
  cv::polylines(lineMask, polygon, true, cv::Scalar(255), kLineClearance);
  const cv::Rect bounds = cv::boundingRect(polygon) & cv::Rect(0, 0, ink.cols, ink.rows);

  // The ink's profile down the page, rows of one reduced pixel.
  std::vector<std::size_t> rows(static_cast<std::size_t>(std::ceil(height / row)) + 1, 0);
  for (int y = bounds.y; y < bounds.y + bounds.height; ++y) {
    const auto* inked = ink.ptr<std::uint8_t>(y);
    const auto* masked = lineMask.ptr<std::uint8_t>(y);
    for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
      if (inked[x] == 0 || masked[x] != 0) continue;
      const Point offset = mm(Point{double(x), double(y)}) - origin;
      const double a = Dot(offset, across), d = Dot(offset, down);
      if (a < kEdgeShare * width || a > (1.0 - kEdgeShare) * width || d < kEdgeShare * height ||
          d > (1.0 - kEdgeShare) * height) {
        continue;
      }
      ++rows[static_cast<std::size_t>(d / row)];
    }
  }
  const std::vector<Run> runs = RunsOf(rows);
  const double pageCap = CapHeightMm(kPageLine), sizeCap = CapHeightMm(kSizeLine);
  const auto tall = [&](const Run& run) { return static_cast<double>(run.last - run.first + 1) * row; };

  // The page line is the heaviest run of a 40 point line's height; the size
  // line the lowest run of a 20 point one's below it (a duplex back's line
  // lies between them).
  const Run* pageLine = nullptr;
  for (const Run& run : runs) {
    if (tall(run) >= kLeastPageLine * pageCap && (pageLine == nullptr || run.ink > pageLine->ink)) pageLine = &run;
  }
  if (pageLine == nullptr) {
    why = "no run of its ink is as tall as the page line";
    return std::nullopt;
  }
  const Run* sizeLine = nullptr;
  for (const Run& run : runs) {
    if (run.first > pageLine->last && tall(run) >= kLeastSizeLine * sizeCap && tall(run) <= kMostSizeLine * sizeCap) {
      sizeLine = &run;
    }
  }
  if (sizeLine == nullptr) {
    why = "no size line lies below its page line";
    return std::nullopt;
  }
  // Each line's ink starts at its capitals' (or digits') height, half a cap height above its centre.
  PageTextLines lines;
  lines.pageLineCentre = static_cast<double>(pageLine->first) * row + pageCap / 2.0;
  lines.sizeLineCentre = static_cast<double>(sizeLine->first) * row + sizeCap / 2.0;
  lines.error = kRowsOfError * row + kFontMm;
  return lines;
}

}  // namespace measure
