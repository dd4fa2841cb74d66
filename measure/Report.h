#pragma once

// Writes the measure's result as a table for people or as one JSON document
// for scripts. The verdict each page gets is the judge's (Verdict.h).

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Measurement.h"
#include "Verdict.h"

namespace measure {

// What a front of the measure knows beyond the shared report (a raster's
// resolution, a fit's residual), in its own words: members added to each
// sheet's and each test page's JSON object, lines under each sheet of the
// table, and a table of its own after the test pages'. Empty adds nothing.
// The members' keys are new ones: they follow the shared members as given.
struct ReportAdditions {
  std::vector<nlohmann::ordered_json> sheetMembers;  // one object a sheet, in order, or none
  std::vector<nlohmann::ordered_json> pageMembers;   // one object a test page, in order, or none
  std::vector<std::vector<std::string>> sheetLines;  // one list a sheet, in order, or none
  std::string pageTable;                             // whole lines
  bool matches = true;                               // false: a check of the front's own failed
  bool raster = false;  // the sheets are rasters: no PDF boxes, /Rotate or /UserUnit to report
};

// The table fits 100 columns: longer lines are wrapped.
constexpr std::size_t kTableColumns = 100;

void WriteTable(const Measurement& measurement, const Nominal& nominal, const std::string& file, std::ostream& out,
                const ReportAdditions& additions = {});

// One JSON document: schema, file, units, tolerance, matches, verdict, pages
// (one object per test page found), sheets (boxes, /Rotate, notes, refusals),
// not_read (where reading stopped early, and why).
constexpr int kJsonSchema = 1;
void WriteJson(const Measurement& measurement, const Nominal& nominal, const std::string& file, std::ostream& out,
               const ReportAdditions& additions = {});

// The file's verdict with the front's own checks: a failed one makes it differ.
VerdictState ReportedVerdict(const Measurement& measurement, const Nominal& nominal, const ReportAdditions& additions);

// Why a page is not judged, and what to give so that it can be: one line.
std::string NotJudgedReason(const Verdict& verdict, double tolerance);

}  // namespace measure
