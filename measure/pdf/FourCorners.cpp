/*
 * Reduces a subpath's points to its corners and accepts them only if exactly four remain and form
 * a parallelogram. FourCorners first finds the largest coordinate, which sets the tolerance for
 * equal points, then copies the points without consecutive repeats, lets DropInLine thin out the
 * copy, and tests the diagonals last.
 */
#include "FourCorners.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace measure {
namespace {

bool SamePoint(Point a, Point b, double scale) { return Length(a - b) <= 1e-9 * scale; }

// Drops points that lie on the line through their neighbours.
void DropInLine(Point* kept, std::size_t& count) {
  // Each drop gives the points beside it new neighbours, so the scan starts again until a whole
  // pass drops nothing.
  for (bool dropped = true; dropped && count > 2;) {
    dropped = false;
    for (std::size_t i = 0; i < count; ++i) {
      const Point before = kept[(i + count - 1) % count];
      const Point after = kept[(i + 1) % count];
      const Point in = kept[i] - before;
      const Point out = after - kept[i];
      // Dividing by both lengths would give the sine of the turn, so the test is the same at any
      // size. A path that doubles straight back counts as in line too.
      if (std::abs(Cross(in, out)) <= 1e-9 * Length(in) * Length(out)) {
        std::copy(kept + i + 1, kept + count, kept + i);
        --count;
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
  // The returning point only repeats the first: a square drawn with five points counts as four.
  const std::size_t count = returns ? points.size() - 1 : points.size();
  // A frame has few points: they are worked on in place, without an allocation.
  std::array<Point, 64> few;
  std::vector<Point> many;
  if (count > few.size()) many.resize(count);
  Point* kept = count > few.size() ? many.data() : few.data();
  std::size_t n = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (n == 0 || !SamePoint(kept[n - 1], points[i], scale)) kept[n++] = points[i];
  }
  if (n > 1 && SamePoint(kept[0], kept[n - 1], scale)) --n;
  DropInLine(kept, n);
  if (n != 4) return std::nullopt;
  // Opposite sides parallel and as long: the diagonals halve each other.
  const Point mismatch = (kept[0] + kept[2]) - (kept[1] + kept[3]);
  const double diagonal = std::max(Length(kept[0] - kept[2]), Length(kept[1] - kept[3]));
  // With a longer diagonal of 100, mismatch may be at most 1. The negated comparison also refuses
  // NaN.
  if (!(Length(mismatch) <= 0.01 * diagonal) || diagonal == 0.0) return std::nullopt;
  return std::array<Point, 4>{kept[0], kept[1], kept[2], kept[3]};
}

}  // namespace measure
