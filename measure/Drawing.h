#pragma once

// What a front hands the finder of one sheet: the stroked four-sided outlines
// and the shown text lines, in drawing order, in the sheet's user space. The
// finder reads only these, whichever front read the sheet.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "Geometry.h"

namespace measure {

// A stroked closed subpath with four corners, in the order they were drawn.
struct Outline {
  std::array<Point, 4> corners;
  std::size_t order = 0;  // place in the sheet's drawing order, shared with TextLine
};

// Shown text on one baseline, joined from consecutive show operations.
struct TextLine {
  std::string text;  // UTF-8, at most the last kTextLineTail bytes
  Point origin;      // where its first glyph starts
  Point along;       // one em along the baseline
  Point up;          // one em up from the baseline
  std::size_t order = 0;
};

constexpr std::size_t kTextLineTail = 4096;

struct SheetDrawing {
  std::vector<Outline> outlines;
  std::vector<TextLine> lines;
  std::size_t images = 0;          // images drawn
  std::size_t operators = 0;       // operators interpreted, forms counted each time they are drawn
  std::vector<std::string> notes;  // what was skipped and why
};

}  // namespace measure
