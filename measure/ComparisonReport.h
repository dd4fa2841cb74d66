#pragma once

// Writes a Comparison as a table for people or as one JSON document for
// scripts, in the measure report's units and conventions.

#include <iosfwd>
#include <string>

#include "Comparison.h"

namespace measure {

struct ComparedFiles {
  std::string original, processed;  // as named on the command line
  const Measurement& originalMeasurement;
  const Measurement& processedMeasurement;
  double tolerance = 0.05;
};

void WriteComparisonTable(const Comparison& comparison, const ComparedFiles& files, std::ostream& out);

// One JSON document: schema, file, against, units, tolerance, matches, pages
// (one object per test page of the processed file that was paired),
// missing_pages, extra_pages, repeated_pages.
void WriteComparisonJson(const Comparison& comparison, const ComparedFiles& files, std::ostream& out);

// "page 3", "pages 3, 4 and 7".
std::string PageList(const std::vector<long long>& numbers);

}  // namespace measure
