#pragma once

// The fine find along one side of a frame: a profile across the line every
// few pixels, the centre of each profile (its darkness-weighted centroid), and
// a robust straight line through the centres. A side lying on the raster's
// edge, half cut away, is placed from its inner half and the full stroke width.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "EdgeBands.h"
#include "Geometry.h"

namespace measure {

struct SideSample {
  Point centre;         // full-resolution pixel coordinates
  double inkWidth = 0;  // pixels of full ink the profile holds (the stroke width when whole)
  bool cut = false;     // the line runs into the raster's edge here
  int border = 0;       // -1 the low edge (left or top), 1 the high edge, 0 neither
};

struct SideSamples {
  std::vector<SideSample> samples;
  bool acrossRows = false;  // profiles run down columns (a side nearer horizontal)
};

// A scan's paper in full-resolution pixels, corners in order around it: a
// profile stops short of its edge, so that the lid beyond, darker than the
// paper, never passes for a line near the edge.
using PaperCorners = std::array<Point, 4>;

// Samples the side from a to b (pixel coordinates) inside its band, and on the paper when one is given.
SideSamples SampleSide(const Band& band, Point a, Point b, double halfWidth, std::uint32_t width, std::uint32_t height,
                       const std::optional<PaperCorners>& paper = std::nullopt);

struct FittedSide {
  Point point, direction;   // the line, in pixel coordinates; direction is a unit vector
  double rms = 0.0;         // of the kept centres from the line, pixels
  std::size_t samples = 0;  // centres kept
  bool onEdge = false;      // placed from its inner half
  double length = 0.0;      // pixels between the first and the last kept centre
};

// The stroke's width shown along one side (pixels): the median of its uncut
// profiles' ink; none when too few profiles hold it.
std::optional<double> ShownStroke(const SideSamples& side);

// The stroke width as rendered, from the sides not cut by the raster's edge; 0 when none.
double WholeStrokeWidth(const std::vector<SideSamples>& sides);
double WholeStrokeWidth(const SideSamples* sides, std::size_t count);  // of `count` sides from `sides`

// nullopt when too few profiles found the line.
std::optional<FittedSide> FitSide(const SideSamples& side, double strokeWidth, std::uint32_t width,
                                  std::uint32_t height);

// Where two fitted lines cross; nullopt when they are parallel.
std::optional<Point> Intersection(const FittedSide& first, const FittedSide& second);

// Where four sides, each following the one before around a frame, meet: the
// corner before side i is where sides i - 1 and i cross; nullopt when two are parallel.
std::optional<std::array<Point, 4>> CornersOf(const std::array<FittedSide, 4>& sides);

// A frame's or the paper's four sides fitted, each following the one before
// around it, and their corners; nullopt when a side cannot be fitted or two are parallel.
struct FourSides {
  std::array<FittedSide, 4> sides;
  std::array<Point, 4> corners;
};
std::optional<FourSides> FitFourSides(const std::array<const SideSamples*, 4>& samples, double strokeWidth,
                                      std::uint32_t width, std::uint32_t height);

}  // namespace measure
