// The comparison of two measurements on its own, over test pages made by hand:
// what each difference is, when it is beyond the tolerance, and how pages pair.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Comparison.h"
#include "DeviceFaults.h"

namespace {

using measure::Comparison;
using measure::Measurement;
using measure::TestPage;

// Builds pairs of measurements by hand, passes them to measure::Compare and checks the differences
// and the pairing it gives back. Landed values become test pages through PageOf, and MeasurementOf
// wraps lists of pages into the two arguments. One table of cases covers what differs between two
// single pages, another how page numbers pair when pages are missing, added, repeated or
// reordered. Separate tests call RotationDisplacement and KnownDeviceFaults directly.
struct Landed {
  double x = 0.0, y = 0.0, width = 230.0, height = 317.0, rotation = 0.0;
  bool mirrored = false;
  measure::SideCuts cut{};
  double fitError = 0.0;
};

TestPage PageOf(long long number, const Landed& landed, int sheet = 1) {
  TestPage page;
  page.sheet = sheet;
  page.page = number;
  // Only the first corner is set. The x and y that the cases expect are the processed page's first
  // corner minus the original's: 10.06 against 10 gives 0.06.
  page.corners[0] = {landed.x, landed.y};
  page.width = landed.width;
  page.height = landed.height;
  page.rotation = landed.rotation;
  page.mirrored = landed.mirrored;
  page.cropCut = landed.cut;
  page.fitError = landed.fitError;
  return page;
}

Measurement MeasurementOf(const std::vector<TestPage>& pages) {
  Measurement measurement;
  measurement.pages = pages;
  return measurement;
}

// The defaults describe two pages that agree, hence scales of 1 and not 0. A row that gives {}
// expects no change at all.
struct Expected {
  double x = 0.0, y = 0.0, scaleX = 1.0, scaleY = 1.0, rotation = 0.0;
  measure::SideCuts cut{};
};

struct PageCase {
  const char* name;
  Landed original, processed;
  Expected expected;
  std::vector<std::string> differences;  // what, in order; empty when it matches
};

// GoogleTest finds this function through the argument's namespace, so it has to stay beside the
// type. Failures then show the case name instead of raw bytes.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

// In millimetres; the rows with 0.04 and 0.06 lie on either side of it.
constexpr double kTolerance = 0.05;

const PageCase kPageCases[] = {
    {"the_same", {}, {}, {}, {}},
    {"moved_within_the_tolerance", {}, {.x = 0.04, .y = -0.04}, {.x = 0.04, .y = -0.04}, {}},
    {"moved_beyond_it", {.x = 10, .y = 20}, {.x = 10.06, .y = 19.9}, {.x = 0.06, .y = -0.1}, {"x", "y"}},
    {"scaled_0_97", {}, {.width = 223.1, .height = 307.49}, {.scaleX = 0.97, .scaleY = 0.97}, {"width", "height"}},
    {"turned_clockwise_a_quarter", {}, {.x = 317, .rotation = 270}, {.x = 317, .rotation = -90}, {"x", "rotation"}},
    {"turned_counter_clockwise_a_quarter", {}, {.rotation = 90}, {.rotation = 90}, {"rotation"}},
    {"turned_half", {.rotation = 10}, {.rotation = 190}, {.rotation = 180}, {"rotation"}},
    // 0.001 degree moves the far corner 0.007 mm; 0.01 degree, 0.068 mm.
    {"a_thousandth_of_a_degree_matches", {}, {.rotation = 359.999}, {.rotation = -0.001}, {}},
    {"a_hundredth_of_a_degree_does_not", {}, {.rotation = 0.01}, {.rotation = 0.01}, {"rotation"}},
    {"both_turned_alike", {.x = 317, .rotation = 270}, {.x = 317, .rotation = 270}, {}, {}},
    {"mirrored", {}, {.mirrored = true}, {.scaleY = -1}, {"mirrored"}},
    {"a_side_cut", {}, {.cut = {0, 0, 0.342, 0}}, {.cut = {0, 0, 0.342, 0}}, {"cut right"}},
    {"cut_in_both_alike", {.cut = {5, 0, 0, 0}}, {.cut = {5, 0, 0, 0}}, {}, {}},
    {"cut_less_than_the_original", {.cut = {5, 1, 0, 0}}, {.cut = {0, 1, 0, 0}}, {.cut = {-5, 0, 0, 0}}, {"cut left"}},
    {"no_longer_a_rectangle", {}, {.fitError = 0.2}, {}, {"fit"}},
};

class ComparePage : public ::testing::TestWithParam<PageCase> {};

TEST_P(ComparePage, GivesEachDifferenceAndJudgesIt) {
  const PageCase& c = GetParam();
  // Both sides hold one page with the same number, so pairing cannot fail for other reasons and
  // the case tests the differences alone.
  const Comparison comparison =
      measure::Compare(MeasurementOf({PageOf(1, c.original)}), MeasurementOf({PageOf(1, c.processed)}), kTolerance);
  ASSERT_TRUE(comparison.Paired());
  // An ASSERT and not an EXPECT, because the next line reads the first element.
  ASSERT_EQ(comparison.pages.size(), 1u);
  const measure::PageComparison& page = comparison.pages[0];
  EXPECT_EQ(page.page, 1);
  // The narrow margin only absorbs rounding, such as that of 10.06 - 10; it is far below the
  // tolerance being tested.
  EXPECT_NEAR(page.x, c.expected.x, 1e-9);
  EXPECT_NEAR(page.y, c.expected.y, 1e-9);
  EXPECT_NEAR(page.scaleX, c.expected.scaleX, 1e-9);
  EXPECT_NEAR(page.scaleY, c.expected.scaleY, 1e-9);
  EXPECT_NEAR(page.rotation, c.expected.rotation, 1e-9);
  EXPECT_NEAR(page.cut.left, c.expected.cut.left, 1e-9);
  EXPECT_NEAR(page.cut.top, c.expected.cut.top, 1e-9);
  EXPECT_NEAR(page.cut.right, c.expected.cut.right, 1e-9);
  EXPECT_NEAR(page.cut.bottom, c.expected.cut.bottom, 1e-9);
  // Only the names are collected, so their order counts but the amounts stored with them are not
  // compared.
  std::vector<std::string> what;
  for (const measure::Difference& d : page.differences) what.push_back(d.what);
  EXPECT_EQ(what, c.differences);
  EXPECT_EQ(comparison.AllMatch(), c.differences.empty());
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores, as in scaled_0_97.
INSTANTIATE_TEST_SUITE_P(Pages, ComparePage, ::testing::ValuesIn(kPageCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RotationDisplacement, IsTheChordAtTheFarCorner) {
  // The far corner of a 3 by 4 page is 5 away from the turning point. The chord is 2 * 5 *
  // sin(45°), about 7.07, for a quarter turn and 10 for a half turn; the direction of the turn
  // does not change it.
  EXPECT_NEAR(measure::RotationDisplacement(90, 3, 4), 5 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(measure::RotationDisplacement(-180, 3, 4), 10, 1e-12);
  EXPECT_EQ(measure::RotationDisplacement(0, 3, 4), 0);
}

// paired follows the order of the processed pages. missing holds numbers found only in the
// original, extra those found only in the processed pages, each once, so two pages 7 give a single
// 7.
struct PairingCase {
  const char* name;
  std::vector<long long> original, processed;  // page numbers in order
  std::vector<long long> paired, missing, extra, repeated;
};

void PrintTo(const PairingCase& c, std::ostream* out) { *out << c.name; }

// Repetition is judged differently on the two sides. A page shown twice in the processed file
// pairs twice with its one original. A number that stands twice in the original goes to repeated,
// and the processed page with that number is then neither paired nor extra.
const PairingCase kPairingCases[] = {
    {"in_order", {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {}, {}, {}},
    {"reordered", {1, 2, 3}, {3, 1, 2}, {3, 1, 2}, {}, {}, {}},
    {"one_missing", {1, 2, 3, 4}, {1, 3}, {1, 3}, {2, 4}, {}, {}},
    {"one_extra", {1, 2}, {1, 2, 7, 7}, {1, 2}, {}, {7}, {}},
    {"shown_twice_as_a_poster_is", {1}, {1, 1}, {1, 1}, {}, {}, {}},
    {"twice_in_the_original", {1, 1, 2}, {1, 2}, {2}, {}, {}, {1}},
};

class Pairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(Pairing, PairsByPageNumberAndNamesWhatIsLeftOver) {
  const PairingCase& c = GetParam();
  std::vector<TestPage> original, processed;
  // Each page lands 1 mm further right than the one before: the pairing shows in x.
  for (const long long number : c.original)
    original.push_back(PageOf(number, {.x = static_cast<double>(original.size())}));
  for (const long long number : c.processed)
    processed.push_back(PageOf(number, {.x = static_cast<double>(processed.size())}, 2));
  const Comparison comparison = measure::Compare(MeasurementOf(original), MeasurementOf(processed), kTolerance);
  std::vector<long long> paired;
  for (const measure::PageComparison& page : comparison.pages) {
    paired.push_back(page.page);
    EXPECT_EQ(processed.at(page.processedIndex).page, page.page);
    EXPECT_EQ(original.at(page.originalIndex).page, page.page);
    // In the reordered case page 3 moves from index 2 to index 0, so x has to be -2. Whole numbers
    // this small are exact in a double, which allows comparison without a margin.
    EXPECT_EQ(page.x, static_cast<double>(page.processedIndex) - static_cast<double>(page.originalIndex));
  }
  EXPECT_EQ(paired, c.paired);
  EXPECT_EQ(comparison.missing, c.missing);
  EXPECT_EQ(comparison.extra, c.extra);
  EXPECT_EQ(comparison.repeated, c.repeated);
  // One leftover of any kind is enough for the comparison not to count as paired.
  EXPECT_EQ(comparison.Paired(), c.missing.empty() && c.extra.empty() && c.repeated.empty());
}

INSTANTIATE_TEST_SUITE_P(Pages, Pairing, ::testing::ValuesIn(kPairingCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace

namespace {

// The faults no tool here makes on request, from their signatures alone.
TEST(KnownDeviceFaults, AUserUnitOrAMediaBoxOriginIgnoredIsToldFromTheDifference) {
  measure::PageComparison half;
  half.scaleX = half.scaleY = 0.5;
  // Half of the 230 mm width is missing, hence -115.
  half.differences.push_back({"width", -115.0});
  measure::SheetGeometry userUnit;
  userUnit.userUnit = 2.0;
  EXPECT_EQ(measure::KnownDeviceFaults(userUnit, half), std::vector<std::string>{"/UserUnit ignored (half size)"});
  // The same halved page with a default geometry names no fault: the scale alone is not enough,
  // the sheet has to have the matching unit.
  EXPECT_TRUE(measure::KnownDeviceFaults(measure::SheetGeometry{}, half).empty());

  measure::SheetGeometry origin;
  origin.media = {100.0, 200.0, 100.0 + 651.97, 200.0 + 898.58};
  measure::PageComparison moved;
  moved.x = 100.0 / measure::kPointsPerMm;
  // The box origin lies 200 points up on PDF's axis, while y is expected to be negative here, so
  // the two directions are opposite. Dividing turns points into millimetres, about 70.6.
  moved.y = -200.0 / measure::kPointsPerMm;
  moved.differences.push_back({"x", moved.x});
  EXPECT_EQ(measure::KnownDeviceFaults(origin, moved), std::vector<std::string>{"MediaBox origin ignored"});
  // Two millimetres away from what the origin explains, the shift must no longer be put down to
  // it.
  moved.x += 2.0;
  EXPECT_TRUE(measure::KnownDeviceFaults(origin, moved).empty());
}

}  // namespace
