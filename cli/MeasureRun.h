#pragma once

// One file measured as `framepages measure` measures it, for the command line
// and for the window's Measure dialog alike: the request and its checks, the
// measure itself (in this process, with progress for a raster), the report
// written as the command prints it, and the lines it says on its error stream.

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Comparison.h"
#include "FrontToBack.h"
#include "Measurement.h"
#include "Report.h"

struct MeasureRequest {
  std::vector<std::string> files;  // "-" is standard input
  bool json = false, jsonLines = false, csv = false;
  measure::Nominal nominal;
  std::string against;  // the original PDF, or empty
  // For rasters only.
  std::optional<std::pair<double, double>> dpi, scannerScale;
  bool scan = false;
  std::optional<std::string> overlay;      // a PNG path, when --overlay is given (even as "")
  std::optional<measure::Binding> duplex;  // report fronts against their backs
};

// The default of --tolerance, as --help shows it.
inline constexpr const char* kDefaultToleranceText = "0.05";

constexpr int kMeasureMatches = 0;
constexpr int kMeasureDiffers = 1;
constexpr int kMeasureCannotMeasure = 2;

// The checks of the measure's values, each the empty string when `text` passes
// and else what is wrong with it, in the words the command line uses.
// A length in millimetres (--tolerance, --outer-width...).
std::string MillimetresProblem(const std::string& text, bool mayBeNegative);
// "X" or "X,Y", each within [lowest, highest] (--dpi, --scanner-scale).
std::string NumberPairProblem(const std::string& text, double lowest, double highest, const std::string& example);
std::string DpiProblem(const std::string& text);
std::string ScannerScaleProblem(const std::string& text);
// long or short (--duplex).
std::string BindingProblem(const std::string& text);

// A file as the fronts read it and as the report names it: standard input is
// read from a copy and named "-".
struct MeasureInput {
  std::string path, shown;
};

// Where a measure has come, for a progress line (a PDF's: its sheet alone). Once the measure
// has ended, however it ended, a last call with sheet 0 says so.
struct SheetProgress {
  std::size_t sheet = 0;              // from 1
  std::optional<std::size_t> sheets;  // when the format tells
  double sheetDone = 0.0;             // of this sheet, 0 to 1
};
using SheetProgressCallback = std::function<void(const SheetProgress&)>;

// A measure and what its front adds to the report.
struct Measured {
  measure::Measurement measurement;
  measure::ReportAdditions additions;
};

// One file measured: what the report is written from, and its exit status.
struct FileMeasure {
  int status = kMeasureCannotMeasure;
  bool reported = false;  // there is a report to write
  bool raster = false;
  std::string file;   // as the report names it
  Measured measured;  // the file's
  Measured original;  // with --against: the original's
  std::optional<measure::Comparison> comparison;
};

// Measures `input` as the request asks, saying on `err`, line by line, what was
// refused or not read before the report. `progress`, when given, hears from a
// raster's measure every few hundred rows, and from a PDF's at each sheet.
FileMeasure MeasureInputFile(const MeasureRequest& request, const MeasureInput& input, std::ostream& err,
                             const SheetProgressCallback& progress = {});

// The report of a measure that has one: the JSON document or the table,
// exactly as framepages measure prints it for the file.
void WriteFileReport(const MeasureRequest& request, const FileMeasure& measured, bool json, std::ostream& out);

// What the command says on `err` after the report: test pages not judged,
// pages the original and the file do not share.
void SayAfterReport(const MeasureRequest& request, const FileMeasure& measured, std::ostream& err);

// Whether `file` is read as a raster (a regular file whose content is one).
bool IsRasterInput(const std::string& file);
