#pragma once

// `framepages measure FILE...`: reads PDFs or rasters (a RIP's, a driver's, a
// scan) back and reports, file by file, where each test page's frames landed,
// as a table, JSON, JSON Lines or CSV, with an exit status for a nominal
// check, the worst of the files'; or, --against the original, how each test
// page differs from where it was in the original.

#include <CLI/App.hpp>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FrontToBack.h"
#include "Report.h"

struct MeasureRequest {
  std::vector<std::string> files;  // "-" is standard input
  bool json = false, jsonLines = false, csv = false;
  measure::Nominal nominal;
  std::string against;  // the original PDF, or empty
  // For rasters only.
  std::optional<std::pair<double, double>> dpi, scannerScale;
  bool scan = false;
  std::string overlay;                     // a PNG path, or empty
  std::optional<measure::Binding> duplex;  // report fronts against their backs
};

// --scanner-scale outside this range is refused: flatbeds err by 0.1 to 3 %,
// so a value further off is a slip (97 for 0.97) rather than a measurement.
inline constexpr double kLowestScannerScale = 0.95, kHighestScannerScale = 1.05;

// Adds the subcommand to `app`; its options write into `request`.
CLI::App* AddMeasureCommand(CLI::App& app, MeasureRequest& request);

constexpr int kMeasureMatches = 0;
constexpr int kMeasureDiffers = 1;
constexpr int kMeasureCannotMeasure = 2;

// Measures the files; the report goes to `out`, each failure as one line to `err`.
int RunMeasureCommand(const MeasureRequest& request, std::ostream& out, std::ostream& err);
