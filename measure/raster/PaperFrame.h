#pragma once

// Positions on a scan counted from its paper: the raster's millimetres divided
// by the scanner's own scale when it is known (along the scanner's axes, where
// that error lies), then moved to the paper's top-left corner and turned by the
// paper's skew. Which corner is the paper's top-left follows a test page on it.

#include <optional>
#include <utility>

#include "FindFrames.h"
#include "Geometry.h"
#include "MeasureRaster.h"

namespace measure {

struct PaperFrame {
  ScannedPaper paper;
  Matrix fromRaster;  // mm from the raster's top-left (y down) to mm from the paper's top-left (y down)
};

// `corners` in full-resolution pixels, top-left first and clockwise as the
// raster stands, the raster's top-left `placedAt` mm on the sheet; `pageTop`,
// when a test page was seen, its top side's direction in pixels, which the
// paper's top side is then taken along.
PaperFrame FramePaper(const Quad& corners, double dpiX, double dpiY, Point placedAt,
                      const std::optional<std::pair<double, double>>& scannerScale, std::optional<Point> pageTop);

}  // namespace measure
