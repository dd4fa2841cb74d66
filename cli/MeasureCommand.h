#pragma once

// `framepages measure FILE...`: reads PDFs or rasters (a RIP's, a driver's, a
// scan) back and reports, file by file, where each test page's frames landed,
// as a table, JSON, JSON Lines or CSV, with an exit status for a nominal
// check, the worst of the files'; or, --against the original, how each test
// page differs from where it was in the original.

#include <CLI/App.hpp>
#include <iosfwd>

#include "MeasureRun.h"

// Adds the subcommand to `app`; its options write into `request`.
CLI::App* AddMeasureCommand(CLI::App& app, MeasureRequest& request);

// Measures the files; the report goes to `out`, each failure as one line to `err`.
int RunMeasureCommand(const MeasureRequest& request, std::ostream& out, std::ostream& err);
