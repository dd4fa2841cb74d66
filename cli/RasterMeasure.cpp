#include "RasterMeasure.h"

#include <iostream>

#include "MeasureRaster.h"
#include "ProgressLine.h"
#include "RasterOverlay.h"
#include "RasterReport.h"

Measured MeasureRaster(const MeasureRequest& request, const std::string& file, std::ostream& err) {
  ProgressLine progress(err, &err == &std::cerr && StandardErrorIsTerminal());
  measure::RasterOptions options;
  options.dpi = request.dpi;
  options.scan = request.scan ? measure::ScanMode::Scan : measure::ScanMode::Detect;
  options.scannerScale = request.scannerScale;
  options.nominal = request.nominal;
  options.readPageLines = !(request.nominal.outerWidth && request.nominal.outerHeight);
  options.progress = [&progress](const measure::RasterProgress& at) {
    progress.Show(at.sheet, at.sheets, at.sheetDone);
  };
  if (!request.overlay.empty()) {
    options.overview = [&request](const measure::SheetOverview& overview) {
      const std::string path = measure::OverlayPathOf(request.overlay, overview.sheet);
      try {
        measure::WriteOverlay(overview, path);
      } catch (const measure::PictureNotWritten& failure) {
        throw OverlayNotWritten{path, failure.what()};
      }
    };
  }
  const measure::RasterMeasurement raster = measure::MeasureRasterFile(file, options);
  return {raster.measurement, RasterAdditions(raster)};
}
