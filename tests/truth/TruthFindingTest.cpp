// Generated scans the coarse find and the identification must read whole:
// pages smaller than their own page line, lines from 0.1 mm to 1 mm wide,
// a page turned past 3 degrees by the printer and the scanner together,
// text across a frame's sides, and mirrored film, whose mirroring only the
// page's code or its size line shows. Each is found once, the right way up
// and mirrored as the truth is, with every frame printed reported.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "GeneratedCase.h"

namespace {

struct Finding {
  const char* name;
  std::function<void(truth::Case&)> change;  // from a plain A5 proof of 0.3 mm lines at 600 dpi
};

void PrintTo(const Finding& finding, std::ostream* out) { *out << finding.name; }

truth::Case PlainProof() {
  truth::Case c;
  c.page.outerWidth = 148, c.page.outerHeight = 210;
  c.page.offsetX = c.page.offsetY = 10;
  c.page.innerWidth = 128, c.page.innerHeight = 190;
  c.page.lineWidth = 0.3;
  c.paperWidth = 172, c.paperHeight = 234;
  c.slots = {truth::Slot{1, 12, 12}};
  c.printer.offsetX = 1.2, c.printer.offsetY = 0.7;
  c.printer.scaleX = 0.985, c.printer.scaleY = 0.99, c.printer.degrees = 0.2;
  c.scanner.dpi = 600;
  c.scanner.skewDegrees = -0.8;
  c.scanner.scaleX = 1.004, c.scanner.scaleY = 0.997;
  c.scanner.blurSigmaPixels = 1.0, c.scanner.noiseSigma = 2.0, c.scanner.jpegQuality = 90;
  c.scanner.paperWhite = 245, c.scanner.lid = 40;
  c.supersampling = 2;
  return c;
}

void Page(truth::Case& c, double width, double height, double margin) {
  c.page.outerWidth = width, c.page.outerHeight = height;
  c.page.offsetX = c.page.offsetY = margin;
  c.page.innerWidth = width - 2 * margin, c.page.innerHeight = height - 2 * margin;
  c.paperWidth = width + 24, c.paperHeight = height + 24;
}

// Lines 0.05 mm wide, 25 % darker than the paper, scanned at 300 dpi: 0.59
// pixels, blurred to a peak of a few levels over grain of the same order.
void FaintThinLines(truth::Case& c, double blur, double noise) {
  c.page.lineWidth = 0.05;
  c.printer.inkDensity = 0.25;
  c.scanner.dpi = 300;
  c.scanner.blurSigmaPixels = blur, c.scanner.noiseSigma = noise, c.scanner.jpegQuality = 92;
  c.supersampling = 4;
}

class FoundWhole : public ::testing::TestWithParam<Finding> {};

TEST_P(FoundWhole, OncePerPageTheRightWayUpWithEveryFramePrinted) {
  truth::Case c = PlainProof();
  c.name = GetParam().name;
  GetParam().change(c);
  const truth::Outcome outcome = truth::GeneratedAndMeasured(c, FRAMEPAGES_PATH);
  ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
  EXPECT_EQ(outcome.measuredPages, outcome.truthPages);
  EXPECT_EQ(outcome.countErrors, 0);
  EXPECT_EQ(outcome.identityErrors, 0);
  EXPECT_EQ(outcome.orientationErrors, 0);
  EXPECT_EQ(outcome.notFound, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, FoundWhole,
    ::testing::Values(Finding{"A6", [](truth::Case& c) { Page(c, 105, 148, 10); }},
                      Finding{"TextAcrossTheInnerFrame120x160",
                              [](truth::Case& c) {
                                Page(c, 120, 160, 10);
                                c.page.lineWidth = 0.1;
                              }},
                      Finding{"OneMillimetreLines", [](truth::Case& c) { c.page.lineWidth = 1.0; }},
                      Finding{"TurnedOverThreeDegrees",
                              [](truth::Case& c) {
                                c.page.lineWidth = 0.1;
                                c.scanner.skewDegrees = -2.8;
                                c.printer.degrees = -0.4;
                              }},
                      Finding{"FaintThinLinesBlurred300Dpi", [](truth::Case& c) { FaintThinLines(c, 1.96, 1.9); }},
                      Finding{"FaintThinLinesGrainy300Dpi", [](truth::Case& c) { FaintThinLines(c, 1.31, 3.46); }},
                      Finding{"MirroredFilm", [](truth::Case& c) { c.scanner.mirrored = true; }},
                      Finding{"MirroredFilmTurned",
                              [](truth::Case& c) {
                                c.scanner.mirrored = true;
                                c.scanner.quarterTurns = 1;
                              }},
                      Finding{"MirroredFilmWithItsCode",
                              [](truth::Case& c) {
                                c.scanner.mirrored = true;
                                c.page.marks = "code";
                              }}),
    [](const ::testing::TestParamInfo<Finding>& param) { return std::string(param.param.name); });

}  // namespace
