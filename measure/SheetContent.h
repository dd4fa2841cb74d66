#pragma once

// Interprets one sheet's content the way a viewer places it: q/Q, cm, paths,
// text positioning, Form XObjects with their /Matrix and resources. It keeps
// what can belong to a test page: the closed four-sided outlines that are
// stroked and the text lines that are shown, all in the sheet's default user
// space (points, before /Rotate and /UserUnit).

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "FontText.h"
#include "Geometry.h"
#include "Limits.h"
#include "OptionalContent.h"
#include "QpdfIncludes.h"
#include "ReadingCost.h"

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
  std::size_t images = 0;     // image XObjects and inline images drawn
  std::size_t operators = 0;  // operators interpreted, forms counted each time they are drawn
  std::vector<std::string> notes;  // what was skipped and why
};

// What the sheets of one file share while it is read.
struct FileReading {
  FileReading() = default;
  explicit FileReading(QPDF& pdf) : optionalContent(pdf) {}

  FileCost cost;
  FontCache fonts;
  OptionalContent optionalContent;
};

// `page` is a page dictionary. Throws ContentRefused.
SheetDrawing InterpretSheet(QPDFObjectHandle page, const Limits& limits, FileReading& file);
// A sheet read on its own, as if it were a file's only one.
SheetDrawing InterpretSheet(QPDFObjectHandle page, const Limits& limits);

}  // namespace measure
