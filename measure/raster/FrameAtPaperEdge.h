#pragma once

// A page printed without margins (or trimmed at its trim) ends at the paper's
// edge, and its outer frame's printed half lies along that edge. On a scan that
// half is as dark as the background beyond the paper, so the paper's edge seen
// is really the line's inner edge, half a stroke inside the frame: wherever the
// paper's true edge lies within the line, the scan looks the same. A side of a
// page placed from its inner frame that ends half a stroke beyond a paper edge
// is such a side: the frame there is taken along that edge.

#include <array>
#include <cstddef>
#include <optional>

#include "FindFrames.h"

namespace measure {

// For each side of the page (top, right, bottom, left), the paper's side it
// runs along, where there is one.
struct SidesAtPaperEdge {
  std::array<std::optional<std::size_t>, 4> paperSide;
  bool Any() const;
  bool All() const;
};

// `paper` the paper's fitted corners (full pixels, clockwise), `placed` the
// outer frame where the inner frame and the nominal values put it (labelled
// from the page's top-left corner), `strokePixels` the frames' line width:
// the page's sides that lie, end to end, within a pixel of a paper side moved
// out by half the stroke.
SidesAtPaperEdge FindSidesAtPaperEdge(const Quad& paper, const Quad& placed, double strokePixels);

// `quad`'s corners in the order of the nearest of `like`'s.
Quad LabelledLike(const Quad& quad, const Quad& like);

// The quad with each side i (corner i to corner i + 1, a clockwise outline,
// y down) moved outward by by[i] pixels.
Quad MovedOutward(const Quad& quad, const std::array<double, 4>& by);

}  // namespace measure
