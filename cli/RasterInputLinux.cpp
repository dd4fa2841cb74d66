/*
 * Supplies the help texts for a build that reads every listed raster format and the pages' own
 * lines.
 */
#include "RasterMeasure.h"

const char* const kRasterFormatsRead = "TIFF, PNG, JPEG, PWG or CUPS raster";

const char* const kRasterNumberingHelp =
    "A raster's test page is numbered by its code or its own \"Page n\" line (read with Tesseract, as its\n"
    "\"W x H\" line), else in the order found, sheet by sheet, top to bottom, left to right; its\n";
