#pragma once

// `framepages measure FILE.pdf`: reads a PDF back and reports where each test
// page's frames landed, as a table or as JSON, with an exit status for a
// nominal check.

#include <CLI/App.hpp>
#include <iosfwd>
#include <optional>
#include <string>

#include "Report.h"

struct MeasureRequest {
  std::string file;
  bool json = false;
  measure::Nominal nominal;
};

// Adds the subcommand to `app`; its options write into `request`.
CLI::App* AddMeasureCommand(CLI::App& app, MeasureRequest& request);

constexpr int kMeasureMatches = 0;
constexpr int kMeasureDiffers = 1;
constexpr int kMeasureCannotMeasure = 2;

// Measures the file; the report goes to `out`, each failure as one line to `err`.
int RunMeasureCommand(const MeasureRequest& request, std::ostream& out, std::ostream& err);
