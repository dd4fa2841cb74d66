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

// How well each figure of a test page is known, mm: half the width of the
// interval the true value lies in (about 95 %). A PDF's figures are exact.
struct FigureUncertainty {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0;  // the outer frame's top-left corner and sides
  double innerX = 0.0, innerY = 0.0, innerWidth = 0.0, innerHeight = 0.0;
  double rotation = 0.0;  // degrees
};

// Where a test page's nominal values were read from, beside the flags.
enum class WrittenBy { Nothing, Text, Code };

struct TestPage {
  int sheet = 0;
  long long page = 0;                // from the "… Page n" line
  std::array<Point, 4> corners;      // seen mm: the test page's top-left, top-right, bottom-right, bottom-left
  double width = 0.0, height = 0.0;  // its sides as landed, mm
  Point shift;                       // where its own origin (lower-left corner as written) lies in the sheet's
                                     // user space, mm
  double rotation = 0.0;             // degrees counter-clockwise as seen, [0, 360)
  bool mirrored = false;
  double fitError = 0.0;  // largest distance of a corner from a rotated, scaled rectangle, mm
  std::optional<double> writtenWidth, writtenHeight;  // from the "W x H" line
  std::optional<InnerFrame> inner;
  SideCuts cropCut, trimCut;
  // From the page's own code where a raster showed one (see PageCodeText.h):
  // page is then the code's number, and these are the nominal values it carries.
  std::optional<long long> pageCount;
  std::optional<InnerFrame> writtenInner;
  std::optional<double> writtenBleed;
  WrittenBy writtenBy = WrittenBy::Nothing;  // where writtenWidth and the rest came from
  FigureUncertainty uncertainty;             // all 0 where the figures are exact (a PDF)
  // The outer frame is not on the sheet (clipped by a printer's margin, or
  // beyond the raster): the page was placed from its inner frame and the
  // nominal offsets. outerLost is the least each side lost, mm, and
  // outerLostAtMost the most, where the sheet bounds it (the raster front's
  // LostMargins.h says how); the two are equal where the loss is known.
  bool outerPrinted = true;
  std::optional<SideCuts> outerLost;
  std::optional<SideCuts> outerLostAtMost;
  // Where a scan's paper ends at the outer frame's line (printed without
  // margins), the line is as dark as the background beyond: the paper's edge
  // there is taken at the line, and up to this much of the line's printed half
  // (mm; 0 on the other sides) may lie beyond the paper.
  std::optional<SideCuts> lineAtPaperEdge;
  // False when the outer frame was neither printed nor placed from nominal
  // values: corners, width and height are then the inner frame's own, on the
  // sheet, and no figure of the page itself is known.
  bool outerPlaced = true;
};

// The number n of a line that ends in "Page n" (spaces optional).
std::optional<long long> PageNumberOf(const std::string& line);
// W and H of a line "W x H" (spaces optional).
std::optional<std::pair<double, double>> SizeOf(const std::string& line);

std::vector<TestPage> FindTestPages(const SheetDrawing& drawing, const SheetGeometry& geometry, int sheet);

// The geometry of a test page from its outer frame's corners in the sheet's
// user space, the test page's top-left, top-right, bottom-right and
// bottom-left in turn: corners, sides, rotation, mirroring, the fit's error,
// its shift and the cuts by the sheet's boxes. Both fronts measure with it,
// the PDF front once a page line has told it which corner is which.
TestPage PageFromFrame(const std::array<Point, 4>& outer, const SheetGeometry& geometry);
// The inner frame's offsets and size along the page's own axes, from its
// corners in the sheet's user space.
void PlaceInnerFrame(TestPage& page, const std::array<Point, 4>& inner, const SheetGeometry& geometry);

}  // namespace measure
