#pragma once

// Where the writer (pages/WriteFramePages.cpp) sets a test page's two lines of
// text, all in this one place until pages/ shares its own description: each
// line is centred across the page and on its cap height, along the page's top side.

#include "SheetGeometry.h"

namespace measure {

struct PageTextLine {
  double acrossWidth;  // the centre's distance from the page's left side, a fraction of its width
  double downHeight;   // from the page's top side, a fraction of its height
  double fontSize;     // points
};

// "<text> Page n", at the page's centre.
inline constexpr PageTextLine kPageLine{0.5, 0.5, 40.0};
// "W x H", printed "%.2f x %.2f", a third of the height above the bottom.
inline constexpr PageTextLine kSizeLine{0.5, 2.0 / 3.0, 20.0};

// Cap height in ems that the writer's PDF_fit_textline centres a line on
// (Helvetica-Bold's capitals, as pdf/include/pdflib.h says).
inline constexpr double kCapHeightEm = 0.729;

inline constexpr double CapHeightMm(const PageTextLine& line) { return line.fontSize * kCapHeightEm / kPointsPerMm; }

}  // namespace measure
