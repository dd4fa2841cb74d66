#pragma once

// framepages measure on a raster: a RIP's TIFF, a driver's PWG or CUPS raster,
// a PNG or JPEG render. Each page of the file is a sheet; on each, the test
// pages' frames are found and located to a fraction of a pixel, and reported
// in the same terms as for a PDF: mm from the sheet's top-left corner, y down.
//
// The "… Page n" and "W x H" lines are not read (that would take OCR): the
// test pages are numbered in the order found (sheet by sheet, top to bottom,
// left to right), which is the sheet number when each sheet holds one, and
// the nominal size comes from the flags; a page's own QR code (PageCodes.h),
// where printed, gives its number and nominal frames instead. Which corner is the test page's
// top-left comes from where its text's ink lies, tested against each quarter
// turn (Orientation.h); where no turn is clearly best, a note says so and the
// corner nearest the sheet's top-left is taken.
//
// Accuracy, proven in tests/measure on renders by Ghostscript and poppler (1-bit
// to CMYK, 300 to 1200 dpi), on those turned and scaled by qpdf, on synthetic
// scans and on cups-filters' rasters: each side of both frames within half a
// device pixel of the PDF's geometry (0.36 pixel the largest seen on renders,
// 0.50 on cups-filters' rasters, where Ghostscript fills a stroke thinner than a
// pixel into whole rows), scale within 0.05 % (0.005 % seen), rotation within
// 0.01 degree (0.0003 seen). A side half cut away by the raster's edge is placed
// from its inner half, within a pixel (0.56 seen): a renderer rounds that one
// edge to whole pixels.
//
// A scan (--scan, or found by itself: a darker background along all four sides
// of the raster around one bright four-sided paper) is measured from its paper.
// The paper's sides are fitted like a frame's (profiles across the edge, the
// edge at the step's centre), its skew taken out, and every position counted
// from its top-left corner, the one a test page's top side starts from. On
// synthetic scans (renders turned 0.3 to 90.2 degrees, scaled 0.98 x 1.003,
// blurred, noisy, saved as JPEG): positions from the paper's corner within
// 0.05 mm at 600 dpi and 0.1 mm at 300 dpi (0.007 mm seen at both, 0.006 of it
// seen on the same render unscanned), the paper's skew within 0.01 degree
// (0.0006 seen), scale within 0.02 % (0.012 % seen on the frames, as on the
// render unscanned; 0.002 % on the paper) once --scanner-scale gives the
// scanner's own scale. Without it, every size and position carries that
// scale's error, 0.1 to 3 % on a flatbed, and a note says so. Where ladders
// are printed, the outer frame's distance from each edge of the paper is also
// read in their 0.5 mm ticks, which the scanner's scale cancels from: within
// 0.02 mm at 300 and 600 dpi (0.008 seen) with the scanner 2 % off, and their
// pitch gives the scanner's scale across each side (0.2 % seen at 300 dpi,
// 0.02 % at 600). The paper is found on lids from black to mid gray, turned
// any way.
//
// A frame printed over the paper's edge (borderless, no bleed) hides the edge
// there: the paper's side is then taken from the frame's inner side (half a
// stroke in, 0.09 mm seen), and that frame, one with the background, is not found.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ByteSource.h"
#include "MeasureFile.h"
#include "RasterLimits.h"
#include "Report.h"

namespace measure {

class PageTextReader;

// Whether a sheet is a scan: the paper's edge against a darker background.
enum class ScanMode { Detect, Scan, NotScan };

// How far the measure has come, for a progress line.
struct RasterProgress {
  std::size_t sheet = 0;              // from 1
  std::optional<std::size_t> sheets;  // when the format tells without reading on (a raster stream does not)
  double sheetDone = 0.0;             // of this sheet, 0 to 1
};

// A sheet reduced for viewing (as for the coarse find, about 150 dpi) with the
// frames fitted on it, handed over once the sheet is measured. The pixels are
// valid during the call only.
struct SheetOverview {
  std::size_t sheet = 0;                     // from 1
  std::uint32_t width = 0, height = 0;       // reduced pixels
  std::size_t rowBytes = 0;                  // from one row's start to the next
  const std::uint8_t* darkness = nullptr;    // 0 white to 255 full ink
  int reduction = 1;                         // raster pixels along a reduced pixel's side
  std::vector<std::array<Point, 4>> frames;  // fitted outer and inner frames and a scan's paper, corners in
                                             // raster pixels
};

struct RasterOptions {
  std::optional<std::pair<double, double>> dpi;  // overrides the file's resolution (--dpi X[,Y])
  ScanMode scan = ScanMode::Detect;              // --scan forces Scan
  // The scanner's own scale along x and y, measured from a scanned steel rule
  // (--scanner-scale X[,Y]): positions are divided by it, and scale is trusted.
  std::optional<std::pair<double, double>> scannerScale;
  RasterLimits limits;
  // The nominal values given as flags: of them, the sizes tell an inner frame
  // whose outer frame is not on the sheet, and the offsets and outer size
  // place the page from it.
  Nominal nominal;
  // Each page's own "W x H" and "Page n" lines read where no code gives its
  // values; off where the flags give the page's size, which wins over them.
  bool readPageLines = true;
  // Tesseract's model loads in tens of milliseconds: where many files are
  // measured in one process, one reader serves them all; else each run has
  // its own.
  std::shared_ptr<PageTextReader> pageTextReader;
  std::function<void(const RasterProgress&)> progress;  // called every few hundred rows
  std::function<void(const SheetOverview&)> overview;   // called after each sheet; may throw to stop
};

struct FrameFit {
  double residualMicrons = 0.0;  // root mean square distance of the edge samples from the fitted sides
  std::size_t edgeSamples = 0;   // profile centres the four sides were fitted to
  std::array<Point, 4> corners;  // raster pixels: top-left, top-right, bottom-right, bottom-left as it lies
};

struct RasterPageFit {
  FrameFit outer;
  std::optional<FrameFit> inner;
};

// A ladder (--marks ladders) read on a scan: the outer frame's distance from
// the paper's edge counted in the ladder's printed 0.5 mm ticks, a rule printed
// beside the edge, from which the scanner's scale cancels.
struct LadderReading {
  std::size_t side = 0;       // of the test page: 0 top, 1 right, 2 bottom, 3 left
  double edgeToFrame = 0.0;   // mm in ticks of 0.5 mm, from the paper's edge to the outer frame's line
  std::size_t ticksSeen = 0;  // ticks the pitch was fitted to
  double pitchScale = 0.0;    // the ticks' pitch as scanned against 0.5 mm: the scanner's scale across that side
};

// A scan's paper: its edges found against the darker background. Positions in
// the measurement are then counted from the paper's top-left corner, with the
// paper's skew taken out.
struct ScannedPaper {
  std::array<Point, 4> corners;        // mm in the raster as scanned: top-left, top-right, bottom-right, bottom-left
  double skewDegrees = 0.0;            // the paper's turn in the raster, taken out of every position
  double width = 0.0, height = 0.0;    // mm, as scanned (after --scanner-scale, when given)
  bool scaleTrusted = false;           // --scanner-scale was given; otherwise scale carries the scanner's error
  double edgeStandardMm = 0.0;         // the standard uncertainty of a corner from the edges' fit
  std::vector<LadderReading> ladders;  // those printed and read along the first test page's sides
};

struct RasterSheetInfo {
  std::uint32_t width = 0, height = 0;                // pixels
  double dpiX = 0.0, dpiY = 0.0;                      // the resolution used
  std::string resolutionSource;                       // the file's field, or "--dpi"
  std::string description;                            // "1-bit CCITT G4 TIFF"
  std::optional<std::pair<double, double>> placedAt;  // mm from the sheet's top-left to the raster's, when a
                                                      // CUPS raster covers only the imageable area
  std::optional<ScannedPaper> paper;                  // the sheet is a scan
};

struct RasterMeasurement {
  Measurement measurement;              // as for a PDF: what the report and the verdict read
  std::vector<RasterSheetInfo> sheets;  // one for each of measurement.sheets
  std::vector<RasterPageFit> fits;      // one for each of measurement.pages
};

// A reader of the pages' own lines, to share in RasterOptions::pageTextReader.
std::shared_ptr<PageTextReader> MakePageTextReader();

// Throws UnreadableFile, its message naming what failed and why.
RasterMeasurement MeasureRasterFile(const std::string& path, const RasterOptions& options);
RasterMeasurement MeasureRasterBytes(const std::shared_ptr<const ByteSource>& bytes, const RasterOptions& options);

}  // namespace measure
