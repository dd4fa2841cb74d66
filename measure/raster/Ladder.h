#pragma once

// The ladders printed across the trim at the middle of each side (--marks
// ladders): a rail from the bleed to 10 mm inside the trim, crossed by ticks
// every 0.5 mm. On a scan, a ladder is a rule printed beside the paper's edge:
// the distance from the edge to the outer frame, counted in its ticks, keeps
// none of the scanner's scale. The ticks are read on a profile along the rail,
// just beside it, where every tick crosses and no number lies.

#include <cstdint>
#include <optional>

#include "EdgeBands.h"
#include "Geometry.h"
#include "MeasureRaster.h"

namespace measure {

// Where a ladder runs, in full-resolution pixels: from `edge`, on the paper's
// edge, along the unit vector `inward`, square to the edge, across the outer
// frame's line `frameDistance` pixels in. `pixelsPerMm` is the raster's along `inward`.
struct LadderPlace {
  Point edge, inward;
  double frameDistance = 0.0;
  double pixelsPerMm = 0.0;
};

// Pixels kept for a ladder, the place seen on the coarse image `slack` pixels
// off at most; nullopt when the paper's edge lies further out than any ladder reaches.
std::optional<Band> LadderBand(const LadderPlace& place, double slack, std::uint32_t width, std::uint32_t height);

// The ladder read from its band; nullopt when too few of its ticks are seen.
std::optional<LadderReading> ReadLadder(const Band& band, const LadderPlace& place);

}  // namespace measure
