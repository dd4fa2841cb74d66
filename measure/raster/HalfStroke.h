#pragma once

// The outer frame is stroked centred on the page's edge, so where the page is
// cut at its trim (a PDF without bleed, a RIP's clip, paper cut to size) only
// its inner half is printed, wherever it lands. Such a side shows about half
// the stroke the inner frame's sides show; its line, the trim, is then the
// outer edge of what shows, not the middle of it, which lies a quarter of
// the stroke inward.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "FitSides.h"
#include "Geometry.h"

namespace measure {

struct TrimPlacement {
  std::array<Point, 4> corners;    // full-resolution pixels, in the frame's order
  std::array<bool, 4> halfStroke;  // the sides moved out to their outer edge
};

// `outer`: the outer frame's four sides' samples and fitted lines, in the
// frame's order (its corners' from one to the next); `innerStroke`: the whole
// stroke's width, from the inner frame's sides (pixels). None when no side
// shows half a stroke, or the sides then meet in no corner.
std::optional<TrimPlacement> PlaceOnTheTrim(const std::array<const SideSamples*, 4>& outer,
                                            std::array<FittedSide, 4> fitted, double innerStroke);

}  // namespace measure
