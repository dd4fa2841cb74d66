#pragma once

#include "PageTree.h"
#include "SheetGeometry.h"

namespace measure {

// Reads the page dictionary's boxes, /Rotate and /UserUnit as the PDF reference
// defines them: /MediaBox, /CropBox and /Rotate inherited through the page tree;
// CropBox defaults to MediaBox, BleedBox, TrimBox and ArtBox to CropBox; each is
// cut to the MediaBox. `inherited` holds what the page tree above it gives.
class BoxReader;
SheetGeometry ReadSheetGeometry(const PdfObject& page, const InheritedAttributes& inherited, BoxReader& boxes);

// Reads a box array, keeping the last one read with its object: the sheets
// under one /Pages node share its /MediaBox, and four numbers read through libqpdf
// cost more than the rest of a sheet's geometry. Boxes are never changed while read.
class BoxReader {
 public:
  // False unless `array` holds four finite numbers; `box` gets them in order.
  bool Read(const PdfObject& array, Box& box);

 private:
  PdfObject last_;
  bool lastRead_ = false;
  Box lastBox_{};
};

}  // namespace measure
