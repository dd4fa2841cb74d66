// Pages printed without margins on paper cut at the trim, scanned on a dark
// background: the outer frame's printed half lies along the paper's edge,
// where the background swallows it. The frames are still placed to the
// scan's accuracy; where the line could have been lost the page is not
// judged, and a page moved further than its line is wide is a difference.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "GeneratedCase.h"

namespace {

struct Borderless {
  const char* name;
  std::function<void(truth::Case&)> change;  // from an A5 page at 600 dpi on paper of its own size, on a gray lid
  int exitStatus;                            // 1 differs, 2 not judged
};

void PrintTo(const Borderless& c, std::ostream* out) { *out << c.name; }

truth::Case BorderlessA5() {
  truth::Case c;
  c.page.outerWidth = 148, c.page.outerHeight = 210;
  c.page.offsetX = c.page.offsetY = 10;
  c.page.innerWidth = 128, c.page.innerHeight = 190;
  c.page.lineWidth = 0.1;
  c.page.bleed = 0;
  c.slots = {truth::Slot{}};
  c.scanner.dpi = 600;
  c.scanner.skewDegrees = 0.6;
  c.scanner.scaleX = 1.006, c.scanner.scaleY = 0.996;
  c.scanner.blurSigmaPixels = 1.4, c.scanner.noiseSigma = 2.0, c.scanner.jpegQuality = 90;
  c.scanner.paperWhite = 238, c.scanner.lid = 60;
  c.supersampling = 2;
  return c;
}

class BorderlessPrint : public ::testing::TestWithParam<Borderless> {};

TEST_P(BorderlessPrint, PlacesTheFramesAndJudgesOnlyWhatTheScanShows) {
  truth::Case c = BorderlessA5();
  c.name = GetParam().name;
  GetParam().change(c);
  const truth::Outcome outcome = truth::GeneratedAndMeasured(c, FRAMEPAGES_PATH);
  ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
  EXPECT_EQ(outcome.exitStatus, GetParam().exitStatus);
  EXPECT_EQ(outcome.measuredPages, 1);
  EXPECT_EQ(outcome.identityErrors + outcome.notFound + outcome.wrongVerdicts, 0);
  ASSERT_FALSE(outcome.positionErrors.empty());
  EXPECT_LE(*std::max_element(outcome.positionErrors.begin(), outcome.positionErrors.end()), 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, BorderlessPrint,
    ::testing::Values(Borderless{"GrayBackground", [](truth::Case&) {}, 2},
                      Borderless{"BlackBackgroundThickLines",
                                 [](truth::Case& c) {
                                   c.page.lineWidth = 0.3;
                                   c.scanner.lid = 8;
                                 },
                                 2},
                      Borderless{"TurnedOnTheScanner", [](truth::Case& c) { c.scanner.quarterTurns = 1; }, 2},
                      // The left line then shows on the paper and the right one lies wholly beyond it.
                      Borderless{"MovedFurtherThanItsLine", [](truth::Case& c) { c.printer.offsetX = 0.4; }, 1}),
    [](const ::testing::TestParamInfo<Borderless>& param) { return std::string(param.param.name); });

}  // namespace
