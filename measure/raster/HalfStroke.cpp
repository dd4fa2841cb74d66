#include "HalfStroke.h"

namespace measure {
namespace {

// A side showing at most this share of the whole stroke shows only its inner
// half (0.5): whole strokes measure 0.9 to 1.1 of each other on renders and
// scans, and the limit keeps clear of both.
constexpr double kHalfStrokeShare = 0.75;
constexpr double kLeastShare = 0.25;  // less is no half stroke but a faint or broken line

}  // namespace

std::optional<TrimPlacement> PlaceOnTheTrim(const std::array<const SideSamples*, 4>& outer,
                                            std::array<FittedSide, 4> fitted, double innerStroke) {
  if (!(innerStroke > 0.0)) return std::nullopt;
  TrimPlacement placement{};
  Point centre{};
  for (const FittedSide& side : fitted) centre = centre + 0.25 * side.point;
  bool any = false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (fitted[i].onEdge) continue;  // already placed from its inner half
    const double shown = ShownStroke(*outer[i]).value_or(0.0);
    const double share = shown / innerStroke;
    if (share < kLeastShare || share > kHalfStrokeShare) continue;
    Point outward{-fitted[i].direction.y, fitted[i].direction.x};
    if (Dot(outward, fitted[i].point - centre) < 0.0) outward = -1.0 * outward;
    fitted[i].point = fitted[i].point + (shown / 2.0) * outward;
    placement.halfStroke[i] = true;
    any = true;
  }
  if (!any) return std::nullopt;
  const auto corners = CornersOf(fitted);
  if (!corners) return std::nullopt;
  placement.corners = *corners;
  return placement;
}

}  // namespace measure
