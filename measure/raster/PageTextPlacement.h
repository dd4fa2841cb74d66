#pragma once

// Where the writer puts a test page's two text lines, as the raster front
// needs it to tell which way up a page stands and which frame is which, and
// to read them: taken from the test page's own description, the one the
// writer draws from. Each line is centred across the page and on its cap
// height, along the page's top side.

#include <optional>

#include "SheetGeometry.h"
#include "TestPageLayout.h"

namespace measure {

struct TextBlock {
  double top = 0.0, bottom = 0.0;  // mm down from the outer frame's top side, the ink's extent
  double left = 0.0, right = 0.0;  // mm from its left side; the page line's width is not known: 0 and the width
};

namespace detail {

inline varnholt::layout::PageDescription Described(double width, double height) {
  // The frames' inner values and the text do not move the two lines: only the page's size does.
  return varnholt::layout::DescribePage({width, height, 0.0, 0.0, 0.0, 0.0, 0.1}, "", 1);
}

inline TextBlock BlockOf(const varnholt::layout::TextLineBand& line, double pageWidth) {
  TextBlock block{line.ink.top, line.ink.bottom, 0.0, pageWidth};
  if (line.width) {
    block.left = line.centreX - *line.width / 2.0;
    block.right = line.centreX + *line.width / 2.0;
  }
  return block;
}

}  // namespace detail

inline TextBlock PageLineBlock(double width, double height) {
  return detail::BlockOf(detail::Described(width, height).lines.at(0), width);
}

inline TextBlock SizeLineBlock(double width, double height) {
  return detail::BlockOf(detail::Described(width, height).lines.at(1), width);
}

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
