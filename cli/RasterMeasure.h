#pragma once

// The raster front as framepages measure runs it: progress on a terminal, the
// overlay pictures, and what a raster adds to the report.

#include <iosfwd>
#include <string>

#include "MeasureCommand.h"
#include "Measurement.h"
#include "Report.h"

// An overlay picture that could not be written stops the measure.
struct OverlayNotWritten {
  std::string path, why;
};

struct Measured {
  measure::Measurement measurement;
  measure::ReportAdditions additions;
};

// The rasters this build reads, as the help names them ("TIFF, PNG, JPEG, PWG
// or CUPS raster"), and the help's lines on how a raster's pages are numbered,
// which say whether their own lines are read: Windows has neither libcups
// nor Tesseract (RasterInputWindows.cpp).
extern const char* const kRasterFormatsRead;
extern const char* const kRasterNumberingHelp;

// Throws measure::UnreadableFile for a raster that cannot be read, and
// OverlayNotWritten.
Measured MeasureRaster(const MeasureRequest& request, const std::string& file, std::ostream& err);
