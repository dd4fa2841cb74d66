/*
 * Runs the raster measurement for the command line: the request becomes RasterOptions, hooks carry
 * progress and overlays out while the file is measured, and the result is paired with its report
 * additions. An empty progress callback or a request without an overlay leaves that hook unset.
 */
#include "RasterMeasure.h"

#include <iostream>
#include <memory>

#include "MeasureRaster.h"
#include "ProgressLine.h"
#include "RasterOverlay.h"
#include "RasterReport.h"

std::string OverlayPictureOf(const std::string& overlay, std::size_t sheet) {
  return measure::OverlayPathOf(overlay, sheet);
}

SheetProgressCallback TerminalProgress(std::ostream& err) {
  if (&err != &std::cerr || !StandardErrorIsTerminal()) return {};
  // ProgressLine cannot be copied, so copies of the callback share this one, which is wiped at the
  // latest when the last copy goes.
  auto line = std::make_shared<ProgressLine>(err, true);
  return [line](const SheetProgress& at) {
    // Sheet 0 is no sheet but the signal to wipe the line.
    if (at.sheet == 0) {
      line->Clear();
    } else {
      line->Show(at.sheet, at.sheets, at.sheetDone);
    }
  };
}

Measured MeasureRaster(const MeasureRequest& request, const std::string& file, const SheetProgressCallback& progress) {
  measure::RasterOptions options;
  options.dpi = request.dpi;
  // The scanner's scale is a scan's: given, it makes the raster one, as --scan does, rather than be ignored
  // on a raster the edge search does not take for a scan.
  options.scan = request.scan || request.scannerScale ? measure::ScanMode::Scan : measure::ScanMode::Detect;
  options.scannerScale = request.scannerScale;
  options.nominal = request.nominal;
  // Page lines are skipped only when both nominal sides are given; with a width alone they are
  // still read.
  options.readPageLines = !(request.nominal.outerWidth && request.nominal.outerHeight);
  if (progress) {
    options.progress = [&progress](const measure::RasterProgress& at) {
      progress(SheetProgress{at.sheet, at.sheets, at.sheetDone});
    };
  }
  if (request.overlay) {
    options.overview = [&request](const measure::SheetOverview& overview) {
      const std::string path = measure::OverlayPathOf(*request.overlay, overview.sheet);
      try {
        measure::WriteOverlay(overview, path);
      } catch (const measure::PictureNotWritten& failure) {
        // Adds the path to the reason, so the caller can name the picture that failed.
        throw OverlayNotWritten{path, failure.what()};
      }
    };
  }
  const measure::RasterMeasurement raster = measure::MeasureRasterFile(file, options);
  return {raster.measurement, RasterAdditions(raster)};
}
