#pragma once

// Where the writer sets a test page's two lines of text, for reading them:
// each line is centred across the page and on its cap height, along the
// page's top side. The sizes and the cap height are the test page's shared
// description's; the places are the fractions of the page it puts them at.

#include "SheetGeometry.h"
#include "TestPageLayout.h"

namespace measure {

struct PageTextLine {
  double acrossWidth;  // the centre's distance from the page's left side, a fraction of its width
  double downHeight;   // from the page's top side, a fraction of its height
  double fontSize;     // points
};

// "<text> Page n", at the page's centre.
inline constexpr PageTextLine kPageLine{0.5, 0.5, varnholt::layout::kPageLineSize};
// "W x H", printed "%.2f x %.2f", a third of the height above the bottom.
inline constexpr PageTextLine kSizeLine{0.5, 2.0 / 3.0, varnholt::layout::kSizeLineSize};

inline constexpr double CapHeightMm(const PageTextLine& line) {
  return line.fontSize * varnholt::layout::kCapHeightEm / kPointsPerMm;
}

}  // namespace measure
