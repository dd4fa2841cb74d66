// The matrix's comparison on reports written by hand against a truth made
// from a case alone (no pixels): each kind of fault is counted where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "MeasureComparison.h"

namespace {

// Two A5 pages side by side, printed true to size and moved 1 mm right.
truth::SheetTruth TwoUp() {
  truth::Case c;
  c.page.outerWidth = 148, c.page.outerHeight = 210;
  c.page.innerWidth = 128, c.page.innerHeight = 190;
  c.page.pages = 2;
  c.paperWidth = 420, c.paperHeight = 297;
  c.slots = {truth::Slot{1, 40, 40}, truth::Slot{2, 232, 40}};
  c.printer.offsetX = 1;
  return truth::TruthOf(c);
}

nlohmann::json Page(int number, double x, double y, double width, double height, bool withInner) {
  nlohmann::json page = {{"page", number},
                         {"corners", {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}}},
                         {"rotation", 0.0},
                         {"mirrored", false},
                         {"matches", true}};
  if (withInner)
    page["inner"] = {{"offset_x", 10.0}, {"offset_y", 10.0}, {"width", width - 20}, {"height", height - 20}};
  return page;
}

std::string Report(const std::vector<nlohmann::json>& pages) {
  nlohmann::json report;
  report["pages"] = pages;
  return report.dump();
}

TEST(TruthComparison, ARightReportHasNoFaults) {
  const truth::Outcome o =
      truth::Compare(Report({Page(1, 41, 40, 148, 210, true), Page(2, 233, 40, 148, 210, true)}), 0, TwoUp());
  EXPECT_EQ(o.identityErrors + o.orientationErrors + o.countErrors + o.orderErrors + o.notFound + o.wrongVerdicts, 0);
  ASSERT_EQ(o.positionErrors.size(), 16u);
  for (double e : o.positionErrors) EXPECT_NEAR(e, 0.0, 1e-9);
}

TEST(TruthComparison, EachFaultCountedWhereItIs) {
  // Numbers swapped, the second's inner frame taken as its outer, 0.02 mm off.
  const truth::Outcome o =
      truth::Compare(Report({Page(2, 41.02, 40, 148, 210, true), Page(1, 243, 50, 128, 190, false)}), 0, TwoUp());
  EXPECT_EQ(o.orderErrors, 1);
  EXPECT_EQ(o.identityErrors, 1);
  EXPECT_EQ(o.notFound, 2);  // the second page's frames, both printed, neither found as such
  EXPECT_EQ(o.countErrors, 0);
  EXPECT_NEAR(*std::max_element(o.positionErrors.begin(), o.positionErrors.end()), 0.02, 1e-9);
}

TEST(TruthComparison, TurnedPageAndNoReport) {
  nlohmann::json turned = Page(1, 41, 40, 148, 210, true);
  turned["rotation"] = 180.0;
  EXPECT_EQ(truth::Compare(Report({turned}), 1, TwoUp()).orientationErrors, 1);
  EXPECT_EQ(truth::Compare(Report({turned}), 1, TwoUp()).countErrors, 1);
  const truth::Outcome none = truth::Compare("framepages: no test page found", 2, TwoUp());
  EXPECT_FALSE(none.failure.empty());
  EXPECT_EQ(none.notFound, 4);
}

TEST(TruthComparison, ExitZeroWhereTheTruthDiffers) {
  truth::SheetTruth shrunk = TwoUp();
  for (truth::PageTruth& page : shrunk.pages) page.matchesNominal = false;
  const truth::Outcome o =
      truth::Compare(Report({Page(1, 41, 40, 148, 210, true), Page(2, 233, 40, 148, 210, true)}), 0, shrunk);
  EXPECT_EQ(o.wrongVerdicts, 3);  // each page's "matches", and the exit status
}

// The reading counts a page whose size came from anywhere but its own line,
// or was read wrong, or whose number is not the truth's; a page not seen is
// both misread and not found.
TEST(TruthComparison, ReadingCountsEachPageNotReadFromItsLines) {
  const truth::SheetTruth sheet = TwoUp();
  const auto read = [](nlohmann::json page, const char* from, double width) {
    page["nominal_from"] = from;
    page["nominal_width"] = width;
    page["nominal_height"] = 210.0;
    return page;
  };
  const nlohmann::json first = Page(1, 41, 40, 148, 210, true), second = Page(2, 233, 40, 148, 210, true);
  EXPECT_EQ(truth::CompareReading(Report({read(first, "text", 148), read(second, "text", 148)}), 2, sheet).misread, 0);
  EXPECT_EQ(truth::CompareReading(Report({read(first, "flags", 148), read(second, "text", 184)}), 2, sheet).misread, 2);
  nlohmann::json renumbered = read(second, "text", 148);
  renumbered["page"] = 3;
  EXPECT_EQ(truth::CompareReading(Report({read(first, "text", 148), renumbered}), 2, sheet).misread, 1);
  const truth::Outcome alone = truth::CompareReading(Report({read(first, "text", 148)}), 2, sheet);
  EXPECT_EQ(alone.misread, 1);
  EXPECT_EQ(alone.notFound, 1);
}

// Margins wider than the inner frame's offsets: neither frame is whole, so a
// report of no page is no fault, and the truth says what the margin took.
TEST(TruthComparison, NothingWholeNeedNotBeFound) {
  truth::Case c;
  c.printer.marginLeft = c.printer.marginTop = c.printer.marginRight = c.printer.marginBottom = 12;
  const truth::SheetTruth clipped = truth::TruthOf(c);
  ASSERT_FALSE(clipped.pages[0].outer.printed);
  ASSERT_FALSE(clipped.pages[0].inner.printed);
  EXPECT_NEAR(clipped.pages[0].inner.sides[0].cutMm, 2.0, 0.0015);
  const truth::Outcome o = truth::Compare(Report({}), 2, clipped);
  EXPECT_EQ(o.countErrors, 0);
  EXPECT_EQ(o.notFound, 0);
  // framepages' own answer there, no report and exit 2, is as right; any other exit is not.
  EXPECT_TRUE(truth::Compare("", 2, clipped).failure.empty());
  EXPECT_FALSE(truth::Compare("", 0, clipped).failure.empty());
}

}  // namespace
