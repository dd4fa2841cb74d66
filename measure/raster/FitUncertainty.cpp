#include "FitUncertainty.h"

#include <algorithm>
#include <cmath>

namespace measure {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kCoverage = 2.0;          // the expanded half-width, in standard uncertainties
constexpr double kBilevelBound = 0.5;      // pixels: a bilevel edge lies anywhere within its pixel
constexpr double kGrayBound = 0.4;         // pixels: a renderer's grid still places a gray edge (0.36 seen)
constexpr double kLeastCorrelation = 4.0;  // pixels along a side within which profiles share blur and grain
constexpr double kScannerScale = 0.03;     // of a value, a flatbed's own scale without --scanner-scale

struct SideSpread {
  double centre = 0.0;  // standard uncertainty of the offset at the side's middle, pixels
  double end = 0.0;     // at its ends, where the corners lie: the slope's error adds
  double angle = 0.0;   // of its direction, radians
};

SideSpread SpreadOf(const SideKnowledge& known, double strokePixels) {
  const FittedSide& side = known.side;
  const double correlation = std::max(kLeastCorrelation, strokePixels);
  const double independent =
      std::clamp(side.length / correlation, 2.0, static_cast<double>(std::max<std::size_t>(side.samples, 2)));
  const double offset = side.rms / std::sqrt(independent);
  // A renderer's grid is a bias of the whole edge, a uniform bound.
  const double bound = known.twoLevels ? kBilevelBound : kGrayBound;
  const double grid = bound / std::sqrt(3.0);
  // Samples spread evenly along a line: its ends are known half as well as its middle (twice the spread).
  SideSpread spread;
  spread.centre = std::hypot(offset, grid);
  spread.end = std::hypot(2.0 * offset, grid);
  const double length = std::max(side.length, 1.0);
  spread.angle = std::hypot(offset * std::sqrt(12.0) / length, std::sqrt(2.0) * grid / length);
  return spread;
}

// Pixels to mm along a direction in the raster.
double MmAlong(Point direction, const RasterSheetInfo& info) {
  return kMmPerInch * std::hypot(direction.x / info.dpiX, direction.y / info.dpiY) / Length(direction);
}

// A corner where side `a` meets side `b`: how far it moves in x and y (pixels)
// for each side's offset, each side moving along its own normal.
Point CornerSpread(const SideKnowledge& a, const SideKnowledge& b, double ua, double ub) {
  const Point na{-a.side.direction.y, a.side.direction.x}, nb{-b.side.direction.y, b.side.direction.x};
  const double det = na.x * nb.y - na.y * nb.x;
  if (std::abs(det) < 1e-9) return {ua + ub, ua + ub};
  // [na; nb] p = [da; db]: p = inverse * d.
  const double x = std::hypot(nb.y * ua, na.y * ub) / std::abs(det);
  const double y = std::hypot(nb.x * ua, na.x * ub) / std::abs(det);
  return {x, y};
}

// A figure's expanded uncertainty from its standard part (mm) and, on a scan
// whose scale is not given, the scanner's scale on its value.
double Expanded(double standardMm, double value, bool scaleUnknown) {
  const double fit = kCoverage * standardMm;
  return scaleUnknown ? std::hypot(fit, kScannerScale * std::abs(value)) : fit;
}

struct FrameSpread {
  double x = 0.0, y = 0.0, width = 0.0, height = 0.0, rotation = 0.0;  // standard, mm and degrees
};

FrameSpread FrameSpreadOf(const std::array<SideKnowledge, 4>& sides, double strokePixels, const RasterSheetInfo& info) {
  std::array<SideSpread, 4> spread{};
  for (std::size_t i = 0; i < 4; ++i) spread[i] = SpreadOf(sides[i], strokePixels);
  FrameSpread frame;
  // The top-left corner: the left side (3) meets the top (0).
  const Point corner = CornerSpread(sides[3], sides[0], spread[3].end, spread[0].end);
  frame.x = corner.x * kMmPerInch / info.dpiX;
  frame.y = corner.y * kMmPerInch / info.dpiY;
  // Width between the left and right sides, along the top; height between top and bottom, along the left.
  frame.width = std::hypot(spread[3].end, spread[1].end) * MmAlong(sides[0].side.direction, info);
  frame.height = std::hypot(spread[0].end, spread[2].end) * MmAlong(sides[3].side.direction, info);
  frame.rotation = spread[0].angle * 180.0 / 3.141592653589793;
  return frame;
}

}  // namespace

FigureUncertainty UncertaintyOf(const FrameKnowledge& frame, const TestPage& page, const RasterSheetInfo& info) {
  const bool scan = info.paper.has_value();
  const bool scaleUnknown = scan && !info.paper->scaleTrusted;
  const FrameSpread outer = FrameSpreadOf(frame.outer, frame.strokePixels, info);
  // Positions on a scan count from the paper's corner, itself fitted.
  const double paper = scan ? info.paper->edgeStandardMm : 0.0;
  FigureUncertainty u;
  u.x = Expanded(std::hypot(outer.x, paper), page.corners[0].x, scaleUnknown);
  u.y = Expanded(std::hypot(outer.y, paper), page.corners[0].y, scaleUnknown);
  u.width = Expanded(outer.width, page.width, scaleUnknown);
  u.height = Expanded(outer.height, page.height, scaleUnknown);
  u.rotation = kCoverage * outer.rotation;
  if (frame.inner && page.inner) {
    const FrameSpread inner = FrameSpreadOf(*frame.inner, frame.strokePixels, info);
    // The inner frame's offsets count from the outer frame's corner.
    u.innerX = Expanded(std::hypot(outer.x, inner.x), page.inner->offsetX, scaleUnknown);
    u.innerY = Expanded(std::hypot(outer.y, inner.y), page.inner->offsetY, scaleUnknown);
    u.innerWidth = Expanded(inner.width, page.inner->width, scaleUnknown);
    u.innerHeight = Expanded(inner.height, page.inner->height, scaleUnknown);
  }
  return u;
}

}  // namespace measure
