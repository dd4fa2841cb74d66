#include "FramePath.h"

#include <iomanip>
#include <ostream>
#include <stdexcept>

namespace framepagetest {

std::ostream& operator<<(std::ostream& out, const Point& point) {
  return out << std::setprecision(17) << '(' << point.x << ", " << point.y << ')';
}

std::vector<Point> ExpectedFramePath(const PageSetup& setup) {
  const double width = setup.outerWidth * kPointsPerMm;
  const double height = setup.outerHeight * kPointsPerMm;
  const double x0 = setup.offsetX * kPointsPerMm;
  const double y0 = (setup.outerHeight - setup.offsetY) * kPointsPerMm;
  const double w = setup.innerWidth * kPointsPerMm;
  const double h = setup.innerHeight * kPointsPerMm;
  return {
      {0.0, 0.0}, {0.0, height}, {width, height}, {width, 0.0}, {0.0, 0.0},
      {x0, y0},   {x0, y0 - h},  {x0 + w, y0 - h}, {x0 + w, y0}, {x0, y0},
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

}  // namespace framepagetest
