// The measure on generated scans: misregistered prints scanned at 600 dpi,
// 0.3 mm lines, nothing clipped, and one printed from a PDF without bleed,
// whose outer frame shows only its inner half. Every frame within 0.05 mm of
// the truth, from the paper's corner, with the scanner's scale given.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "MeasureComparison.h"
#include "ScanFile.h"
#include "TempFolder.h"

namespace {

struct Baseline {
  const char* name;
  double offsetX, offsetY, printerScaleX, printerScaleY, printerDegrees;
  double skew, scannerScaleX, scannerScaleY, blur;
  int jpegQuality;
  double bleed = 3.0;  // 0: the PDF cut at the trim, so only the outer frame's inner half prints
};

void PrintTo(const Baseline& baseline, std::ostream* out) { *out << baseline.name; }

class MeasureBaseline : public ::testing::TestWithParam<Baseline> {};

TEST_P(MeasureBaseline, FramesWithinTheTolerance) {
  const Baseline& b = GetParam();
  truth::Case c;
  c.name = b.name;
  c.page.outerWidth = 148, c.page.outerHeight = 210;
  c.page.innerWidth = 128, c.page.innerHeight = 190;
  c.page.lineWidth = 0.3;
  c.page.bleed = b.bleed;
  c.paperWidth = 172, c.paperHeight = 234;
  c.slots = {truth::Slot{1, 12, 12}};
  c.printer.offsetX = b.offsetX, c.printer.offsetY = b.offsetY;
  c.printer.scaleX = b.printerScaleX, c.printer.scaleY = b.printerScaleY, c.printer.degrees = b.printerDegrees;
  c.scanner.dpi = 600;
  c.scanner.skewDegrees = b.skew;
  c.scanner.scaleX = b.scannerScaleX, c.scanner.scaleY = b.scannerScaleY;
  c.scanner.blurSigmaPixels = b.blur, c.scanner.noiseSigma = 2.0, c.scanner.jpegQuality = b.jpegQuality;
  c.scanner.paperWhite = 245, c.scanner.lid = 40;
  c.supersampling = 2;
  testsupport::TempFolder folder;
  const truth::GeneratedFiles files = truth::Generate(c, FRAMEPAGES_PATH, folder.Path());
  const truth::Outcome outcome = truth::MeasureAndCompare(FRAMEPAGES_PATH, files.truth, files.scan);
  ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
  EXPECT_EQ(outcome.measuredPages, 1);
  EXPECT_EQ(outcome.identityErrors, 0);
  EXPECT_EQ(outcome.orientationErrors, 0);
  EXPECT_EQ(outcome.notFound, 0);
  ASSERT_EQ(outcome.positionErrors.size(), 8u);  // four corners of each frame
  EXPECT_LT(*std::max_element(outcome.positionErrors.begin(), outcome.positionErrors.end()), 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Scans, MeasureBaseline,
    ::testing::Values(Baseline{"InPlace", 0, 0, 1, 1, 0, 0.4, 1, 1, 0.8, 92},
                      Baseline{"Moved", 1.5, 0.8, 1, 1, 0, -1.2, 1.004, 0.997, 1.0, 90},
                      Baseline{"ShrunkAndTurned", 0.6, 1.1, 0.985, 0.99, 0.2, 0.9, 0.995, 1.003, 0.8, 90},
                      Baseline{"HalfStrokeWithoutBleed", 1.2, 0.7, 1, 1, 0, 0.6, 1.002, 0.998, 0.8, 90, 0.0}),
    [](const ::testing::TestParamInfo<Baseline>& param) { return std::string(param.param.name); });

}  // namespace
