#include "RasterMeasure.h"

// libcups is not built for Windows: PWG and CUPS raster are refused there.
const char* const kRasterFormatsRead = "TIFF, PNG or JPEG";

// Nor is Tesseract: a page's own lines are not read, and the help says so.
const char* const kRasterNumberingHelp =
    "A raster's test page is numbered by its code, else in the order found, sheet by sheet, top to\n"
    "bottom, left to right (its own \"Page n\" and \"W x H\" lines are not read on Windows); its\n";
