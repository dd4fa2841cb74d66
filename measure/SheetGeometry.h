#pragma once

// A sheet's boxes, /Rotate and /UserUnit, and the way from its user space to
// what a person measures on it: millimetres from the visible (CropBox) top-left
// corner, x to the right, y downward, after the sheet is turned by /Rotate.

#include <string>
#include <vector>

#include "Geometry.h"
#include "TestPageLayout.h"

namespace measure {

// One PDF point in millimetres' terms: the writer's own constant.
using varnholt::layout::kPointsPerMm;

struct Box {
  double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;  // user space units, x0 <= x1, y0 <= y1
};

struct SheetGeometry {
  Box media, crop, bleed, trim, art;  // after inheritance, defaults and clipping to the MediaBox
  bool hasCropBox = false, hasBleedBox = false, hasTrimBox = false, hasArtBox = false;  // given, not defaulted
  int rotate = 0;                  // 0, 90, 180 or 270: the sheet is shown turned clockwise by this much
  double userUnit = 1.0;           // points per user space unit
  std::vector<std::string> notes;  // values that were not usable, and what was taken instead

  double MmPerUnit() const { return userUnit / kPointsPerMm; }
  // A user space point where a person measures it on the shown sheet (mm, y down).
  Point Seen(Point user) const;
  double SeenWidth() const;   // mm
  double SeenHeight() const;  // mm
};

}  // namespace measure
