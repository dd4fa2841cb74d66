#pragma once

// Where painting can show on the sheet: a bounding box of the clipping path,
// so what lies wholly outside it is certainly not shown.

#include <algorithm>
#include <cmath>

#include "Geometry.h"

namespace measure {

struct ClipArea {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;

  template <typename Points>
  static ClipArea Around(const Points& points) {
    ClipArea area{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Point p : points) {
      area.x0 = std::min(area.x0, p.x), area.y0 = std::min(area.y0, p.y);
      area.x1 = std::max(area.x1, p.x), area.y1 = std::max(area.y1, p.y);
    }
    return area;
  }
  bool Empty() const { return !(x0 < x1 && y0 < y1); }
  bool Meets(const ClipArea& other) const {
    return !Empty() && std::max(x0, other.x0) <= std::min(x1, other.x1) &&
           std::max(y0, other.y0) <= std::min(y1, other.y1);
  }
  ClipArea Within(const ClipArea& other) const {
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
  }
};

}  // namespace measure
