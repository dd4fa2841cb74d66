#pragma once

// The coarse find: on a reduced copy of the sheet, the frames are rectangles
// of thin lines, four long straight lines whose ends meet. This stage only
// finds the rectangles; which of them is which frame, which way up each page
// stands and in what order the pages are read is IdentifyFrames' work.
// Nothing is known yet to better than a reduced pixel or two.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "CoarseImage.h"
#include "Geometry.h"

namespace measure {

// Corners in full-resolution pixel coordinates (0 at the raster's top-left
// edge, y down), in the order top-left, top-right, bottom-right, bottom-left.
using Quad = std::array<Point, 4>;

// The same corners labelled top-left first (the one furthest up and left),
// then clockwise as the raster stands.
Quad TopLeftClockwise(Quad corners);

// A rectangle seen on the reduced sheet: corners in reduced pixels (pixel
// centres at whole numbers), top-left first and clockwise as the sheet
// stands; the long lines its sides lie on, where it was made of them.
struct RectangleCandidate {
  Quad corners;
  double area = 0.0;
  std::array<int, 4> lines{-1, -1, -1, -1};  // top, right, bottom, left: the line's number, -1 for none
};

struct LineCandidate {
  Point start, end;  // reduced pixels, left to right or top to bottom
};

struct SheetCandidates {
  cv::Mat ink;  // the reduced sheet's ink, 255 where inked
  int factor = 1;
  std::vector<LineCandidate> lines;            // the long lines, across first, then down
  std::vector<RectangleCandidate> rectangles;  // largest first
};

SheetCandidates FindCandidates(const CoarseImage& coarse);

}  // namespace measure
