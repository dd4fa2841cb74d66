#pragma once

// The profiles across a side, a frame's or the paper's: one every few pixels
// along the pixel axis nearer the side's own direction, each down the other
// axis (so that no interpolation blurs it) over `halfWidth` either side of the
// side's line, clear of the corners where the sides meeting it cross.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Geometry.h"

namespace measure {

inline constexpr std::size_t kSamplesPerSide = 2000;

struct SideWalk {
  bool acrossRows = false;  // profiles run down columns (a side nearer horizontal)
  Point from, to;           // the side's ends, in the order along its axis
  double start = 0.0, span = 0.0;
  std::int64_t extent = 0;  // pixels down a profile's axis

  SideWalk(Point a, Point b, std::uint32_t width, std::uint32_t height)
      : acrossRows(std::abs(b.x - a.x) >= std::abs(b.y - a.y)),
        from(acrossRows ? (a.x <= b.x ? a : b) : (a.y <= b.y ? a : b)),
        to(acrossRows ? (a.x <= b.x ? b : a) : (a.y <= b.y ? b : a)),
        start(acrossRows ? from.x : from.y),
        span(acrossRows ? to.x - from.x : to.y - from.y),
        extent(acrossRows ? height : width) {}

  // Where the side's line crosses the profile at `along` (a pixel's centre along the side's axis).
  double Middle(double along) const {
    const double t = (along - start) / span;
    return acrossRows ? from.y + t * (to.y - from.y) : from.x + t * (to.x - from.x);
  }

  // visit(s, first, last) for each profile: s its pixel along the side's
  // axis, first to last the pixels down the profile, within the raster.
  template <typename Visit>
  void ForEachProfile(double halfWidth, Visit&& visit) const {
    if (!(span > 0.0)) return;
    const double margin = std::min(1.5 * halfWidth, span / 4.0);
    const double step = std::max(1.0, std::floor((span - 2.0 * margin) / kSamplesPerSide));
    for (double s = std::ceil(start + margin); s + 0.5 <= start + span - margin; s += step) {
      const double middle = Middle(s + 0.5);
      const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(middle - halfWidth)));
      const auto last = std::min<std::int64_t>(extent - 1, static_cast<std::int64_t>(std::ceil(middle + halfWidth)));
      visit(s, first, last);
    }
  }
};

}  // namespace measure
