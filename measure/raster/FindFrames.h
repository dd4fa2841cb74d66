#pragma once

// The coarse find: on a reduced copy of the sheet, the frames are rectangles
// of thin lines, four long straight lines whose ends meet. Each outer frame is
// a rectangle inside no other; its inner frame is the largest rectangle inside
// it. Nothing is known yet to better than a reduced pixel or two.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "CoarseImage.h"
#include "Geometry.h"

namespace measure {

// Corners in full-resolution pixel coordinates (0 at the raster's top-left
// edge, y down), in the order top-left, top-right, bottom-right, bottom-left.
using Quad = std::array<Point, 4>;

struct FrameCandidate {
  Quad outer;
  std::optional<Quad> inner;
};

std::vector<FrameCandidate> FindFrames(const CoarseImage& coarse);

}  // namespace measure
