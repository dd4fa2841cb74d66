#pragma once

// A scan's paper, seen against the darker background behind it (a scanner's
// open lid, a black sheet). The coarse find asks for a dark border along all
// four sides of the raster around one bright four-sided region, so that a
// render or a RIP's raster, white to its edges, is never taken for a scan.
// The fine find places each of the paper's sides like a frame's: profiles
// across the edge, the edge in each at the step's centre (halfway between the
// background's darkness and the paper's), a robust line through them, and the
// corners where the lines cross.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "CoarseImage.h"
#include "EdgeBands.h"
#include "FindFrames.h"
#include "FitSides.h"

namespace measure {

// The paper's corners in full-resolution pixels, top-left first and clockwise
// as the raster stands; nullopt when the raster shows no paper on a dark background.
std::optional<Quad> FindPaper(const CoarseImage& coarse);

// Where a profile across the edge places it: halfway from the background's
// darkness to the paper's (a bare edge), or where the darkness falls most
// steeply (the inner edge of a line along the paper's edge, whose level is
// not the background's).
enum class EdgeRule { Halfway, Steepest };

// Edge positions across the side from a to b (pixel coordinates) inside its
// band; `inside` is a point on the paper, which tells the background's side.
SideSamples SamplePaperEdge(const Band& band, Point a, Point b, Point inside, double halfWidth, std::uint32_t width,
                            std::uint32_t height, EdgeRule rule = EdgeRule::Halfway);

struct FittedPaper {
  Quad corners;      // full-resolution pixels, in the coarse find's order
  double rms = 0.0;  // pixels, the edge positions' distance from the fitted sides
  std::size_t samples = 0;
};

// The four sides fitted from their four bands (in the order of the coarse corners'
// sides: top, right, bottom, left); nullopt when a side cannot be located.
std::optional<FittedPaper> FitPaper(const std::vector<Band>& bands, const Quad& coarse, double halfWidth,
                                    std::uint32_t width, std::uint32_t height, EdgeRule rule = EdgeRule::Halfway);

}  // namespace measure
