#pragma once

#include "PageTree.h"
#include "QpdfIncludes.h"
#include "SheetGeometry.h"

namespace measure {

// Reads the page dictionary's boxes, /Rotate and /UserUnit as the PDF reference
// defines them: /MediaBox, /CropBox and /Rotate inherited through the page tree;
// CropBox defaults to MediaBox, BleedBox, TrimBox and ArtBox to CropBox; each is
// cut to the MediaBox. `inherited` holds what the page tree above it gives.
SheetGeometry ReadSheetGeometry(QPDFObjectHandle page, const InheritedAttributes& inherited);

}  // namespace measure
