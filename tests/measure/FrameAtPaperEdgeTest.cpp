// Which sides of a page placed from its inner frame run along a scan's paper
// edges, on quads made here: a paper 1000 x 1400 pixels, turned or not, and
// pages that end half a stroke beyond its edges or clear of them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "FrameAtPaperEdge.h"

namespace {

using measure::Point;
using measure::Quad;

constexpr double kStroke = 4.0;  // pixels: the line's half is 2 beyond the paper's edge seen

// A rectangle from (left, top) to (right, bottom), turned by `degrees` about (500, 700), clockwise as labelled.
Quad Rectangle(double left, double top, double right, double bottom, double degrees = 0.0) {
  const double turn = degrees * 3.141592653589793 / 180.0, c = std::cos(turn), s = std::sin(turn);
  const auto at = [&](double x, double y) {
    return Point{500.0 + c * (x - 500.0) - s * (y - 700.0), 700.0 + s * (x - 500.0) + c * (y - 700.0)};
  };
  return {at(left, top), at(right, top), at(right, bottom), at(left, bottom)};
}

struct EdgeCase {
  std::string name;
  Quad placed;  // labelled from the page's top-left corner
  double degrees;
  std::array<std::optional<std::size_t>, 4> expected;  // the paper side of the page's top, right, bottom, left
};

class PaperEdgeSides : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(PaperEdgeSides, OnlySidesHalfAStrokeBeyondAPaperEdgeRunAlongIt) {
  const EdgeCase& c = GetParam();
  const Quad paper = Rectangle(0, 0, 1000, 1400, c.degrees);
  const measure::SidesAtPaperEdge sides = measure::FindSidesAtPaperEdge(paper, c.placed, kStroke);
  EXPECT_EQ(sides.paperSide, c.expected);
  EXPECT_EQ(sides.All(), c.expected[0] && c.expected[1] && c.expected[2] && c.expected[3]);
}

Quad TurnedLabels(const Quad& q) { return {q[3], q[0], q[1], q[2]}; }  // the page's top along the paper's left

INSTANTIATE_TEST_SUITE_P(
    Quads, PaperEdgeSides,
    ::testing::Values(
        EdgeCase{"AllRound", Rectangle(-2, -2, 1002, 1402), 0.0, {0, 1, 2, 3}},
        EdgeCase{"AllRoundOnASkewedScan", Rectangle(-2, -2, 1002, 1402, 1.5), 1.5, {0, 1, 2, 3}},
        EdgeCase{"WithinAPixel", Rectangle(-2.8, -1.3, 1002.9, 1401.2), 0.0, {0, 1, 2, 3}},
        // The page turned a quarter on the paper: its top runs along the paper's left side.
        EdgeCase{"PageTurnedOnThePaper", TurnedLabels(Rectangle(-2, -2, 1002, 1402)), 0.0, {3, 0, 1, 2}},
        // Moved 10 pixels right: the left line lies on the paper, the right one wholly beyond it.
        EdgeCase{"MovedFurtherThanItsLine", Rectangle(8, -2, 1012, 1402), 0.0, {0, std::nullopt, 2, std::nullopt}},
        // A bare edge: the page ends exactly at it, or its line shows inside the paper.
        EdgeCase{"EndingAtTheEdgeSeen", Rectangle(0, 0, 1000, 1400), 0.0, {}},
        EdgeCase{"InsideThePaper", Rectangle(40, 40, 960, 1360), 0.0, {}},
        // A page smaller than the paper whose top happens to lie on the paper's top line, but short of its span.
        EdgeCase{"OnTheLineBeyondTheSide", Rectangle(1200, -2, 1800, 600), 0.0, {}}),
    [](const ::testing::TestParamInfo<EdgeCase>& param) { return param.param.name; });

TEST(PaperEdgeSides, SidesMoveOutwardByTheirOwnAmounts) {
  const Quad moved = measure::MovedOutward(Rectangle(0, 0, 1000, 1400), {2.0, 0.0, 3.0, 0.0});
  const Quad expected = Rectangle(0, -2, 1000, 1403);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(moved[i].x, expected[i].x, 1e-9) << "corner " << i;
    EXPECT_NEAR(moved[i].y, expected[i].y, 1e-9) << "corner " << i;
  }
}

TEST(PaperEdgeSides, NoStrokeNoSide) {
  EXPECT_FALSE(measure::FindSidesAtPaperEdge(Rectangle(0, 0, 1000, 1400), Rectangle(0, 0, 1000, 1400), 0.0).Any());
}

}  // namespace
