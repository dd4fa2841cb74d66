#include "Orientation.h"

#include <algorithm>
#include <cmath>

namespace measure {
namespace {

constexpr double kInside = 0.8;        // of the frame's half sides: away from its lines and marks
constexpr std::size_t kLeastInk = 20;  // reduced pixels of text
constexpr double kLeastShift = 1.0;    // reduced pixels between the text's centre and the frame's

}  // namespace

int QuarterTurns(const cv::Mat& ink, const std::array<Point, 4>& frame) {
  Point centre{};
  for (const Point corner : frame) centre = centre + 0.25 * corner;
  const double halfWidth = Length(frame[1] - frame[0]) / 2.0, halfHeight = Length(frame[3] - frame[0]) / 2.0;
  if (!(halfWidth > 0.0 && halfHeight > 0.0)) return 0;
  const Point across = (0.5 / halfWidth) * (frame[1] - frame[0]), down = (0.5 / halfHeight) * (frame[3] - frame[0]);

  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const Point corner : frame) {
    left = std::min(left, corner.x), right = std::max(right, corner.x);
    top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
  }
  const int x0 = std::max(0, static_cast<int>(left)), x1 = std::min(ink.cols - 1, static_cast<int>(right));
  const int y0 = std::max(0, static_cast<int>(top)), y1 = std::min(ink.rows - 1, static_cast<int>(bottom));
  std::size_t count = 0;
  double sumA = 0.0, sumB = 0.0, sumAA = 0.0, sumBB = 0.0;
  for (int y = y0; y <= y1; ++y) {
    const auto* row = ink.ptr<std::uint8_t>(y);
    for (int x = x0; x <= x1; ++x) {
      if (row[x] == 0) continue;
      const Point offset = Point{double(x), double(y)} - centre;
      const double a = Dot(offset, across), b = Dot(offset, down);  // pixels along the frame's axes
      if (std::abs(a) > kInside * halfWidth || std::abs(b) > kInside * halfHeight) continue;
      ++count;
      sumA += a, sumB += b, sumAA += a * a, sumBB += b * b;
    }
  }
  if (count < kLeastInk) return 0;
  const double n = static_cast<double>(count);
  const double meanA = sumA / n, meanB = sumB / n;
  const double spreadA = sumAA / n - meanA * meanA, spreadB = sumBB / n - meanB * meanB;
  if (spreadA >= spreadB) {  // read across: upright or upside down
    if (std::abs(meanB) < kLeastShift) return 0;
    return meanB > 0.0 ? 0 : 2;
  }
  if (std::abs(meanA) < kLeastShift) return 0;
  return meanA > 0.0 ? 1 : 3;  // turned a quarter counter-clockwise, its foot lies to the right
}

}  // namespace measure
