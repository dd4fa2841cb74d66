// The CSV rows made from a measure's JSON document: cells as the JSON holds
// them, quoted where RFC 4180 needs it, empty for null or a missing parent,
// and no text that a spreadsheet would run as a formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MeasureCsv.h"

namespace {

using nlohmann::ordered_json;

// Calls WriteCsvHeader and WriteCsvRows on small JSON documents built in memory and takes the text
// they write apart again. RowOf pairs the names from Columns with the cells from Cells, so a value
// can be looked up by its column's name. The parameterised cases pass one page each through RowOf,
// while the tests of several pages, of the Against report and of documents without pages call the
// writer themselves. Each call writes to a stream of its own, so no test depends on another.
std::string Header() {
  std::ostringstream out;
  WriteCsvHeader(CsvReport::Measure, out);
  return out.str();
}

// The header's column names, in order.
std::vector<std::string> Columns() {
  std::vector<std::string> names;
  // The line end is cut off first, or it would stay on the last name. A plain split at commas is
  // enough as long as no column name is quoted or holds a comma.
  std::istringstream line(Header().substr(0, Header().find("\r\n")));
  for (std::string name; std::getline(line, name, ',');) names.push_back(name);
  return names;
}

// Splits one CSV line as RFC 4180 reads it.
std::vector<std::string> Cells(const std::string& line) {
  // Starting with one empty cell keeps empty fields: "a," gives "a" and "", and an empty line
  // gives one empty cell.
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    // Must come before the branch for a single quote. In "a ""b""" each doubled quote adds one
    // quote and skips its twin, and the last quote closes the cell, leaving a "b". Outside quotes
    // a pair is no escape, so "" opens and closes an empty cell.
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// The one row the page gives, as {column: cell}.
std::map<std::string, std::string> RowOf(const ordered_json& page, const std::string& file = "a.pdf") {
  const ordered_json document{{"file", file}, {"pages", ordered_json::array({page})}};
  std::ostringstream out;
  WriteCsvRows(CsvReport::Measure, document, out);
  const std::string text = out.str();
  // A text shorter than two characters is compared whole, because the subtraction would wrap
  // around and substr would throw.
  EXPECT_EQ(text.size() >= 2 ? text.substr(text.size() - 2) : text, "\r\n");
  const std::vector<std::string> cells = Cells(text.substr(0, text.size() - 2));
  const std::vector<std::string> columns = Columns();
  // ASSERT_EQ needs a function returning void, so the check here goes on after a mismatch and the
  // loop below stops at the shorter list.
  EXPECT_EQ(cells.size(), columns.size()) << text;
  std::map<std::string, std::string> row;
  for (std::size_t i = 0; i < std::min(cells.size(), columns.size()); ++i) row[columns[i]] = cells[i];
  return row;
}

TEST(MeasureCsv, HeaderLeadsWithTheFileAndThePagesPlace) {
  const std::vector<std::string> columns = Columns();
  // Ten columns are compared by position and "verdict" is looked for anywhere, so there must be at
  // least eleven. Stopping here also keeps begin() + 10 within the vector.
  ASSERT_GE(columns.size(), 11u);
  EXPECT_EQ(std::vector<std::string>(columns.begin(), columns.begin() + 10),
            (std::vector<std::string>{"file", "sheet", "page", "x", "y", "width", "height", "scale_x", "scale_y",
                                      "rotation"}));
  EXPECT_NE(std::find(columns.begin(), columns.end(), "verdict"), columns.end());
  EXPECT_EQ(Header().substr(Header().size() - 2), "\r\n");
}

struct CellCase {
  const char* name;
  ordered_json page;
  std::string column, cell;
  std::string file = "a.pdf";
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's bytes.
void PrintTo(const CellCase& c, std::ostream* out) { *out << c.name; }

class CsvCells : public testing::TestWithParam<CellCase> {};

TEST_P(CsvCells, HoldTheJsonsValue) {
  // The cell is compared after Cells has undone the quoting, so a case states the text a CSV
  // reader would get. A leading apostrophe is part of that text and stays.
  EXPECT_EQ(RowOf(GetParam().page, GetParam().file)[GetParam().column], GetParam().cell);
}

// Text starting with =, +, @ or - gains an apostrophe, but the number -90.0 and the lone file name
// "-" do not. The case names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, CsvCells,
    testing::Values(CellCase{"Number", {{"x", 12.5}}, "x", "12.5"},
                    CellCase{"NumberAsJsonWritesIt", {{"width", 230.0}}, "width", "230.0"},
                    CellCase{"NegativeNumberStaysANumber", {{"rotation", -90.0}}, "rotation", "-90.0"},
                    CellCase{"Integer", {{"page", 7}}, "page", "7"},
                    CellCase{"Boolean", {{"mirrored", true}}, "mirrored", "true"},
                    CellCase{"NullIsEmpty", {{"x", nullptr}}, "x", ""},
                    CellCase{"MissingIsEmpty", ordered_json::object(), "scale_x", ""},
                    CellCase{"Nested", {{"inner", {{"width", 210.0}}}}, "inner_width", "210.0"},
                    CellCase{"NestedUnderNullIsEmpty", {{"inner", nullptr}}, "inner_width", ""},
                    CellCase{"TextWithCommaAndQuote",
                             {{"diagnosis", {{"text", "printed at 99 %, \"fitted\""}}}},
                             "diagnosis_text",
                             "printed at 99 %, \"fitted\""},
                    CellCase{"TextWithLineBreak", {{"verdict", "a\nb"}}, "verdict", "a\nb"},
                    CellCase{"FileNameLikeAFormula", ordered_json::object(), "file", "'=HYPERLINK(\"x\")",
                             "=HYPERLINK(\"x\")"},
                    CellCase{"FileNameWithPlus", ordered_json::object(), "file", "'+1.pdf", "+1.pdf"},
                    CellCase{"FileNameWithAt", ordered_json::object(), "file", "'@a.pdf", "@a.pdf"},
                    CellCase{"FileNameWithMinus", ordered_json::object(), "file", "'-a.pdf", "-a.pdf"},
                    CellCase{"StandardInputKeepsItsName", ordered_json::object(), "file", "-", "-"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(MeasureCsv, OneRowPerPageInOrder) {
  // The jump from 2 to 5 shows that the cell holds the page's own number and not a count of rows.
  const ordered_json document{{"file", "b.tif"},
                              {"pages", ordered_json::array({{{"page", 1}}, {{"page", 2}}, {{"page", 5}}})}};
  std::ostringstream out;
  WriteCsvRows(CsvReport::Measure, document, out);
  std::istringstream lines(out.str());
  std::vector<std::string> pages;
  // getline stops at the line feed and leaves the carriage return, which the substr drops. Index 2
  // is "page", after "file" and "sheet".
  for (std::string line; std::getline(lines, line);) pages.push_back(Cells(line.substr(0, line.size() - 1))[2]);
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "5"}));
}

// --against's rows: the comparison's members, and the original named on each.
TEST(MeasureCsv, AgainstRowsHoldTheComparisonsMembers) {
  const ordered_json document{{"file", "imposed.pdf"},
                              {"against", "=original.pdf"},
                              {"pages", ordered_json::array({{{"page", 3},
                                                              {"x", -1.5},
                                                              {"cut", {{"left", 2.0}}},
                                                              {"processed", {{"width", 210.0}}},
                                                              {"original", nullptr}}})}};
  std::ostringstream header, rows;
  WriteCsvHeader(CsvReport::Against, header);
  WriteCsvRows(CsvReport::Against, document, rows);
  // Columns() reads the Measure header, so this report's own header is split here.
  const std::vector<std::string> columns = Cells(header.str().substr(0, header.str().size() - 2));
  const std::vector<std::string> cells = Cells(rows.str().substr(0, rows.str().size() - 2));
  // The loop below indexes columns by the number of cells, so unequal lengths must end the test
  // first.
  ASSERT_EQ(cells.size(), columns.size()) << rows.str();
  std::map<std::string, std::string> row;
  for (std::size_t i = 0; i < cells.size(); ++i) row[columns[i]] = cells[i];
  EXPECT_EQ(columns.at(0), "file");
  EXPECT_EQ(row["file"], "imposed.pdf");
  EXPECT_EQ(row["against"], "'=original.pdf");
  EXPECT_EQ(row["page"], "3");
  EXPECT_EQ(row["x"], "-1.5");
  EXPECT_EQ(row["cut_left"], "2.0");
  EXPECT_EQ(row["processed_width"], "210.0");
  EXPECT_EQ(row["original_width"], "");
  EXPECT_EQ(row.count("verdict"), 0u);  // the measure's own columns are not the comparison's
}

TEST(MeasureCsv, ADocumentWithoutPagesGivesNoRow) {
  // Pages missing, null and an empty array must each give no output at all, not even a line end.
  for (const ordered_json& document : {ordered_json{{"file", "a.pdf"}}, ordered_json{{"pages", nullptr}},
                                       ordered_json{{"pages", ordered_json::array()}}}) {
    std::ostringstream out;
    WriteCsvRows(CsvReport::Measure, document, out);
    EXPECT_EQ(out.str(), "") << document.dump();
  }
}

}  // namespace
