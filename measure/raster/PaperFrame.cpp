/*
 * Turns the paper's four pixel corners into a coordinate frame measured from the paper itself. The
 * corner order is first settled against the test page's direction, then the corners are taken to
 * millimetres twice, with and without the scanner's scale, and the scaled set gives the skew, the
 * size and the matrix.
 */
#include "PaperFrame.h"

#include <algorithm>
#include <cmath>

#include "RasterUnits.h"

namespace measure {
namespace {

constexpr double kPi = 3.141592653589793;

Point Unit(Point p) {
  // A zero-length side would divide by zero, so it counts as pointing right.
  const double length = Length(p);
  return length > 0.0 ? (1.0 / length) * p : Point{1.0, 0.0};
}

// The paper's turn, clockwise as seen (y down): the mean of its four sides'
// directions, each turned back by its quarter turns from the top side's.
double MeanTurn(const Quad& corners) {
  Point sum{};
  for (std::size_t i = 0; i < 4; ++i) {
    const Point along = Unit(corners[(i + 1) % 4] - corners[i]);
    const double back = -static_cast<double>(i) * kPi / 2.0;
    sum = sum + Point{along.x * std::cos(back) - along.y * std::sin(back),
                      along.x * std::sin(back) + along.y * std::cos(back)};
  }
  // Summing vectors rather than angles keeps turns near 180 degrees from cancelling out.
  return std::atan2(sum.y, sum.x);
}

}  // namespace

PaperFrame FramePaper(const Quad& corners, double dpiX, double dpiY, Point placedAt,
                      const std::optional<std::pair<double, double>>& scannerScale, std::optional<Point> pageTop) {
  // The corner the test page's top side starts from becomes the paper's top-left.
  Quad labelled = corners;
  if (pageTop) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < 4; ++i) {
      if (Dot(Unit(corners[(i + 1) % 4] - corners[i]), Unit(*pageTop)) >
          Dot(Unit(corners[(best + 1) % 4] - corners[best]), Unit(*pageTop))) {
        best = i;
      }
    }
    // Rotating keeps the clockwise order: with `best` 1, the top-right corner comes first and the
    // right side becomes the top.
    std::rotate(labelled.begin(), labelled.begin() + static_cast<std::ptrdiff_t>(best), labelled.end());
  }
  const double scaleX = scannerScale ? scannerScale->first : 1.0, scaleY = scannerScale ? scannerScale->second : 1.0;
  const Matrix toMm{kMmPerInch / dpiX, 0.0, 0.0, kMmPerInch / dpiY, placedAt.x, placedAt.y};
  const Matrix corrected = toMm.Then({1.0 / scaleX, 0.0, 0.0, 1.0 / scaleY, 0.0, 0.0});

  PaperFrame frame;
  Quad mm{};
  for (std::size_t i = 0; i < 4; ++i) {
    frame.paper.corners[i] = toMm.Apply(labelled[i]);
    mm[i] = corrected.Apply(labelled[i]);
  }
  const double turn = MeanTurn(mm), c = std::cos(turn), s = std::sin(turn);
  const Point origin = mm[0];
  // Turns by minus `turn` about the first corner, which lands on (0, 0).
  const Matrix deskew{c, -s, s, c, -(c * origin.x + s * origin.y), s * origin.x - c * origin.y};
  frame.fromRaster = Matrix{1.0 / scaleX, 0.0, 0.0, 1.0 / scaleY, 0.0, 0.0}.Then(deskew);
  frame.paper.skewDegrees = -turn * 180.0 / kPi;
  frame.paper.width = 0.5 * (Length(mm[1] - mm[0]) + Length(mm[2] - mm[3]));
  frame.paper.height = 0.5 * (Length(mm[3] - mm[0]) + Length(mm[2] - mm[1]));
  frame.paper.scaleTrusted = scannerScale.has_value();
  return frame;
}

}  // namespace measure
