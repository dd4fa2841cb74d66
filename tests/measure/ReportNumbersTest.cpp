// The report written in the program's own process, as the window's Measure
// dialog writes it: its numbers keep their full stop whatever locale the
// process runs under (./run-tests runs this again under de_DE.UTF-8).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "Measurement.h"
#include "Report.h"

namespace {

// One sheet holding one test page whose figures all have decimals.
measure::Measurement OnePage() {
  measure::Measurement measurement;
  measure::SheetReport sheet;
  sheet.number = 1;
  sheet.testPages = 1;
  measurement.sheets.push_back(sheet);
  measure::TestPage page;
  page.sheet = 1;
  page.page = 1;
  page.width = 210.5;
  page.height = 297.25;
  page.corners = {measure::Point{1.5, 2.5}, measure::Point{212.0, 2.5}, measure::Point{212.0, 299.75},
                  measure::Point{1.5, 299.75}};
  page.inner = measure::InnerFrame{10.5, 10.25, 190.5, 277.25};
  measurement.pages.push_back(page);
  return measurement;
}

TEST(ReportNumbers, TheTableWritesAFullStop) {
  std::ostringstream table;
  measure::WriteTable(OnePage(), measure::Nominal{}, "file.pdf", table);
  EXPECT_NE(table.str().find("210.500"), std::string::npos) << table.str();
  EXPECT_NE(table.str().find("297.250"), std::string::npos) << table.str();
  EXPECT_EQ(table.str().find("210,5"), std::string::npos) << table.str();
}

TEST(ReportNumbers, TheJsonReadsBackAsTheFiguresMeasured) {
  std::ostringstream json;
  measure::WriteJson(OnePage(), measure::Nominal{}, "file.pdf", json);
  const nlohmann::json report = nlohmann::json::parse(json.str());
  ASSERT_EQ(report.at("pages").size(), 1u) << json.str();
  EXPECT_EQ(report.at("pages").at(0).at("width").get<double>(), 210.5);
  EXPECT_EQ(report.at("pages").at(0).at("height").get<double>(), 297.25);
  EXPECT_EQ(report.at("pages").at(0).at("inner").at("offset_x").get<double>(), 10.5);
}

}  // namespace
