/*
 * Builds the points a page's two frames should be stroked through, picks the points actually drawn
 * out of a page's parsed operations, and compares the two lists. Both keep drawing order, so
 * points are compared index by index.
 */
#include "FramePath.h"

#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace framepagetest {

std::ostream& operator<<(std::ostream& out, const Point& point) {
  return out << std::setprecision(17) << '(' << point.x << ", " << point.y << ')';
}

std::vector<Point> FramePath(const Frames& f) {
  const double w = f.outerWidth;
  const double h = f.outerHeight;
  // Each frame ends on its first corner again, since StrokedPath sees only m and l: an edge closed
  // by h alone would leave the list one point short.
  return {
      {0.0, 0.0},
      {0.0, h},
      {w, h},
      {w, 0.0},
      {0.0, 0.0},
      {f.innerLeft, f.innerTop},
      {f.innerLeft, f.innerBottom},
      {f.innerRight, f.innerBottom},
      {f.innerRight, f.innerTop},
      {f.innerLeft, f.innerTop},
  };
}

std::vector<Point> StrokedPath(const std::vector<testsupport::ContentOperation>& operations) {
  std::vector<Point> points;
  for (const auto& operation : operations) {
    if (operation.op != "m" && operation.op != "l") continue;
    if (operation.operands.size() != 2) throw std::runtime_error(operation.op + " without two operands");
    points.push_back({operation.operands[0].number, operation.operands[1].number});
  }
  return points;
}

std::string PathDifference(const std::vector<Point>& actual, const std::vector<Point>& expected) {
  std::ostringstream difference;
  if (actual.size() != expected.size()) {
    difference << actual.size() << " points, expected " << expected.size();
    return difference.str();
  }
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // Negated so that a NaN coordinate, which fails every <=, counts as a difference.
    if (!(std::abs(actual[i].x - expected[i].x) <= 1e-9 && std::abs(actual[i].y - expected[i].y) <= 1e-9)) {
      difference << "point " << i << " is " << actual[i] << ", expected " << expected[i] << "; ";
    }
  }
  return difference.str();
}

}  // namespace framepagetest
