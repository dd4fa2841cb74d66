#include "Orientation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "PageTextPlacement.h"

namespace measure {
namespace {

constexpr double kMargin = 0.08;       // of each side, left out along the frame: its marks and ladders
constexpr double kSlackMm = 0.6;       // around each band: a printer's scale and the coarse find's pixels
constexpr double kSlackPixels = 1.5;   // the same in reduced pixels
constexpr int kLineClearance = 5;      // reduced pixels across a frame's line, left out with it
constexpr std::size_t kLeastInk = 20;  // reduced pixels of text
constexpr double kLeastShare = 0.5;    // of the ink, in the best turn's bands
constexpr double kLeastLead = 0.05;    // of the ink, over the next best turn
// The page line lies across the centre, where a half turn puts it too: the
// size line tells the two apart, and must hold this many times the ink there.
constexpr double kSizeLineLead = 2.0;

// A point inside the frame along its own axes: mm from its top-left corner.
struct FramePoint {
  double across = 0.0, down = 0.0;
};

// The same point on the page turned `turns` quarters counter-clockwise:
// measured from that page's top-left corner, along its top and left sides.
FramePoint Turned(FramePoint p, double width, double height, int turns) {
  switch (turns) {
    case 1: return {height - p.down, p.across};  // its top side runs up the frame's left side
    case 2: return {width - p.across, height - p.down};
    case 3: return {p.down, width - p.across};  // its top side runs down the frame's right side
    default: return p;
  }
}

bool Within(double value, double low, double high, double slack) {
  return value >= low - slack && value <= high + slack;
}

}  // namespace

PageOrientation OrientationOf(const cv::Mat& ink, const std::array<Point, 4>& frame,
                              const std::vector<std::array<Point, 4>>& lines, Point mmPerPixel) {
  PageOrientation result;
  const auto mm = [&](Point pixel) { return Point{pixel.x * mmPerPixel.x, pixel.y * mmPerPixel.y}; };
  const Point origin = mm(frame[0]);
  const Point acrossSide = mm(frame[1]) - origin, downSide = mm(frame[3]) - origin;
  const double width = Length(acrossSide), height = Length(downSide);
  if (!(width > 0.0 && height > 0.0)) return result;
  const Point across = (1.0 / width) * acrossSide, down = (1.0 / height) * downSide;

  // The frames' own lines are no text.
  cv::Mat lineMask = cv::Mat::zeros(ink.size(), CV_8U);
  for (const auto& outline : lines) {
    std::vector<cv::Point> polygon;
    for (const Point corner : outline) polygon.emplace_back(cvRound(corner.x), cvRound(corner.y));
    cv::polylines(lineMask, polygon, true, cv::Scalar(255), kLineClearance);
  }

  cv::Rect bounds;
  {
    std::vector<cv::Point> polygon;
    for (const Point corner : frame) polygon.emplace_back(cvRound(corner.x), cvRound(corner.y));
    bounds = cv::boundingRect(polygon) & cv::Rect(0, 0, ink.cols, ink.rows);
  }
  const double slack = kSlackMm + kSlackPixels * std::max(mmPerPixel.x, mmPerPixel.y);
  // Where each quarter turn puts the two lines, worked out once for the frame.
  std::array<TextBlock, 4> pageLines{}, sizeLines{};
  for (int turns = 0; turns < 4; ++turns) {
    const bool sideways = turns % 2 == 1;
    const double pageWidth = sideways ? height : width, pageHeight = sideways ? width : height;
    pageLines[static_cast<std::size_t>(turns)] = PageLineBlock(pageWidth, pageHeight);
    sizeLines[static_cast<std::size_t>(turns)] = SizeLineBlock(pageWidth, pageHeight);
  }
  std::array<double, 4> inBands{}, onSizeLines{};
  std::size_t count = 0;
  for (int y = bounds.y; y < bounds.y + bounds.height; ++y) {
    const auto* row = ink.ptr<std::uint8_t>(y);
    const auto* masked = lineMask.ptr<std::uint8_t>(y);
    for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
      if (row[x] == 0 || masked[x] != 0) continue;
      const Point offset = mm(Point{double(x), double(y)}) - origin;
      const FramePoint p{Dot(offset, across), Dot(offset, down)};
      if (p.across < kMargin * width || p.across > (1.0 - kMargin) * width || p.down < kMargin * height ||
          p.down > (1.0 - kMargin) * height) {
        continue;
      }
      ++count;
      for (int turns = 0; turns < 4; ++turns) {
        const FramePoint q = Turned(p, width, height, turns);
        const TextBlock& pageLine = pageLines[static_cast<std::size_t>(turns)];
        const TextBlock& sizeLine = sizeLines[static_cast<std::size_t>(turns)];
        const bool onPageLine = Within(q.down, pageLine.top, pageLine.bottom, slack);
        const bool onSizeLine = Within(q.down, sizeLine.top, sizeLine.bottom, slack) &&
                                Within(q.across, sizeLine.left, sizeLine.right, slack);
        if (onPageLine || onSizeLine) inBands[static_cast<std::size_t>(turns)] += 1.0;
        if (onSizeLine && !onPageLine) onSizeLines[static_cast<std::size_t>(turns)] += 1.0;
      }
    }
  }
  if (count < kLeastInk) return result;
  for (std::size_t turns = 0; turns < 4; ++turns) result.scores[turns] = inBands[turns] / static_cast<double>(count);
  std::array<std::size_t, 4> order{0, 1, 2, 3};
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return result.scores[a] > result.scores[b]; });
  const double best = result.scores[order[0]], next = result.scores[order[1]];
  const double sizeLead = onSizeLines[order[0]] - kSizeLineLead * onSizeLines[order[1]];
  if (best >= kLeastShare && best - next >= kLeastLead && sizeLead > 0.0) {
    result.quarterTurns = static_cast<int>(order[0]);
    result.known = true;
  }
  return result;
}

}  // namespace measure
