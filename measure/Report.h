#pragma once

// Judges each test page found against the nominal values and writes the
// result as a table for people or as one JSON document for scripts.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Difference.h"
#include "MeasureFile.h"

namespace measure {

// What the test pages should show, in mm; an empty value is not checked
// (the outer size then comes from each page's own "W x H" line).
struct Nominal {
  std::optional<double> outerWidth, outerHeight, innerWidth, innerHeight, offsetX, offsetY;
  double tolerance = 0.05;
};

struct Verdict {
  std::optional<double> nominalWidth, nominalHeight, scaleX, scaleY;
  std::vector<Difference> differences;  // only those beyond the tolerance
  bool missingInner = false;            // inner values were asked for and no inner frame was found
  bool Matches() const { return differences.empty() && !missingInner; }
};

Verdict Judge(const TestPage& page, const Nominal& nominal);

// True when every sheet was read whole and every test page found matches.
bool AllMatch(const Measurement& measurement, const Nominal& nominal);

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
};

void WriteTable(const Measurement& measurement, const Nominal& nominal, const std::string& file, std::ostream& out,
                const ReportAdditions& additions = {});

// One JSON document: schema, file, units, tolerance, matches, pages (one object
// per test page found), sheets (boxes, /Rotate, notes, refusals), not_read
// (where reading stopped early, and why).
constexpr int kJsonSchema = 1;
void WriteJson(const Measurement& measurement, const Nominal& nominal, const std::string& file, std::ostream& out,
               const ReportAdditions& additions = {});

}  // namespace measure
