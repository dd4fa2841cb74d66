#include "LostMargins.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace measure {
namespace {

constexpr int kSamples = 40;           // along each side, over its middle
constexpr double kSpan = 0.8;          // of the side sampled, away from the corners
constexpr double kLineAt = 3.0;        // reduced pixels: the coarse find's error, within which the line is its own
constexpr double kClearOfInner = 3.0;  // reduced pixels short of the inner frame's line, whose ink is no bound
constexpr double kShownShare = 0.5;    // of the samples, showing the line where it belongs

struct SideLoss {
  bool shown = false;
  double beyondRaster = 0.0;         // mm
  std::optional<double> nearestInk;  // mm inward from the line's place: the nearest printed ink
};

constexpr double kClearOfPaperEdge = 2.0;  // reduced pixels inside a scan's paper edge: its shadow and blur

// How far inside the paper a point lies, full pixels; negative beyond it.
double InsidePaper(const std::array<Point, 4>& paper, Point full) {
  double inside = INFINITY;
  for (std::size_t i = 0; i < 4; ++i) {
    const Point along = paper[(i + 1) % 4] - paper[i];
    const double length = Length(along);
    if (!(length > 0.0)) return -INFINITY;
    inside = std::min(inside, Cross(along, full - paper[i]) / length);  // clockwise, y down: inside to the right
  }
  return inside;
}

bool Inked(const LostMarginsInput& sheet, Point full) {
  if (full.x < 0.0 || full.y < 0.0 || full.x >= sheet.width || full.y >= sheet.height) return false;
  if (sheet.paper && InsidePaper(*sheet.paper, full) < kClearOfPaperEdge * sheet.factor) return false;
  const int x = static_cast<int>(full.x) / sheet.factor, y = static_cast<int>(full.y) / sheet.factor;
  if (x >= sheet.ink->cols || y >= sheet.ink->rows) return false;
  return sheet.ink->at<std::uint8_t>(y, x) != 0;
}

double MmAlong(Point pixels, const LostMarginsInput& sheet) {
  return Length({pixels.x * sheet.mmPerPixel.x, pixels.y * sheet.mmPerPixel.y});
}

SideLoss LossOf(Point a, Point b, Point innerA, Point innerB, const LostMarginsInput& sheet) {
  SideLoss loss;
  const Point middle = 0.5 * (a + b);
  loss.beyondRaster = MmAlong(
      {std::max({0.0, -middle.x, middle.x - sheet.width}), std::max({0.0, -middle.y, middle.y - sheet.height})}, sheet);
  // Beyond a scan's paper nothing was printed either.
  if (sheet.paper) {
    const double beyond = -InsidePaper(*sheet.paper, middle);
    if (beyond > 0.0)
      loss.beyondRaster = std::max(loss.beyondRaster, beyond * std::min(sheet.mmPerPixel.x, sheet.mmPerPixel.y));
  }
  const Point along = b - a;
  Point inward{-along.y, along.x};  // a clockwise outline, y down: its inside lies to the right of a -> b
  inward = (1.0 / Length(inward)) * inward;
  const Point innerMiddle = 0.5 * (innerA + innerB);
  const double gap = Dot(innerMiddle - middle, inward);
  const double step = sheet.factor;
  int shown = 0;
  for (int i = 0; i < kSamples; ++i) {
    const double t = 0.5 - kSpan / 2.0 + kSpan * (i + 0.5) / kSamples;
    const Point start = a + t * along;
    for (double d = -kLineAt * step; d <= gap - kClearOfInner * step; d += step) {
      if (!Inked(sheet, start + d * inward)) continue;
      if (d <= kLineAt * step) ++shown;
      const double mm = MmAlong(std::max(0.0, d) * inward, sheet);
      if (!loss.nearestInk || mm < *loss.nearestInk) loss.nearestInk = mm;
      break;
    }
  }
  loss.shown = shown >= kShownShare * kSamples;
  // Short of it, the inner frame's own line, whose outer edge was printed.
  const double innerEdge = MmAlong(std::max(0.0, gap - sheet.strokePixels / 2.0) * inward, sheet);
  if (!loss.nearestInk || innerEdge < *loss.nearestInk) loss.nearestInk = innerEdge;
  return loss;
}

}  // namespace

LostMargins LostOuterMargins(const Quad& outer, const Quad& inner, const LostMarginsInput& sheet) {
  std::array<double, 4> least{}, most{};
  bool bounded = true;
  for (std::size_t i = 0; i < 4; ++i) {  // top, right, bottom, left
    const SideLoss loss = LossOf(outer[i], outer[(i + 1) % 4], inner[i], inner[(i + 1) % 4], sheet);
    if (loss.shown) continue;
    const Point halfStroke = (sheet.strokePixels / 2.0) * Point{1.0, 1.0};
    const double line = std::min(halfStroke.x * sheet.mmPerPixel.x, halfStroke.y * sheet.mmPerPixel.y);
    least[i] = std::max(loss.beyondRaster, line);
    if (sheet.imageableOnly && loss.beyondRaster >= line) {
      most[i] = least[i];
    } else if (loss.nearestInk) {
      most[i] = std::max(least[i], *loss.nearestInk);
    } else {
      bounded = false;
    }
  }
  LostMargins lost;
  lost.atLeast = {least[3], least[0], least[1], least[2]};
  if (bounded) lost.atMost = SideCuts{most[3], most[0], most[1], most[2]};
  return lost;
}

}  // namespace measure
