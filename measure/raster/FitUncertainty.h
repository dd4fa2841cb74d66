#pragma once

// How well a fitted frame's figures are known, as an expanded (about 95 %)
// half-width: each side's offset from its residuals over an effective sample
// count (profiles closer than the stroke or the blur are not independent), a
// renderer's quantisation (a bilevel edge is known to half a pixel, a uniform
// bound), and on a scan the paper's own edges and the scanner's scale.

#include <array>
#include <optional>

#include "FindTestPages.h"
#include "FitSides.h"
#include "MeasureRaster.h"

namespace measure {

struct SideKnowledge {
  FittedSide side;
  bool twoLevels = false;  // its band holds only two grey levels: a bilevel render
};

struct FrameKnowledge {
  std::array<SideKnowledge, 4> outer;  // top, right, bottom, left of the test page as fitted
  std::optional<std::array<SideKnowledge, 4>> inner;
  double strokePixels = 0.0;
};

FigureUncertainty UncertaintyOf(const FrameKnowledge& frame, const TestPage& page, const RasterSheetInfo& info);

}  // namespace measure
