#pragma once

// Where everything lies: each test page on the paper (the printer), the paper
// on the scanner's glass (mirrored, turned, skewed) and the glass in the scan's
// pixels (the scanner's scale). Points in mm, y down; pixels counted from the
// raster's top-left edge, not from pixel centres.

#include <array>
#include <vector>

#include <opencv2/core.hpp>

#include "TruthCase.h"

namespace truth {

using Affine = cv::Matx33d;  // homogeneous 2-D affine: the last row is 0 0 1

cv::Point2d Apply(const Affine& map, cv::Point2d point);
Affine Translation(double x, double y);
Affine Scaling(double x, double y);
Affine Turn(double degreesCounterClockwise);  // as seen, y down

struct SheetGeometry {
  double paperWidth = 0.0, paperHeight = 0.0;  // mm, as printed
  double seenWidth = 0.0, seenHeight = 0.0;    // mm, the paper as it lies on the glass before skew
  std::vector<Affine> pageToPaper;             // one for each slot: trim mm to paper mm
  Affine paperToSeen;                          // mirror and quarter turns: paper mm to the seen paper's mm
  Affine seenToScanPixels;                     // skew, place on the glass, the scanner's scale and resolution
  cv::Size scanPixels;                         // the whole scan, lid included
};

SheetGeometry GeometryOf(const Case& testCase);

// The paper's printable area: inside the paper and inside the printer's margins.
bool Printable(const Case& testCase, const SheetGeometry& geometry, cv::Point2d paperMm);

}  // namespace truth
