#pragma once

// Fitted frames in the shared finder's terms: the sheet's user space in
// points (y up) and its boxes, so that the core's PageFromFrame measures a
// raster's test pages exactly as a PDF's (corners, sides, rotation, fit
// error, inner offsets, cuts).

#include <optional>

#include "FindFrames.h"
#include "RasterReader.h"
#include "FindTestPages.h"
#include "SheetGeometry.h"

namespace measure {

// How the sheet's pixels map to its millimetres, and the sheet's user space in points.
struct SheetScale {
  double dpiX = 0.0, dpiY = 0.0;
  double leftMm = 0.0, topMm = 0.0;  // where the raster lies on the sheet
  double heightPoints = 0.0;
  Matrix paper;  // the raster's mm to those reported: none, or into a scan's paper frame

  Point Mm(Point pixel) const;
  Point Pixel(Point mm) const;  // the other way
  Point User(Point pixel) const;
};

// The sheet's boxes: the raster's size, or the page it is placed on.
SheetGeometry GeometryOf(const RasterSheet& sheet, const SheetScale& scale);

// One test page from its identified frames, corners in pixels labelled from
// the test page's top-left corner: the outer frame and, when found, the inner.
// None when the outer frame's fitted corners make no convex four-sided figure.
std::optional<TestPage> RasterTestPage(const Quad& outer, const std::optional<Quad>& inner, const SheetScale& scale,
                                       const SheetGeometry& geometry);

}  // namespace measure
