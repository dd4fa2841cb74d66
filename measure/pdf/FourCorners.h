#pragma once

// Is a subpath a rectangle as a frame is drawn? Pure geometry on its points.

#include <array>
#include <optional>
#include <vector>

#include "Geometry.h"

namespace measure {

// The four corners of a subpath drawn as a parallelogram, in drawing order:
// any start corner, either direction, repeated points and points in line with
// their neighbours allowed. `closed`: ended by h (or re, s, b); an open
// subpath counts only when it returns to its first point. Nullopt otherwise.
std::optional<std::array<Point, 4>> FourCorners(const std::vector<Point>& points, bool closed);

}  // namespace measure
