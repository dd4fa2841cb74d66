#pragma once

// Interprets one sheet's content the way a viewer places it: q/Q, cm, paths,
// text positioning, Form XObjects with their /Matrix and resources. It keeps
// what can belong to a test page: the closed four-sided outlines that are
// stroked and the text lines that are shown, all in the sheet's default user
// space (points, before /Rotate and /UserUnit). The operators are dispatched
// here; paths are gathered by PathCollector, text by TextLineJoiner.

#include "Drawing.h"
#include "FontText.h"
#include "Limits.h"
#include "OptionalContent.h"
#include "PdfObject.h"
#include "QpdfIncludes.h"
#include "ReadingCost.h"

namespace measure {

// What the sheets of one file share while it is read.
struct FileReading {
  FileReading() = default;
  explicit FileReading(PdfDocument& pdf) : optionalContent(pdf) {}

  FileCost cost;
  FontCache fonts;
  OptionalContent optionalContent;
};

// `page` is a page dictionary, `resources` its own or inherited /Resources
// (null where it has none). Throws ContentRefused.
SheetDrawing InterpretSheet(const PdfObject& page, const PdfObject& resources, const Limits& limits, FileReading& file);
// A sheet read on its own, as if it were a file's only one.
SheetDrawing InterpretSheet(QPDFObjectHandle page, const Limits& limits);

}  // namespace measure
