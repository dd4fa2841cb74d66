#pragma once

// The raster front as framepages measure runs it: the overlay pictures, and
// what a raster adds to the report. The Windows build has no raster front (its
// libraries are not built for it) and refuses a raster with a line that says so.

#include <cstddef>
#include <iosfwd>
#include <string>

#include "MeasureRun.h"

// An overlay picture that could not be written stops the measure.
struct OverlayNotWritten {
  std::string path, why;
};

// Whether this build reads rasters; where it does not, the raster-only flags
// are left out of --help (and still parsed, so a raster gets its refusal).
extern const bool kRasterInputBuilt;

// Where --overlay `overlay` puts sheet `sheet`'s picture (out.png, out-2.png...);
// empty where no raster is read.
std::string OverlayPictureOf(const std::string& overlay, std::size_t sheet);

// "measuring sheet n of N" on `err` where it is the terminal, else nothing.
SheetProgressCallback TerminalProgress(std::ostream& err);

// Throws measure::UnreadableFile for a raster that cannot be read, and
// OverlayNotWritten.
Measured MeasureRaster(const MeasureRequest& request, const std::string& file, const SheetProgressCallback& progress);
