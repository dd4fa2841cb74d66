#pragma once

// Finds the Varnholt test pages among what a sheet draws: the "… Page n" line,
// then (in drawing order) the stroked outer frame whose centre the line is
// centred on, then the inner frame, the next stroked four-sided outline. The
// "W x H" line between gives the nominal size. The line's direction tells
// which corner of the frame is the test page's top-left, whatever the rotation.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "Drawing.h"
#include "SheetGeometry.h"

namespace measure {

struct SideCuts {  // mm cut away from each side of the test page, along its own axes
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

struct InnerFrame {  // as landed, mm, along the test page's own axes from its top-left corner
  double offsetX = 0.0, offsetY = 0.0, width = 0.0, height = 0.0;
};

struct TestPage {
  int sheet = 0;
  long long page = 0;                 // from the "… Page n" line
  std::array<Point, 4> corners;       // seen mm: the test page's top-left, top-right, bottom-right, bottom-left
  double width = 0.0, height = 0.0;   // its sides as landed, mm
  Point shift;                        // where its own origin (lower-left corner as written) lies in the sheet's
                                      // user space, mm
  double rotation = 0.0;              // degrees counter-clockwise as seen, [0, 360)
  bool mirrored = false;
  double fitError = 0.0;              // largest distance of a corner from a rotated, scaled rectangle, mm
  std::optional<double> writtenWidth, writtenHeight;  // from the "W x H" line
  std::optional<InnerFrame> inner;
  SideCuts cropCut, trimCut;
  // From the page's own code where a raster showed one (see PageCodeText.h):
  // page is then the code's number, and these are the nominal values it carries.
  std::optional<long long> pageCount;
  std::optional<InnerFrame> writtenInner;
  std::optional<double> writtenBleed;
};

// The number n of a line that ends in "Page n" (spaces optional).
std::optional<long long> PageNumberOf(const std::string& line);
// W and H of a line "W x H" (spaces optional).
std::optional<std::pair<double, double>> SizeOf(const std::string& line);

std::vector<TestPage> FindTestPages(const SheetDrawing& drawing, const SheetGeometry& geometry, int sheet);

}  // namespace measure
