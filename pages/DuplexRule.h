#pragma once

// The duplex rule, the one place both the writer and the measure take it
// from. Page 2k is the back of page 2k - 1: the sheet is turned about its
// binding edge, so the back's places are mirrored across the axis parallel to
// that edge. The long edge is the page's longer side, as written: on a
// portrait page long-edge binding mirrors left to right, short-edge top to
// bottom; on a landscape page the other way round. A square page counts as
// portrait. Sides are compared exactly, as written: a 200.3 x 200 mm page is
// landscape, whatever a measured sheet's rounding would make of it.

#include <optional>
#include <string_view>

namespace varnholt::layout {

enum class Binding { LongEdge, ShortEdge };

// "long" or "short", any case.
std::optional<Binding> ParseBinding(std::string_view name);

// Whether a back of a width x height page (its own upright sides, as
// written) is mirrored left to right; else it is mirrored top to bottom.
bool MirrorsLeftRight(Binding binding, double width, double height);

}  // namespace varnholt::layout
