#pragma once

// What the raster front adds to the shared report: each sheet's resolution
// and where it came from, the raster's description, its placement on the
// sheet, the scanned paper; each frame's fit residual and edge samples.

#include "MeasureRaster.h"
#include "Report.h"

measure::ReportAdditions RasterAdditions(const measure::RasterMeasurement& raster);

// Why a scan's scale is not trusted, and what to do about it.
inline constexpr const char* kScannerScaleCaveat =
    "scale carries the scanner's own error (0.1 to 3 % on flatbeds): give --scanner-scale X[,Y], measured from a "
    "scanned steel rule, to trust it";
