#pragma once

// The raster front as framepages measure runs it: progress on a terminal, the
// overlay pictures, and what a raster adds to the report.

#include <cstddef>
#include <iosfwd>
#include <string>

#include "MeasureRun.h"

// An overlay picture that could not be written stops the measure.
struct OverlayNotWritten {
  std::string path, why;
};

// The rasters this build reads, as the help names them ("TIFF, PNG, JPEG, PWG
// or CUPS raster"), and the help's lines on how a raster's pages are numbered,
// which say whether their own lines are read: Windows has neither libcups
// nor Tesseract (RasterInputWindows.cpp).
extern const char* const kRasterFormatsRead;
extern const char* const kRasterNumberingHelp;

// Where --overlay `overlay` puts sheet `sheet`'s picture (out.png, out-2.png...).
std::string OverlayPictureOf(const std::string& overlay, std::size_t sheet);

// "measuring sheet n of N" on `err` where it is the terminal, else nothing.
SheetProgressCallback TerminalProgress(std::ostream& err);

// Throws measure::UnreadableFile for a raster that cannot be read, and
// OverlayNotWritten.
Measured MeasureRaster(const MeasureRequest& request, const std::string& file, const SheetProgressCallback& progress);
