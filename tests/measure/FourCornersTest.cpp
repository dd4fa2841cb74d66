// The four-corner test on its own: which point lists are a frame's outline,
// and which corners it gives, with no content stream around them.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <vector>

#include "FourCorners.h"

namespace {

using measure::Point;

// One point list and the answer expected for it. closed says whether the path was closed
// explicitly, and empty corners mean that the list is no frame outline.
struct CornerCase {
  const char* name;
  std::vector<Point> points;
  bool closed;
  std::optional<std::array<Point, 4>> corners;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const CornerCase& c, std::ostream* out) { *out << c.name; }

class FourCornersCases : public testing::TestWithParam<CornerCase> {};

TEST_P(FourCornersCases, GivesTheCornersOfParallelogramsOnly) {
  const CornerCase& c = GetParam();
  const auto found = measure::FourCorners(c.points, c.closed);
  // Ends the test when only one side has corners. Past the next line both have them, so the loop
  // may dereference both.
  ASSERT_EQ(found.has_value(), c.corners.has_value());
  if (!found) return;
  // Corners are compared by position, so their order and starting point count as well as their
  // values.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ((*found)[i].x, (*c.corners)[i].x) << "corner " << i;
    EXPECT_DOUBLE_EQ((*found)[i].y, (*c.corners)[i].y) << "corner " << i;
  }
}

// 200 wide and 100 high, shared by the four cases that must reduce to the same outline. They
// repeat a point, add one along a side or come back to the start.
const std::array<Point, 4> kRectangle{Point{10, 20}, Point{210, 20}, Point{210, 120}, Point{10, 120}};

// The same four points pass when closed and fail when open, since the fourth side is then not
// drawn. The trapezoid fails because its opposite sides differ, 200 against 240. The case starting
// at (210, 120) keeps its own start and direction. In no_width the repeated points leave only two
// distinct ones.
INSTANTIATE_TEST_SUITE_P(
    Geometry, FourCornersCases,
    testing::Values(
        CornerCase{"closed_rectangle", {{10, 20}, {210, 20}, {210, 120}, {10, 120}}, true, kRectangle},
        CornerCase{
            "open_but_back_at_the_start", {{10, 20}, {210, 20}, {210, 120}, {10, 120}, {10, 20}}, false, kRectangle},
        CornerCase{"open_three_sides", {{10, 20}, {210, 20}, {210, 120}, {10, 120}}, false, std::nullopt},
        CornerCase{
            "repeated_points", {{10, 20}, {10, 20}, {210, 20}, {210, 120}, {210, 120}, {10, 120}}, true, kRectangle},
        CornerCase{"points_in_line_dropped", {{10, 20}, {110, 20}, {210, 20}, {210, 120}, {10, 120}}, true, kRectangle},
        CornerCase{"other_start_other_direction",
                   {{210, 120}, {210, 20}, {10, 20}, {10, 120}},
                   true,
                   std::array<Point, 4>{Point{210, 120}, Point{210, 20}, Point{10, 20}, Point{10, 120}}},
        CornerCase{"rotated_parallelogram",
                   {{0, 0}, {100, 50}, {80, 90}, {-20, 40}},
                   true,
                   std::array<Point, 4>{Point{0, 0}, Point{100, 50}, Point{80, 90}, Point{-20, 40}}},
        CornerCase{"trapezoid", {{10, 20}, {210, 20}, {250, 120}, {10, 120}}, true, std::nullopt},
        CornerCase{"triangle", {{10, 20}, {210, 20}, {210, 120}}, true, std::nullopt},
        CornerCase{"five_corners", {{0, 0}, {100, 0}, {120, 50}, {100, 100}, {0, 100}}, true, std::nullopt},
        CornerCase{"no_width", {{10, 20}, {10, 20}, {10, 120}, {10, 120}}, true, std::nullopt},
        CornerCase{"all_at_the_origin", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, true, std::nullopt},
        CornerCase{"too_few_points", {{10, 20}, {210, 20}, {210, 120}}, false, std::nullopt}),
    [](const testing::TestParamInfo<CornerCase>& param) { return std::string(param.param.name); });

}  // namespace
