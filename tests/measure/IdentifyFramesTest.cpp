// Identification on small sheets drawn here with OpenCV: rectangles of thin
// lines for the frames, filled blocks where the writer puts the text, at 6
// pixels a millimetre (the coarse find's 150 dpi), unless a case says other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "IdentifyFrames.h"
#include "PageTextPlacement.h"

namespace {

using measure::Point;

constexpr double kPixelsPerMm = 6.0;

struct Sheet {
  cv::Mat darkness;  // 0 white, 255 full ink
  double pixelsPerMm = kPixelsPerMm;

  Sheet(double widthMm, double heightMm, double pixelsPerMillimetre = kPixelsPerMm)
      : darkness(
            cv::Mat::zeros(cvRound(heightMm * pixelsPerMillimetre), cvRound(widthMm * pixelsPerMillimetre), CV_8U)),
        pixelsPerMm(pixelsPerMillimetre) {}

  cv::Point At(double x, double y) const { return {cvRound(x * pixelsPerMm), cvRound(y * pixelsPerMm)}; }
  void Frame(double x, double y, double width, double height) {
    cv::rectangle(darkness, At(x, y), At(x + width, y + height), cv::Scalar(255), 1);
  }
  void Erase(double x, double y, double width, double height) {
    cv::rectangle(darkness, At(x, y), At(x + width, y + height), cv::Scalar(0), 1);
  }
  void Block(double x0, double y0, double x1, double y1) {
    cv::rectangle(darkness, At(x0, y0), At(x1, y1), cv::Scalar(255), cv::FILLED);
  }
};

// A test page as the writer lays it out, turned `turns` quarters
// counter-clockwise (its top side then runs up the sheet's left), its outer
// frame's top-left corner as it lies at (x, y) mm.
void DrawPage(Sheet& sheet, double x, double y, double width, double height, int turns, double offset = 10.0) {
  const bool sideways = turns % 2 == 1;
  const double seenWidth = sideways ? height : width, seenHeight = sideways ? width : height;
  sheet.Frame(x, y, seenWidth, seenHeight);
  sheet.Frame(x + offset, y + offset, seenWidth - 2 * offset, seenHeight - 2 * offset);
  // Page coordinates (across its top, down its side) to the sheet's.
  const auto place = [&](double across, double down) -> Point {
    switch (turns) {
      case 1: return {x + down, y + width - across};
      case 2: return {x + width - across, y + height - down};
      case 3: return {x + height - down, y + across};
      default: return {x + across, y + down};
    }
  };
  const auto block = [&](const measure::TextBlock& text) {
    const Point a = place(text.left, text.top), b = place(text.right, text.bottom);
    sheet.Block(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  };
  measure::TextBlock pageLine = measure::PageLineBlock(width, height);
  const double lineWidth = std::min(140.0, 0.8 * width);  // "Test page Page 1" at 40 pt
  pageLine.left = (width - lineWidth) / 2.0;
  pageLine.right = (width + lineWidth) / 2.0;
  block(pageLine);
  block(measure::SizeLineBlock(width, height));
}

measure::SheetFrames Identify(const Sheet& sheet, const measure::Nominal& nominal = {}) {
  measure::CoarseImage coarse(static_cast<std::uint32_t>(sheet.darkness.cols),
                              static_cast<std::uint32_t>(sheet.darkness.rows), 1);
  for (int row = 0; row < sheet.darkness.rows; ++row) {
    coarse.AddRow(static_cast<std::uint32_t>(row), sheet.darkness.ptr<std::uint8_t>(row));
  }
  const double mm = 1.0 / sheet.pixelsPerMm;
  return measure::IdentifyFrames(measure::FindCandidates(coarse), {mm, mm}, nominal);
}

Point TopLeftMm(const measure::Quad& quad, const Sheet& sheet) {
  return {quad[0].x / sheet.pixelsPerMm, quad[0].y / sheet.pixelsPerMm};
}

struct TurnCase {
  std::string name;
  double width = 0.0, height = 0.0;  // mm, the outer frame
  int turns = 0;
  double pixelsPerMm = kPixelsPerMm;
};

class PageTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(PageTurn, ReadFromWhereEachTurnPutsTheText) {
  const TurnCase& turn = GetParam();
  const bool sideways = turn.turns % 2 == 1;
  Sheet sheet((sideways ? turn.height : turn.width) + 20.0, (sideways ? turn.width : turn.height) + 20.0,
              turn.pixelsPerMm);
  DrawPage(sheet, 10.0, 10.0, turn.width, turn.height, turn.turns);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  const measure::FrameCandidate& frame = found.frames[0];
  EXPECT_TRUE(frame.orientation.known);
  EXPECT_EQ(frame.orientation.quarterTurns, turn.turns);
  ASSERT_TRUE(frame.outer.has_value());
  ASSERT_TRUE(frame.inner.has_value());
  // The page's own top side, as long as its width, starts at its top-left corner.
  const measure::Quad& outer = *frame.outer;
  EXPECT_NEAR(measure::Length(outer[1] - outer[0]) / turn.pixelsPerMm, turn.width, 1.0);
  EXPECT_NEAR(measure::Length(outer[3] - outer[0]) / turn.pixelsPerMm, turn.height, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageTurn,
                         ::testing::Values(TurnCase{"a4", 210, 297, 0}, TurnCase{"a4_quarter", 210, 297, 1},
                                           TurnCase{"a4_half", 210, 297, 2}, TurnCase{"a4_three_quarters", 210, 297, 3},
                                           TurnCase{"a2", 420, 594, 0, 1.5}, TurnCase{"a1", 594, 841, 0, 1.0},
                                           TurnCase{"a0", 841, 1189, 0, 0.7}, TurnCase{"a0_half", 841, 1189, 2, 0.7},
                                           TurnCase{"b3", 353, 500, 0, 1.5}, TurnCase{"b2", 500, 707, 0, 1.0},
                                           TurnCase{"b1", 707, 1000, 0, 1.0}, TurnCase{"b1_quarter", 707, 1000, 1, 1.0},
                                           TurnCase{"landscape", 297, 210, 0},
                                           TurnCase{"landscape_three_quarters", 297, 210, 3}),
                         [](const ::testing::TestParamInfo<TurnCase>& param) { return param.param.name; });

TEST(PageTurn, TextWhereNoTurnPutsItIsNotKnownAndTakenUpright) {
  Sheet sheet(250, 337);
  sheet.Frame(10, 10, 230, 317);
  sheet.Frame(20, 20, 210, 297);
  sheet.Block(40, 40, 90, 60);  // a block in the upper left, where no line of the page goes
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  EXPECT_FALSE(found.frames[0].orientation.known);
  EXPECT_EQ(found.frames[0].orientation.quarterTurns, 0);
}

TEST(Nesting, AnInnerFrameOneMillimetreInsideIsOnePage) {
  Sheet sheet(250, 337);
  sheet.Frame(10, 10, 230, 317);
  sheet.Frame(11, 11, 228, 315);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  ASSERT_TRUE(found.frames[0].outer.has_value());
  ASSERT_TRUE(found.frames[0].inner.has_value());
  EXPECT_NEAR(TopLeftMm(*found.frames[0].outer, sheet).x, 10.0, 0.5);
  EXPECT_NEAR(TopLeftMm(*found.frames[0].inner, sheet).x, 11.0, 0.5);
  EXPECT_NEAR(measure::Length((*found.frames[0].inner)[1] - (*found.frames[0].inner)[0]) / kPixelsPerMm, 228.0, 0.5);
}

TEST(Nesting, AnInnerFrameEndingOnTheOuterFramesSidesIsItsInnerFrame) {
  // framepages --offset-x 14: the inner frame keeps the outer one's right and bottom lines.
  Sheet sheet(230, 317);
  DrawPage(sheet, 10.0, 10.0, 210, 297, 0);
  cv::rectangle(sheet.darkness, sheet.At(20, 20), sheet.At(210, 297), cv::Scalar(0), 1);  // its usual inner frame gone
  sheet.Frame(24, 20, 196, 287);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  ASSERT_TRUE(found.frames[0].outer.has_value());
  ASSERT_TRUE(found.frames[0].inner.has_value());
  EXPECT_NEAR(TopLeftMm(*found.frames[0].outer, sheet).x, 10.0, 0.5);
  EXPECT_NEAR(TopLeftMm(*found.frames[0].inner, sheet).x, 24.0, 0.5);
  EXPECT_NEAR(TopLeftMm(*found.frames[0].inner, sheet).y, 20.0, 0.5);
  const measure::Quad& inner = *found.frames[0].inner;
  EXPECT_NEAR(measure::Length(inner[1] - inner[0]) / kPixelsPerMm, 196.0, 0.5);
  EXPECT_NEAR(measure::Length(inner[3] - inner[0]) / kPixelsPerMm, 287.0, 0.5);
}

TEST(Nesting, ALoneRectangleWithAnOuterFramesLinesAroundItIsAnInnerFrame) {
  // The outer frame's right and bottom sides are off the sheet, as on a page without bleed rounded to whole pixels.
  Sheet sheet(229, 316);
  cv::line(sheet.darkness, sheet.At(0, 0), sheet.At(229, 0), cv::Scalar(255), 1);
  cv::line(sheet.darkness, sheet.At(0, 0), sheet.At(0, 316), cv::Scalar(255), 1);
  sheet.Frame(10, 10, 210, 297);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  EXPECT_FALSE(found.frames[0].outer.has_value());
  ASSERT_TRUE(found.frames[0].inner.has_value());
  EXPECT_NE(found.frames[0].outerMissing, "");
  EXPECT_NEAR(TopLeftMm(*found.frames[0].inner, sheet).x, 10.0, 0.5);
}

struct LoneCase {
  std::string name;
  double innerWidth, innerHeight;  // nominal
  bool inner;                      // the rectangle drawn (210 x 297) is taken for the inner frame
};

class LoneRectangle : public ::testing::TestWithParam<LoneCase> {};

TEST_P(LoneRectangle, TheNominalSizeItMatchesSaysWhichFrameItIs) {
  Sheet sheet(230, 317);
  sheet.Frame(10, 10, 210, 297);
  measure::Nominal nominal;
  nominal.outerWidth = 230.0;
  nominal.outerHeight = 317.0;
  nominal.innerWidth = GetParam().innerWidth;
  nominal.innerHeight = GetParam().innerHeight;
  const measure::SheetFrames found = Identify(sheet, nominal);
  ASSERT_EQ(found.frames.size(), 1u);
  EXPECT_EQ(found.frames[0].inner.has_value(), GetParam().inner);
  EXPECT_EQ(found.frames[0].outer.has_value(), !GetParam().inner);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LoneRectangle,
                         ::testing::Values(LoneCase{"inner_size", 210, 297, true},
                                           LoneCase{"outer_size", 150, 200, false}),
                         [](const ::testing::TestParamInfo<LoneCase>& param) { return param.param.name; });

// A lone rectangle and no nominal value: the text's lines say which frame it
// is. Their centres lie a sixth of the outer frame's height apart.
struct TextCase {
  std::string name;
  double width = 0.0, height = 0.0, offset = 0.0;  // mm: the page, and its inner frame's offsets
  int turns = 0;
  bool eraseOuter = true;  // else the inner frame is erased and the outer one stays
  bool inner = true;       // the lone rectangle is taken for the inner frame
};

class TextSaysWhichFrame : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextSaysWhichFrame, FromTheDistanceBetweenItsLines) {
  const TextCase& test = GetParam();
  const bool sideways = test.turns % 2 == 1;
  const double seenWidth = sideways ? test.height : test.width, seenHeight = sideways ? test.width : test.height;
  Sheet sheet(seenWidth + 10.0, seenHeight + 10.0);
  DrawPage(sheet, 5.0, 5.0, test.width, test.height, test.turns, test.offset);
  if (test.eraseOuter) {
    sheet.Erase(5.0, 5.0, seenWidth, seenHeight);
  } else {
    sheet.Erase(5.0 + test.offset, 5.0 + test.offset, seenWidth - 2 * test.offset, seenHeight - 2 * test.offset);
  }
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  const measure::FrameCandidate& frame = found.frames[0];
  EXPECT_EQ(frame.orientation.quarterTurns, test.turns);
  EXPECT_EQ(frame.inner.has_value(), test.inner);
  EXPECT_EQ(frame.outer.has_value(), !test.inner);
  EXPECT_EQ(frame.outerMissing.find("text lines") != std::string::npos, test.inner) << frame.outerMissing;
  EXPECT_EQ(frame.unsure, "");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, TextSaysWhichFrame,
    ::testing::Values(TextCase{"a4_inner", 210, 297, 10, 0}, TextCase{"a4_inner_quarter", 210, 297, 10, 1},
                      TextCase{"a4_inner_half", 210, 297, 10, 2}, TextCase{"a5_inner_4mm", 148, 210, 4, 0},
                      TextCase{"landscape_inner", 297, 210, 10, 3}, TextCase{"a4_outer", 210, 297, 10, 0, false, false},
                      TextCase{"a5_outer_quarter", 148, 210, 10, 1, false, false}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return param.param.name; });

TEST(TextSaysWhichFrame, WithoutTextALoneRectangleIsTakenForTheOuterFrameAndSaysItCannotTell) {
  Sheet sheet(230, 317);
  sheet.Frame(10, 10, 210, 297);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  EXPECT_TRUE(found.frames[0].outer.has_value());
  EXPECT_NE(found.frames[0].unsure.find("may be the outer frame or an inner frame"), std::string::npos);
  EXPECT_NE(found.frames[0].unsure.find("cannot tell"), std::string::npos);
}

TEST(TextSaysWhichFrame, LinesCloserThanAnyOuterFrameAllowsCannotTell) {
  // The size line 1/10 of the height below the page line: no page of this rectangle's height sets it there.
  Sheet sheet(230, 317);
  sheet.Frame(10, 10, 210, 297);
  const double centre = 10.0 + 297.0 / 2.0;
  sheet.Block(40, centre - 5.0, 190, centre + 8.0);
  sheet.Block(90, centre + 29.7 - 2.5, 140, centre + 29.7 + 4.0);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  EXPECT_TRUE(found.frames[0].outer.has_value());
  EXPECT_NE(found.frames[0].unsure.find("higher than its text allows"), std::string::npos) << found.frames[0].unsure;
}

TEST(ReadingOrder, PagesSideBySideAtDifferentHeightsReadLeftToRight) {
  // The left page sits 2.5 mm lower than the right one: a band of fixed height would read the right one first.
  Sheet sheet(480, 340);
  DrawPage(sheet, 5.0, 15.0, 230, 317, 0);
  DrawPage(sheet, 245.0, 12.5, 230, 317, 0);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 2u);
  EXPECT_NEAR(TopLeftMm(*found.frames[0].outer, sheet).x, 5.0, 0.5);
  EXPECT_NEAR(TopLeftMm(*found.frames[1].outer, sheet).x, 245.0, 0.5);
}

TEST(ReadingOrder, RowsTopToBottomEachLeftToRight) {
  Sheet sheet(250, 250, 3.0);
  DrawPage(sheet, 130.0, 8.0, 105, 148, 0);  // top right, a little lower than its neighbour
  DrawPage(sheet, 10.0, 5.0, 105, 148, 0);   // top left
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 2u);
  EXPECT_LT(TopLeftMm(*found.frames[0].outer, sheet).x, TopLeftMm(*found.frames[1].outer, sheet).x);
}

TEST(FinderSquares, APageCodesSquaresAreNoFrames) {
  // Three 7 x 7 module finder patterns of 0.5 mm modules: a ring one module wide and a 3 x 3 core.
  Sheet sheet(60, 60);
  for (const Point at : {Point{10, 10}, Point{30, 10}, Point{10, 30}}) {
    sheet.Block(at.x, at.y, at.x + 3.5, at.y + 3.5);
    cv::rectangle(sheet.darkness, sheet.At(at.x + 0.5, at.y + 0.5), sheet.At(at.x + 3.0, at.y + 3.0), cv::Scalar(0),
                  cv::FILLED);
    sheet.Block(at.x + 1.0, at.y + 1.0, at.x + 2.5, at.y + 2.5);
  }
  const measure::SheetFrames found = Identify(sheet);
  EXPECT_TRUE(found.frames.empty());
  EXPECT_TRUE(found.notes.empty());
}

// Frames drawn `stroke` pixels wide, with blocks of bold text laid across them
// where a page smaller than its text puts the page line, or a QR-like clump.
struct CrossingCase {
  std::string name;
  double width = 0.0, height = 0.0;  // mm, the outer frame
  int stroke = 1;                    // pixels
  bool textAcross = false;           // the page line's block runs past both frames' left and right sides
  double textHeight = 14.0;          // mm: a 40 point line with its descenders
  bool lid = false;                  // a scanner's dark lid around the paper, 5 mm of it
};

class CrossedFrames : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(CrossedFrames, EachSideIsOneLineThroughTheTextAndEitherFrameIsFound) {
  const CrossingCase& c = GetParam();
  constexpr double kAt = 12.0, kOffset = 10.0;
  Sheet sheet(c.width + 2 * kAt, c.height + 2 * kAt);
  const auto frame = [&](double x, double y, double w, double h) {
    cv::rectangle(sheet.darkness, sheet.At(x, y), sheet.At(x + w, y + h), cv::Scalar(255), c.stroke);
  };
  frame(kAt, kAt, c.width, c.height);
  frame(kAt + kOffset, kAt + kOffset, c.width - 2 * kOffset, c.height - 2 * kOffset);
  if (c.textAcross) {
    // Solid strokes with paper between them, as letters are: the sides run through both.
    const double top = kAt + c.height / 2 - c.textHeight / 2;
    for (double x = 2.0; x < c.width + 2 * kAt - 4.0; x += 5.0) sheet.Block(x, top, x + 3.0, top + c.textHeight);
  }
  if (c.lid) {
    cv::Mat lid = cv::Mat::ones(sheet.darkness.size(), CV_8U) * 255;
    lid(cv::Rect(sheet.At(5, 5), sheet.At(c.width + 2 * kAt - 5, c.height + 2 * kAt - 5))).setTo(0);
    sheet.darkness |= lid;
  }
  sheet.Block(kAt + c.width / 2 - 12, kAt + c.height * 2 / 3 - 2.5, kAt + c.width / 2 + 12,
              kAt + c.height * 2 / 3 + 2.5);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  const measure::FrameCandidate& page = found.frames[0];
  ASSERT_TRUE(page.outer.has_value());
  ASSERT_TRUE(page.inner.has_value());
  // The coarse find knows a side to a pixel or two, and a thick line's to within its stroke.
  const double within = 1.0 + 1.5 * c.stroke / kPixelsPerMm;
  EXPECT_NEAR(TopLeftMm(*page.outer, sheet).x, kAt, within);
  EXPECT_NEAR(TopLeftMm(*page.inner, sheet).y, kAt + kOffset, within);
  EXPECT_NEAR(measure::Length((*page.inner)[3] - (*page.inner)[0]) / kPixelsPerMm, c.height - 2 * kOffset, within);
  EXPECT_NEAR(measure::Length((*page.outer)[1] - (*page.outer)[0]) / kPixelsPerMm, c.width, within);
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, CrossedFrames,
    ::testing::Values(CrossingCase{"a6_text_across", 105, 148, 1, true},
                      CrossingCase{"smaller_text_across", 120, 160, 1, true},
                      CrossingCase{"a5_lines_as_a_blurred_1_mm_scan_shows_them", 148, 210, 7, false},
                      CrossingCase{"a5_thick_lines_text_across", 148, 210, 7, true},
                      CrossingCase{"a5_thick_lines_on_a_scanners_lid", 148, 210, 7, false, 14.0, true},
                      CrossingCase{"a6_text_across_on_a_scanners_lid", 105, 148, 1, true, 14.0, true},
                      CrossingCase{"a5_hairlines", 148, 210, 1, false}),
    [](const ::testing::TestParamInfo<CrossingCase>& param) { return param.param.name; });

TEST(CrossedFrames, SidesInARowWithPaperBetweenStayTwoPages) {
  // Two pages side by side, their top and bottom sides on one line: only ink joins pieces of a line.
  Sheet sheet(270, 200);
  DrawPage(sheet, 10.0, 10.0, 120, 160, 0);
  DrawPage(sheet, 140.0, 10.0, 120, 160, 0);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 2u);
  for (const measure::FrameCandidate& page : found.frames) {
    ASSERT_TRUE(page.outer.has_value());
    EXPECT_NEAR(measure::Length((*page.outer)[1] - (*page.outer)[0]) / kPixelsPerMm, 120.0, 1.0);
  }
}

// A small page's 40 point line lies over its frames, drawn over it: solid
// glyphs cut the outer frame's left side in two, the lower piece leaning
// where a glyph's stem lies along it, and hide the inner frame's bottom side,
// which lies where the inner sides meeting it end level in the ink.
TEST(CrossedFrames, SidesRunOnThroughTheTextAndAHiddenOneIsWhereItsNeighboursEnd) {
  Sheet sheet(40, 40);
  sheet.Frame(5, 5, 25, 25);
  sheet.Frame(9, 9, 17, 17);
  sheet.Block(2, 13, 33, 18);     // across both frames' sides
  sheet.Block(3.8, 19, 4.6, 29);  // a stem beside the outer left side's lower piece
  sheet.Block(7, 23, 28, 26);     // over the inner frame's bottom side, which is its lowest ink
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  const measure::FrameCandidate& page = found.frames[0];
  ASSERT_TRUE(page.outer.has_value());
  ASSERT_TRUE(page.inner.has_value());
  const double pixel = 1.0 / kPixelsPerMm;
  EXPECT_NEAR(TopLeftMm(*page.outer, sheet).x, 5.0, 2 * pixel);
  EXPECT_NEAR(measure::Length((*page.outer)[1] - (*page.outer)[0]) / kPixelsPerMm, 25.0, 2 * pixel);
  EXPECT_NEAR(TopLeftMm(*page.inner, sheet).x, 9.0, 2 * pixel);
  EXPECT_NEAR(measure::Length((*page.inner)[3] - (*page.inner)[0]) / kPixelsPerMm, 17.0, 2 * pixel);
}

TEST(CrossedFrames, ALargeSheetSkewedTwoDegreesKeepsItsLines) {
  // A0 on its own paper, as a 300 dpi scan reduced to the coarse find's 150 dpi shows it, skewed.
  constexpr double kWidth = 841, kHeight = 1189, kDegrees = 2.0;
  Sheet sheet(kWidth + 80, kHeight + 80);
  const double turn = kDegrees * CV_PI / 180.0;
  const Point centre{(kWidth + 80) / 2, (kHeight + 80) / 2};
  const auto turned = [&](double x, double y) {
    const double dx = x - centre.x, dy = y - centre.y;
    return sheet.At(centre.x + std::cos(turn) * dx - std::sin(turn) * dy,
                    centre.y + std::sin(turn) * dx + std::cos(turn) * dy);
  };
  const auto frame = [&](double x, double y, double w, double h) {
    const std::vector<cv::Point> outline{turned(x, y), turned(x + w, y), turned(x + w, y + h), turned(x, y + h)};
    cv::polylines(sheet.darkness, outline, true, cv::Scalar(255), 1);
  };
  frame(40, 40, kWidth, kHeight);
  frame(50, 50, kWidth - 20, kHeight - 20);
  // A solid mark across both bottom sides: neither frame is one clean outline, and each bottom side runs through it.
  const cv::Point mark = turned(40 + kWidth / 2, 40 + kHeight - 5);
  cv::rectangle(sheet.darkness, mark - cv::Point(60, 60), mark + cv::Point(60, 60), cv::Scalar(255), cv::FILLED);
  const measure::SheetFrames found = Identify(sheet);
  ASSERT_EQ(found.frames.size(), 1u);
  ASSERT_TRUE(found.frames[0].outer.has_value());
  ASSERT_TRUE(found.frames[0].inner.has_value());
  EXPECT_NEAR(measure::Length((*found.frames[0].outer)[3] - (*found.frames[0].outer)[0]) / kPixelsPerMm, kHeight, 1.0);
}

}  // namespace
