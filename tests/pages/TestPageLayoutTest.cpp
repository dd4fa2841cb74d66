// The test page's layout against what the writer puts in the file, read back
// with libqpdf, and against the fonts it names: the PDF library's width table
// and Ghostscript's Nimbus Sans Bold metrics (Debian's fonts-urw-base35).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Duplex.h"
#include "DuplexRule.h"
#include "FontMetrics.h"
#include "FramePath.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TempFolder.h"
#include "TestPageLayout.h"
#include "TextPlacement.h"
#include "WriteFramePages.h"

namespace {

namespace fs = std::filesystem;
namespace layout = varnholt::layout;

// gtest builds the full test name from this, so a row's name must be unique in its table and hold
// nothing but letters, digits and underscores.
constexpr auto CaseName = [](const auto& test) { return std::string(test.param.name); };

// Points from millimetres at 72/25.4, worked out here rather than taken from the layout.
constexpr double Pt(double mm) { return mm * 72.0 / 25.4; }

// --- the font ----------------------------------------------------------------

TEST(SizeLineWidths, AreThePdfLibrarysWidthsOfTheSameCharacters) {
  for (const char c : std::string("0123456789. x-")) {
    const std::optional<double> em = layout::SizeLineWidthEm(std::string(1, c));
    ASSERT_TRUE(em.has_value()) << "'" << c << "'";
    // Compared without a tolerance: the layout counts in em and the library's table in 1/1000 em,
    // and the product must give the table's number to the last bit. The cast keeps the index from
    // going negative where char is signed.
    EXPECT_EQ(*em * 1000.0, varnholt::pdf::kHelveticaBoldMetrics.widths[static_cast<unsigned char>(c)])
        << "'" << c << "'";
  }
}

// One unknown character is enough to leave a whole text without a width: the comma in "1,5 x 2",
// the capital X in "210 X 297" and the tab between 3 and 4 stand among characters that have one.
TEST(SizeLineWidths, KnowNoOtherCharacter) {
  for (const char* text : {"Test", "1,5 x 2", "210 X 297", "3\t4"}) {
    EXPECT_FALSE(layout::SizeLineWidthEm(text).has_value()) << text;
  }
}

TEST(SizeLineWidths, AddUpAsThePdfLibraryAddsThem) {
  const std::string line = layout::SizeLineText(841.0, 1189.0);
  // Whole units are summed first and divided once, and the result is compared exactly, so a sum of
  // already divided widths would fail here if its rounding differed.
  double units = 0.0;
  for (const char c : line) units += varnholt::pdf::kHelveticaBoldMetrics.widths[static_cast<unsigned char>(c)];
  EXPECT_EQ(*layout::SizeLineWidthEm(line), units / 1000.0);
}

TEST(CapHeight, IsTheOneThePdfLibraryCentresOn) {
  EXPECT_EQ(layout::kCapHeightEm * 1000.0, varnholt::pdf::kHelveticaBoldMetrics.capHeight);
}

struct GlyphBox {
  int bottom = 0, top = 0;
};

// The glyph boxes of Nimbus Sans Bold's ASCII letters, digits and the size line's characters.
std::vector<std::pair<char, GlyphBox>> NimbusSansBoldBoxes() {
  std::ifstream afm("/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.afm");
  // EXPECT, because gtest's ASSERT macros need a function returning void; without the font the
  // list stays empty and the caller's size check stops the test.
  EXPECT_TRUE(afm) << "NimbusSans-Bold.afm (Debian's fonts-urw-base35) is not installed";
  std::vector<std::pair<char, GlyphBox>> boxes;
  std::string line;
  while (std::getline(afm, line)) {
    int code = -1;
    // A glyph line starts with C and its character code. Other lines don't match, and glyphs
    // without a code carry -1, so both are dropped along with codes outside printable ASCII.
    if (std::sscanf(line.c_str(), "C %d ;", &code) != 1 || code < 32 || code > 126) continue;
    const char c = static_cast<char>(code);
    if (!std::isalnum(static_cast<unsigned char>(c)) && std::string(". -").find(c) == std::string::npos) continue;
    // The semicolon is part of the search so that the glyph name in letter B's own line, "N B ;",
    // isn't taken for the box field.
    const std::size_t at = line.find("; B ");
    int left = 0, bottom = 0, right = 0, top = 0;
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "; B %d %d %d %d", &left, &bottom, &right, &top) != 4) {
      continue;
    }
    boxes.push_back({c, {bottom, top}});
  }
  return boxes;
}

TEST(InkExtent, HoldsEveryLetterAndDigitGhostscriptShowsAndNoMore) {
  const auto boxes = NimbusSansBoldBoxes();
  // 52 letters, 10 digits and the full stop, space and hyphen make 65. A shorter list would let
  // the loop below pass without having looked at them.
  ASSERT_EQ(boxes.size(), 26U * 2 + 10 + 3);
  int highest = -1000, lowest = 1000;
  for (const auto& [c, box] : boxes) {
    EXPECT_LE(box.top, layout::kAscenderEm * 1000.0) << "'" << c << "'";
    EXPECT_GE(box.bottom, layout::kDescenderEm * 1000.0) << "'" << c << "'";
    highest = std::max(highest, box.top);
    lowest = std::min(lowest, box.bottom);
  }
  // Tight, so that a band predicted from it says where ink stops.
  EXPECT_EQ(highest, layout::kAscenderEm * 1000.0);
  EXPECT_EQ(lowest, layout::kDescenderEm * 1000.0);
}

// --- the duplex rule -----------------------------------------------------------

struct DuplexCase {
  const char* name;
  layout::Binding binding;
  double width, height;
  bool leftRight;
};

class DuplexRule : public ::testing::TestWithParam<DuplexCase> {};

TEST_P(DuplexRule, MirrorsAboutTheBindingEdgeOfThePageAsWritten) {
  const DuplexCase& c = GetParam();
  EXPECT_EQ(layout::MirrorsLeftRight(c.binding, c.width, c.height), c.leftRight);
}

// The long edge of a 210 x 297 page is its vertical side, so the back swaps left and right; turned
// to 297 x 210 the long edge lies along the top and the answer flips. Equal sides count as
// portrait, and there is no tolerance: 200.001 x 200 is already landscape.
INSTANTIATE_TEST_SUITE_P(
    Pages, DuplexRule,
    ::testing::Values(DuplexCase{"LongPortrait", layout::Binding::LongEdge, 210, 297, true},
                      DuplexCase{"ShortPortrait", layout::Binding::ShortEdge, 210, 297, false},
                      DuplexCase{"LongLandscape", layout::Binding::LongEdge, 297, 210, false},
                      DuplexCase{"ShortLandscape", layout::Binding::ShortEdge, 297, 210, true},
                      DuplexCase{"LongSquareIsPortrait", layout::Binding::LongEdge, 200, 200, true},
                      DuplexCase{"ShortSquareIsPortrait", layout::Binding::ShortEdge, 200, 200, false},
                      DuplexCase{"LongNearSquareLandscape", layout::Binding::LongEdge, 200.3, 200, false},
                      DuplexCase{"ShortNearSquareLandscape", layout::Binding::ShortEdge, 200.3, 200, true},
                      DuplexCase{"LongNearSquarePortrait", layout::Binding::LongEdge, 200, 200.3, true},
                      DuplexCase{"LongBarelyLandscape", layout::Binding::LongEdge, 200.001, 200, false}),
    CaseName);

// A plain TEST, so the fixture class of the same name plays no part; the parameterised cases run
// under the separate suite name Pages/DuplexRule.
TEST(DuplexRule, ReadsTheBindingInAnyCase) {
  EXPECT_EQ(layout::ParseBinding("LONG"), layout::Binding::LongEdge);
  EXPECT_EQ(layout::ParseBinding("Short"), layout::Binding::ShortEdge);
  EXPECT_FALSE(layout::ParseBinding("edge").has_value());
  EXPECT_FALSE(layout::ParseBinding("").has_value());
}

// --- the description against the written file ------------------------------------

struct PageCase {
  const char* name;
  PageGeometry size;
  DuplexBinding duplex = DuplexBinding::None;
};

class DescribedPage : public ::testing::TestWithParam<PageCase> {
 protected:
  // The setup's last page, read back: a back where the run is duplex.
  testsupport::PageReadBack WriteAndRead(const PageSetup& setup) {
    framepagetest::RecordingMessages messages;
    std::ostringstream standardOutput;
    EXPECT_EQ(WriteFramePages(setup, messages, standardOutput), WriteOutcome::Written) << standardOutput.str();
    const testsupport::PdfReadBack read = testsupport::ReadPdf(setup.outputPath);
    EXPECT_EQ(read.pages.size(), static_cast<std::size_t>(setup.pageCount));
    return read.pages.back();
  }

  // gtest makes a new fixture object for each test, so the fixed name page.pdf does not collide
  // between cases.
  testsupport::TempFolder folder_;
};

// Writes a file, reads its last page and holds it against DescribePage for the same geometry. The
// description is in millimetres down from the top left, the file in points up from the lower left,
// so the checks convert and flip before comparing.
TEST_P(DescribedPage, IsWhatTheWriterDraws) {
  const PageCase& c = GetParam();
  PageSetup setup;
  SetFrames(setup, c.size);
  setup.lineWidth = 0.3;
  setup.pageText = "Test page";
  setup.duplex = c.duplex;
  setup.pageCount = c.duplex == DuplexBinding::None ? 1 : 2;
  setup.outputPath = folder_.File("page.pdf").string();
  const testsupport::PageReadBack page = WriteAndRead(setup);

  // The back's inner frame as the writer mirrors it, from the same rule.
  PageGeometry drawn = c.size;
  const BackMirror mirror = MirrorFor(c.duplex, c.size.outerWidth, c.size.outerHeight);
  // Mirroring swaps a margin with the opposite one: on a 210 mm wide page an inner frame 180 wide
  // at offset 7 moves to 210 - 7 - 180 = 23.
  if (mirror.leftRight) drawn.offsetX = c.size.outerWidth - c.size.offsetX - c.size.innerWidth;
  if (mirror.topBottom) drawn.offsetY = c.size.outerHeight - c.size.offsetY - c.size.innerHeight;
  const layout::PageDescription described = layout::DescribePage(
      {drawn.outerWidth, drawn.outerHeight, drawn.innerWidth, drawn.innerHeight, drawn.offsetX, drawn.offsetY, 0.3},
      setup.pageText, setup.pageCount, LayoutBindingOf(c.duplex));

  const std::vector<framepagetest::PlacedText> placed = framepagetest::PlacedTexts(page.operations);
  ASSERT_EQ(placed.size(), described.lines.size());
  const double height = Pt(c.size.outerHeight);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const layout::TextLineBand& line = described.lines[i];
    SCOPED_TRACE(line.text);
    EXPECT_EQ(placed[i].text, line.text);
    EXPECT_EQ(placed[i].fontSize, line.fontSize);
    const framepagetest::Point centre = framepagetest::CentreOf(placed[i]);
    EXPECT_NEAR(centre.x, Pt(line.centreX), 1e-9);
    EXPECT_NEAR(height - centre.y, Pt(line.centreY), 1e-9);
    EXPECT_NEAR(height - placed[i].origin.y, Pt(line.Baseline()), 1e-9);
    EXPECT_NEAR(line.cap.bottom - line.cap.top, layout::kCapHeightEm * line.fontSize * 25.4 / 72.0, 1e-12);
    // Only the size line must have a width: the layout's table covers that line's characters, not
    // the letters of the page text.
    if (line.role == layout::LineRole::Size) {
      ASSERT_TRUE(line.width.has_value());
      EXPECT_NEAR(Pt(*line.width), framepagetest::HelveticaBoldWidth(line.text) * line.fontSize / 1000.0, 1e-9);
    }
  }
  EXPECT_EQ(described.lines.front().role, layout::LineRole::Page);
  EXPECT_EQ(described.lines.back().role,
            c.duplex == DuplexBinding::None ? layout::LineRole::Size : layout::LineRole::Back);

  // The frames, stroked after the text: the outer from its lower left up, the inner from its top left down.
  const framepagetest::Frames frames{Pt(described.outer.width),
                                     Pt(described.outer.height),
                                     Pt(described.inner.left),
                                     height - Pt(described.inner.top),
                                     Pt(described.inner.left + described.inner.width),
                                     height - Pt(described.inner.top + described.inner.height)};
  EXPECT_EQ(
      framepagetest::PathDifference(framepagetest::StrokedPath(page.operations), framepagetest::FramePath(frames)), "");
  EXPECT_EQ(described.outer.left, 0.0);
  EXPECT_EQ(described.outer.top, 0.0);
  EXPECT_NEAR(described.outer.stroke, 0.3, 1e-15);
  // The outer frame lies on the page edge, so half its stroke falls outside the page: 0.3 mm
  // leaves 0.15.
  EXPECT_NEAR(described.PrintedOuterStroke(), 0.15, 1e-15);
  const auto strokes = testsupport::OperationsNamed(page.operations, "w");
  ASSERT_EQ(strokes.size(), 1U);
  EXPECT_NEAR(strokes[0].operands.at(0).number, Pt(0.3), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DescribedPage,
    ::testing::Values(PageCase{"TenMillimetres", {10, 10, 6, 6, 2, 2}}, PageCase{"A6", {105, 148, 85, 128, 10, 10}},
                      PageCase{"A4Landscape", {297, 210, 277, 190, 10, 10}},
                      PageCase{"NearSquare", {200.3, 200, 180, 170, 7, 12}},
                      PageCase{"NearSquareLongEdgeBack", {200.3, 200, 180, 170, 7, 12}, DuplexBinding::LongEdge},
                      PageCase{"A4ShortEdgeBack", {210, 297, 180, 280, 7, 12}, DuplexBinding::ShortEdge},
                      PageCase{"A0", {841, 1189, 821, 1169, 10, 10}}, PageCase{"B1", {707, 1000, 687, 980, 10, 10}}),
    CaseName);

// --- ladders and the geometry note ---------------------------------------------

struct LadderCase {
  const char* name;
  double acrossMm;
  int inwardSteps;
};

class LadderDepth : public ::testing::TestWithParam<LadderCase> {};

TEST_P(LadderDepth, RunsTenMillimetresInOrShortOfTheMiddle) {
  EXPECT_EQ(layout::LadderInwardSteps(GetParam().acrossMm), GetParam().inwardSteps);
}

// The rows fit a ladder that stops 3 mm short of the middle and counts whole half-millimetre
// steps. 26 mm: 13 - 3 = 10 mm, 20 steps; 20.9 mm: 10.45 - 3 = 7.45 mm, 14 steps and a rest that
// is dropped; 6 mm leaves nothing, and 2 mm would be negative and gives 0.
INSTANTIATE_TEST_SUITE_P(Sides, LadderDepth,
                         ::testing::Values(LadderCase{"A4", 210, 20}, LadderCase{"JustDeepEnough", 26, 20},
                                           LadderCase{"SmallPage", 20, 14}, LadderCase{"HalfStep", 20.9, 14},
                                           LadderCase{"TooSmall", 6, 0}, LadderCase{"Tiny", 2, 0}),
                         CaseName);

TEST(LadderReach, CountsHalfMillimetresAcrossTheBleed) {
  // 3 mm converted to points and back must still give 6, not 5 from a rounding error; 3.2 mm is
  // 6.4 steps, and the part step is dropped.
  EXPECT_EQ(layout::LadderOutwardSteps(Pt(3.0)), 6);
  EXPECT_EQ(layout::LadderOutwardSteps(Pt(3.2)), 6);
  EXPECT_EQ(layout::LadderOutwardSteps(0.0), 0);
  EXPECT_EQ(layout::kLadderPitchMm * layout::kPointsPerMm, layout::kHalfPointsPerMm);
}

TEST(NotePlace, StartsInsideTheInnerFramesTopLeftAndEndsShortOfTheMiddle) {
  // An inner frame from 10 to 200 mm across, 10 to 287 mm up, on a 210 mm wide page.
  const layout::NotePlace wide = layout::NotePlaceOf(Pt(10), Pt(10), Pt(200), Pt(287), Pt(210), 10.0);
  // 2 mm inside the frame: 10 + 2 across, and 287 - 2 down from the top, with y growing upwards. A
  // 10 em line fits, so the font size stays at its full value.
  EXPECT_NEAR(wide.left, Pt(12), 1e-9);
  EXPECT_NEAR(wide.firstTop, Pt(285), 1e-9);
  EXPECT_EQ(wide.fontSize, layout::kNoteFontSize);
  EXPECT_NEAR(wide.firstTop - wide.secondTop, layout::kNoteFontSize * layout::kNoteLineSpacing, 1e-12);
  // A line 100 em wide must shrink to end 3 mm short of the middle: 105 - 3 - 12 mm.
  const layout::NotePlace shrunk = layout::NotePlaceOf(Pt(200), Pt(287), Pt(10), Pt(10), Pt(210), 100.0);
  // The room is 102 - 12 = 90 mm, or 255.1 pt, so 100 em come out at about 2.55 pt.
  EXPECT_NEAR(shrunk.left + shrunk.fontSize * 100.0, Pt(102), 1e-9);
  // The frame's corners were passed in the opposite order here, and the left edge still comes out
  // at 12 mm.
  EXPECT_NEAR(shrunk.left, Pt(12), 1e-9);
}

}  // namespace
