#include "FrameAtPaperEdge.h"

#include <algorithm>
#include <cmath>

#include "FitSides.h"

namespace measure {
namespace {

// Beyond the fits' own error (a tenth of a pixel or so); a page moved further
// than its line is wide has that line off the paper, or on it clear of the edge.
constexpr double kSamePlacePixels = 1.0;

Point Outward(Point along) {
  const double length = Length(along);
  return length > 0.0 ? (1.0 / length) * Point{along.y, -along.x} : Point{};
}

}  // namespace

bool SidesAtPaperEdge::Any() const {
  return std::any_of(paperSide.begin(), paperSide.end(), [](const auto& side) { return side.has_value(); });
}

bool SidesAtPaperEdge::All() const {
  return std::all_of(paperSide.begin(), paperSide.end(), [](const auto& side) { return side.has_value(); });
}

Quad MovedOutward(const Quad& quad, const std::array<double, 4>& by) {
  std::array<FittedSide, 4> sides{};
  for (std::size_t i = 0; i < 4; ++i) {
    const Point along = quad[(i + 1) % 4] - quad[i];
    const double length = Length(along);
    if (!(length > 0.0)) return quad;
    sides[i].direction = (1.0 / length) * along;
    sides[i].point = quad[i] + by[i] * Outward(along);
  }
  return CornersOf(sides).value_or(quad);  // corner i where sides i - 1 and i cross
}

Quad LabelledLike(const Quad& quad, const Quad& like) {
  Quad labelled{};
  for (std::size_t i = 0; i < 4; ++i) {
    std::size_t nearest = 0;
    for (std::size_t j = 1; j < 4; ++j) {
      if (Length(quad[j] - like[i]) < Length(quad[nearest] - like[i])) nearest = j;
    }
    labelled[i] = quad[nearest];
  }
  return labelled;
}

SidesAtPaperEdge FindSidesAtPaperEdge(const Quad& paper, const Quad& placed, double strokePixels) {
  SidesAtPaperEdge found;
  if (!(strokePixels > 0.0)) return found;
  for (std::size_t s = 0; s < 4; ++s) {
    const Point a = placed[s], b = placed[(s + 1) % 4];
    for (std::size_t i = 0; i < 4; ++i) {
      const Point along = paper[(i + 1) % 4] - paper[i];
      const double length = Length(along);
      if (!(length > 0.0)) continue;
      const Point start = paper[i] + (strokePixels / 2.0) * Outward(along);
      const auto off = [&](Point p) { return std::abs(Cross((1.0 / length) * along, p - start)); };
      // Along the side, not merely on its line: both ends near its span.
      const auto within = [&](Point p) {
        const double t = Dot(p - paper[i], along) / (length * length);
        return t > -0.05 && t < 1.05;
      };
      if (off(a) <= kSamePlacePixels && off(b) <= kSamePlacePixels && within(a) && within(b)) {
        found.paperSide[s] = i;
        break;
      }
    }
  }
  return found;
}

}  // namespace measure
