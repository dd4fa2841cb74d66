#pragma once

// `framepages measure --csv`: one row per test page for a spreadsheet, read
// from the file's JSON document, so a cell holds the same value as the JSON
// member its column is named after (nested members joined with "_", such as
// inner_width for "inner": {"width"}); an empty cell where the JSON has null.

#include <iosfwd>
#include <nlohmann/json.hpp>

// The measure's own report, or --against's: each has its columns.
enum class CsvReport { Measure, Against };

// The header row.
void WriteCsvHeader(CsvReport report, std::ostream& out);

// One row for each member of the document's "pages".
void WriteCsvRows(CsvReport report, const nlohmann::ordered_json& document, std::ostream& out);
