#include "FourCorners.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace measure {
namespace {

bool SamePoint(Point a, Point b, double scale) { return Length(a - b) <= 1e-9 * scale; }

// Drops points that lie on the line through their neighbours.
void DropInLine(std::vector<Point>& kept) {
  for (bool dropped = true; dropped && kept.size() > 2;) {
    dropped = false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const Point before = kept[(i + kept.size() - 1) % kept.size()];
      const Point after = kept[(i + 1) % kept.size()];
      const Point in = kept[i] - before;
      const Point out = after - kept[i];
      if (std::abs(Cross(in, out)) <= 1e-9 * Length(in) * Length(out)) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
        dropped = true;
        break;
      }
    }
  }
}

}  // namespace

std::optional<std::array<Point, 4>> FourCorners(const std::vector<Point>& points, bool closed) {
  if (points.size() < 4) return std::nullopt;
  double scale = 0.0;
  for (const Point p : points) scale = std::max({scale, std::abs(p.x), std::abs(p.y)});
  if (scale == 0.0) return std::nullopt;
  const bool returns = SamePoint(points.front(), points.back(), scale);
  if (!closed && !returns) return std::nullopt;
  const std::size_t count = returns ? points.size() - 1 : points.size();
  std::vector<Point> kept;
  kept.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (kept.empty() || !SamePoint(kept.back(), points[i], scale)) kept.push_back(points[i]);
  }
  if (kept.size() > 1 && SamePoint(kept.front(), kept.back(), scale)) kept.pop_back();
  DropInLine(kept);
  if (kept.size() != 4) return std::nullopt;
  // Opposite sides parallel and as long: the diagonals halve each other.
  const Point mismatch = (kept[0] + kept[2]) - (kept[1] + kept[3]);
  const double diagonal = std::max(Length(kept[0] - kept[2]), Length(kept[1] - kept[3]));
  if (!(Length(mismatch) <= 0.01 * diagonal) || diagonal == 0.0) return std::nullopt;
  return std::array<Point, 4>{kept[0], kept[1], kept[2], kept[3]};
}

}  // namespace measure
