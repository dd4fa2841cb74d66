#pragma once

// How much of each side of a test page a printer lost, for a page placed
// from its inner frame because its outer frame is not on the sheet. What is
// knowable, side by side:
// - where the outer frame's line shows near its place, nothing was lost;
// - else at least the line itself, its inner half (the half a sheet ever
//   shows), and at least as far as its place lies beyond the raster's edge;
// - and at most as far as the nearest ink inward from its place, for the
//   printer reached that. A raster of the imageable area only (a CUPS
//   raster placed on its sheet) ends where printing ends: there the part
//   beyond its edge is the loss itself.

#include <array>
#include <optional>

#include <opencv2/core.hpp>

#include "FindFrames.h"
#include "FindTestPages.h"

namespace measure {

struct LostMargins {
  SideCuts atLeast;
  std::optional<SideCuts> atMost;  // none where some side shows no ink to bound it
};

struct LostMarginsInput {
  const cv::Mat* ink = nullptr;         // the coarse sheet's ink, 255 where inked
  int factor = 1;                       // full pixels a reduced pixel spans
  std::uint32_t width = 0, height = 0;  // the raster, full pixels
  Point mmPerPixel;                     // a full pixel's size
  double strokePixels = 0.0;            // the frames' line width, full pixels
  bool imageableOnly = false;           // the raster covers only the printer's imageable area
  // A scan's paper (full pixels, its top-left corner first, clockwise): the
  // lid beyond it, dark as ink, is no print, and neither is the shadow along
  // its edge.
  std::optional<std::array<Point, 4>> paper;
};

// `outer` where the outer frame's line should be and `inner` the fitted inner
// frame, both full pixels labelled from the page's top-left corner.
LostMargins LostOuterMargins(const Quad& outer, const Quad& inner, const LostMarginsInput& sheet);

}  // namespace measure
