// The judge on test pages made by hand: three states, the uncertainty's band
// on either side of the tolerance, where nominal values come from, and the
// plain words of the diagnosis.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Diagnosis.h"
#include "Report.h"
#include "ReportText.h"
#include "Verdict.h"

namespace {

using measure::Judge;
using measure::Nominal;
using measure::TestPage;
using measure::VerdictState;

TestPage Page(double width, double height, double widthUncertainty = 0.0) {
  TestPage page;
  page.sheet = 1;
  page.page = 1;
  page.width = width;
  page.height = height;
  page.corners = {measure::Point{0.0, 0.0}, measure::Point{width, 0.0}, measure::Point{width, height},
                  measure::Point{0.0, height}};
  page.inner = measure::InnerFrame{10.0, 10.0, 210.0, 297.0};
  page.uncertainty.width = widthUncertainty;
  return page;
}

Nominal Outer(double width, double height) {
  Nominal nominal;
  nominal.outerWidth = width;
  nominal.outerHeight = height;
  return nominal;
}

struct BandCase {
  const char* name;
  double measuredWidth, uncertainty;
  VerdictState expected;
};

class VerdictBand : public ::testing::TestWithParam<BandCase> {};

// Tolerance 0.05: with ± 0.02 a difference matches up to 0.03 and differs beyond 0.07.
TEST_P(VerdictBand, AValueCountsOnlyBeyondItsUncertainty) {
  const BandCase& c = GetParam();
  const measure::Verdict verdict = Judge(Page(c.measuredWidth, 317.0, c.uncertainty), Outer(230.0, 317.0));
  EXPECT_EQ(verdict.State(), c.expected);
  EXPECT_EQ(verdict.checked.size(), 2u);
  if (c.expected == VerdictState::NotJudged) {
    ASSERT_EQ(verdict.undecided.size(), 1u);
    EXPECT_EQ(verdict.undecided[0].what, "width");
    EXPECT_NE(measure::NotJudgedReason(verdict, 0.05).find("the scan cannot tell: width"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, VerdictBand,
                         ::testing::Values(BandCase{"exact", 230.0, 0.0, VerdictState::Matches},
                                           BandCase{"just_within_the_tolerance", 230.0499, 0.0, VerdictState::Matches},
                                           BandCase{"just_beyond", 230.0501, 0.0, VerdictState::Differs},
                                           BandCase{"inside_less_uncertainty", 230.029, 0.02, VerdictState::Matches},
                                           BandCase{"within_the_band_below", 230.04, 0.02, VerdictState::NotJudged},
                                           BandCase{"within_the_band_above", 229.94, 0.02, VerdictState::NotJudged},
                                           BandCase{"beyond_with_uncertainty", 230.071, 0.02, VerdictState::Differs},
                                           BandCase{"uncertainty_over_the_tolerance", 230.0, 0.06,
                                                    VerdictState::NotJudged}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Verdict, NothingToHoldItAgainstIsNotJudgedNeverMatches) {
  TestPage page = Page(230.0, 317.0);
  const measure::Verdict verdict = Judge(page, Nominal{});
  EXPECT_EQ(verdict.State(), VerdictState::NotJudged);
  EXPECT_TRUE(verdict.checked.empty());
  EXPECT_EQ(measure::SourceList(verdict), "none");
  EXPECT_NE(measure::NotJudgedReason(verdict, 0.05).find("--outer-width"), std::string::npos);
  // A fit error or a cut still differs without nominal values: it is wrong whatever the page should be.
  page.cropCut.left = 1.0;
  EXPECT_EQ(Judge(page, Nominal{}).State(), VerdictState::Differs);
}

TEST(Verdict, FlagsHoldOverTheCodeAndTheCodeIsNamedAsTheSource) {
  TestPage page = Page(230.0, 317.0);
  page.writtenBy = measure::WrittenBy::Code;
  page.writtenWidth = 231.0;
  page.writtenHeight = 317.0;
  page.writtenInner = measure::InnerFrame{10.0, 10.0, 210.0, 297.0};
  const measure::Verdict fromCode = Judge(page, Nominal{});
  EXPECT_EQ(fromCode.State(), VerdictState::Differs);
  EXPECT_EQ(measure::SourceList(fromCode), "code");
  EXPECT_EQ(fromCode.checked.size(), 6u);

  Nominal widthGiven;
  widthGiven.outerWidth = 230.0;
  const measure::Verdict withFlag = Judge(page, widthGiven);
  EXPECT_EQ(withFlag.State(), VerdictState::Matches);
  EXPECT_EQ(measure::SourceList(withFlag), "flags and code");
}

TEST(Verdict, InnerValuesAskedForAndNoInnerFrameDiffers) {
  TestPage page = Page(230.0, 317.0);
  page.inner.reset();
  Nominal nominal = Outer(230.0, 317.0);
  nominal.offsetX = 10.0;
  const measure::Verdict verdict = Judge(page, nominal);
  EXPECT_EQ(verdict.State(), VerdictState::Differs);
  EXPECT_EQ(measure::DifferenceList(verdict), "inner frame not found");
}

// Placed from its inner frame, the page's outer size and offsets are the nominal ones by construction: only
// the inner frame's own size is a finding, and each side the printer lost is a difference.
TEST(Verdict, APageWhoseOuterFrameWasNotPrintedIsJudgedByItsInnerFrameAndItsLostSides) {
  TestPage page = Page(230.0, 317.0);
  page.outerPrinted = false;
  page.writtenBy = measure::WrittenBy::Code;
  page.writtenWidth = 230.0;
  page.writtenHeight = 317.0;
  page.writtenInner = measure::InnerFrame{10.0, 10.0, 210.0, 297.0};
  page.inner = measure::InnerFrame{9.0, 12.0, 210.0, 297.0};  // offsets derived, not measured
  EXPECT_EQ(Judge(page, Nominal{}).State(), VerdictState::Matches);
  page.outerLost = measure::SideCuts{4.2, 0.0, 0.0, 0.0};
  const measure::Verdict lost = Judge(page, Nominal{});
  EXPECT_EQ(lost.State(), VerdictState::Differs);
  EXPECT_EQ(measure::DifferenceList(lost), "lost left +4.200");
  // The least lost, where nothing bounds the most; a known loss where both bounds meet.
  EXPECT_EQ(measure::Diagnose(page, lost, measure::Place::SheetCorner)
                .text.rfind("outer frame not printed: at least 4.20 mm of the left edge lost", 0),
            0u);
  page.outerLostAtMost = measure::SideCuts{9.9, 0.0, 0.0, 0.0};
  EXPECT_EQ(measure::Diagnose(page, lost, measure::Place::SheetCorner)
                .text.rfind("outer frame not printed: at least 4.20 (at most 9.90) mm of the left edge lost", 0),
            0u);
  page.outerLostAtMost = page.outerLost;
  EXPECT_EQ(measure::Diagnose(page, lost, measure::Place::SheetCorner)
                .text.rfind("outer frame not printed: 4.20 mm of the left edge lost", 0),
            0u);
  // A margin that takes the line away where the paper shows no more than its visible half: still cut.
  page.outerLost = measure::SideCuts{0.05, 0.05, 0.05, 0.05};
  page.outerLostAtMost.reset();
  EXPECT_EQ(measure::DifferenceList(Judge(page, Nominal{})),
            "lost left +0.050, lost top +0.050, lost right +0.050, lost bottom +0.050");
}

// A line along a scan's paper edges, as dark as the background beyond: the
// scan cannot show whether it printed, so the page is not judged, however well
// everything else matches, and the reason says how to see it. A side cut
// elsewhere still differs.
TEST(Verdict, ALineAlongThePaperEdgeLeavesThePageOpen) {
  TestPage page = Page(230.0, 317.0);
  page.lineAtPaperEdge = measure::SideCuts{0.0, 0.05, 0.0, 0.05};
  const measure::Verdict open = Judge(page, Outer(230.0, 317.0));
  EXPECT_EQ(open.State(), VerdictState::NotJudged);
  const std::string reason = measure::NotJudgedReason(open, 0.05);
  EXPECT_NE(reason.find("lost top +0.025 ± 0.025, lost bottom +0.025 ± 0.025"), std::string::npos) << reason;
  EXPECT_NE(reason.find("with a lighter background"), std::string::npos) << reason;
  EXPECT_EQ(
      measure::Diagnose(page, open, measure::Place::SheetCorner)
          .text.rfind(
              "outer frame along the paper's top and bottom edges: up to 0.05 mm of its line may lie beyond them", 0),
      0u);
  page.outerPrinted = false;
  page.outerLost = measure::SideCuts{0.0, 0.0, 0.4, 0.0};
  EXPECT_EQ(Judge(page, Outer(230.0, 317.0)).State(), VerdictState::Differs);
}

// Only the inner frame seen and nothing to place the page by: the size its
// text gives is shown and named, but no scale comes of the inner frame
// against it, and the reason asks for what would place the page.
TEST(Verdict, AnInnerFrameAloneWithItsSizeReadIsNotJudgedForWantOfAPlace) {
  TestPage page = Page(210.0, 297.0);
  page.outerPrinted = false;
  page.outerPlaced = false;
  page.inner = measure::InnerFrame{0.0, 0.0, 210.0, 297.0};
  page.writtenBy = measure::WrittenBy::Text;
  page.writtenWidth = 230.0;
  page.writtenHeight = 317.0;
  const measure::Verdict verdict = Judge(page, Nominal{});
  EXPECT_EQ(verdict.State(), VerdictState::NotJudged);
  EXPECT_EQ(verdict.nominalWidth, 230.0);
  EXPECT_FALSE(verdict.scaleX.has_value());
  EXPECT_FALSE(verdict.scaleY.has_value());
  EXPECT_EQ(measure::SourceList(verdict), "text");
  EXPECT_NE(measure::NotJudgedReason(verdict, 0.05).find("outer frame was not found"), std::string::npos);
  EXPECT_NE(measure::NotJudgedReason(verdict, 0.05).find("--offset-x"), std::string::npos);
}

TEST(Verdict, TheFileDiffersWhenOnePageDiffersAndIsNotJudgedWhenOneCannotBe) {
  measure::Measurement m;
  m.sheets.resize(1);
  m.pages = {Page(230.0, 317.0), Page(230.0, 317.0)};
  EXPECT_EQ(measure::FileVerdict(m, Outer(230.0, 317.0)), VerdictState::Matches);
  m.pages[1].uncertainty.width = 0.1;
  EXPECT_EQ(measure::FileVerdict(m, Outer(230.0, 317.0)), VerdictState::NotJudged);
  m.pages[0].width = 231.0;
  EXPECT_EQ(measure::FileVerdict(m, Outer(230.0, 317.0)), VerdictState::Differs);
  m.pages = {Page(230.0, 317.0)};
  m.sheets[0].refusal = "too large";
  EXPECT_EQ(measure::FileVerdict(m, Outer(230.0, 317.0)), VerdictState::NotJudged);
}

TEST(Diagnosis, SaysWhatMovedScaledAndTurnedBeyondItsUncertainty) {
  TestPage page = Page(222.64, 306.86);
  page.corners[0] = {2.3, 1.1};
  page.rotation = 359.8;
  page.uncertainty.x = page.uncertainty.y = 0.05;
  page.uncertainty.rotation = 0.01;
  const measure::Verdict verdict = Judge(page, Outer(230.0, 317.0));
  const measure::SheetSize thePage{230.2, 316.9};
  EXPECT_EQ(measure::Diagnose(page, verdict, measure::Place::SheetCorner, thePage).text,
            "printed at 96.80 % x 96.80 %, moved 2.30 mm right and 1.10 mm down, turned 0.20° clockwise");
  page.corners[0] = {0.04, -0.03};
  page.rotation = 0.005;
  EXPECT_EQ(measure::Diagnose(page, verdict, measure::Place::SheetCorner, thePage).text,
            "printed at 96.80 % x 96.80 %, in place");
  // Several pages on one sheet, or a sheet larger than the page: no place is known for it.
  EXPECT_EQ(measure::Diagnose(page, verdict, measure::Place::Unknown).text, "printed at 96.80 % x 96.80 %");
  EXPECT_EQ(measure::Diagnose(page, verdict, measure::Place::SheetCorner, {236.0, 323.0}).text,
            "printed at 96.80 % x 96.80 %");
  // With the bleed the page's code gives, that sheet is the page's own again.
  page.writtenBleed = 3.0;
  page.corners[0] = {3.0, 3.0};
  EXPECT_EQ(measure::Diagnose(page, verdict, measure::Place::SheetCorner, {236.0, 323.0}).text,
            "printed at 96.80 % x 96.80 %, in place");
}

TEST(Diagnosis, TurnsAreStatedInTheHalfOpenIntervalAroundZero) {
  for (const auto& [in, out] :
       {std::pair{0.0, 0.0}, std::pair{360.0, 0.0}, std::pair{270.0, -90.0}, std::pair{180.0, 180.0},
        std::pair{-180.0, 180.0}, std::pair{90.0, 90.0}, std::pair{359.9996, -0.0004}}) {
    EXPECT_NEAR(measure::SignedRotation(in), out, 1e-9) << in;
  }
}

TEST(ReportText, WrapsAtSpacesWithinTheColumns) {
  std::string out;
  measure::AppendWrapped(out, "aaaa bbbb cccc dddd", 10, 2);
  EXPECT_EQ(out, "aaaa bbbb\n  cccc\n  dddd\n");
  out.clear();
  measure::AppendWrapped(out, "averyveryverylongword tail", 10, 2);
  EXPECT_EQ(out, "averyveryverylongword\n  tail\n");
}

}  // namespace
