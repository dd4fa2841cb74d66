// Renders made scans: Ghostscript's renders of test pages, turned, scaled
// differently along x and y (a scanner's drive), laid on white or on a dark
// lid, blurred, given noise and saved as JPEG, all with OpenCV's imgproc and
// libjpeg. The truth is the matrix used. Measured in the raster's own terms,
// the frames land where the matrix put them; measured as scans, they are
// counted from the paper's corner, where the PDF put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "ExternalTools.h"
#include "MeasureRaster.h"
#include "MustRun.h"
#include "ScanPictures.h"
#include "TempFolder.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;

constexpr double kDpi = 300.0;
constexpr double kPi = 3.141592653589793;
constexpr double kMmPerInch = 25.4;
constexpr double kPixelsPerMm = kDpi / kMmPerInch;

// Ghostscript's 8-bit render of framepages' page made with these flags, made
// once for all the cases that scan it.
const cv::Mat& Render(const std::vector<std::string>& flags, int dpi) {
  static std::map<std::pair<std::vector<std::string>, int>, cv::Mat> renders;
  cv::Mat& render = renders[{flags, dpi}];
  if (render.empty()) render = testsupport::RenderPage(flags, "pgmraw", dpi);
  return render;
}

struct Scan {
  double degrees = 0.0;  // counter-clockwise as seen
  double scaleX = 1.0, scaleY = 1.0;
  double shiftX = 0.0, shiftY = 0.0;  // pixels
  int background = 255;               // beyond the render: white, or a scanner's dark lid
};

// The scanner's look for a scan: blurred 0.8 pixels at 300 dpi, noise of 3 levels.
testsupport::ScanLook LookOf(const Scan& scan, cv::Size canvas = {}, double dpi = kDpi) {
  testsupport::ScanLook look;
  look.degrees = scan.degrees;
  look.scaleX = scan.scaleX;
  look.scaleY = scan.scaleY;
  look.shift = {scan.shiftX, scan.shiftY};
  look.canvas = canvas;
  look.background = scan.background;
  look.blur = 0.8 * dpi / kDpi;
  look.noise = 3.0;
  look.seed = 20261215;
  return look;
}

// Where a point of the render (pixels, 0 at its top-left edge, y down) lands on the scan.
cv::Point2d Mapped(const Scan& scan, double x, double y) { return testsupport::ScannedAt(LookOf(scan), {x, y}); }

class SyntheticScan : public ::testing::TestWithParam<Scan> {};

// The render as scanned: warped by the scan's matrix onto a canvas of the
// background, blurred, given noise and saved as JPEG at the render's resolution.
std::vector<std::uint8_t> Scanned(const cv::Mat& render, const Scan& scan, cv::Size canvas, double dpi) {
  return testsupport::Jpeg(testsupport::Scanned(render, LookOf(scan, canvas, dpi)), 90, dpi);
}

TEST_P(SyntheticScan, FramesFoundWhereTheMatrixPutThem) {
  const Scan scan = GetParam();
  const cv::Mat& render = Render({"--outer-width", "248", "--outer-height", "324.2", "--bleed", "3"}, 300);
  ASSERT_FALSE(render.empty());
  // Measured in the raster's own terms; a render on white is never taken for a scan.
  measure::RasterOptions options;
  if (scan.background != 255) options.scan = measure::ScanMode::NotScan;
  const auto bytes = Scanned(render, scan, cv::Size(render.cols + 300, render.rows + 300), kDpi);
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), options);
  ASSERT_EQ(result.sheets.size(), 1u);
  EXPECT_FALSE(result.sheets[0].paper.has_value());
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  // The outer frame: 248 x 324.2 mm from (3, 3) mm, top-left corner first.
  const std::array<cv::Point2d, 4> truth{
      Mapped(scan, 3 * kPixelsPerMm, 3 * kPixelsPerMm), Mapped(scan, 251 * kPixelsPerMm, 3 * kPixelsPerMm),
      Mapped(scan, 251 * kPixelsPerMm, 327.2 * kPixelsPerMm), Mapped(scan, 3 * kPixelsPerMm, 327.2 * kPixelsPerMm)};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(page.corners[i].x, truth[i].x / kPixelsPerMm, 0.5 / kPixelsPerMm) << "corner " << i;
    EXPECT_NEAR(page.corners[i].y, truth[i].y / kPixelsPerMm, 0.5 / kPixelsPerMm) << "corner " << i;
  }
  const cv::Point2d top = truth[1] - truth[0];
  const double expectedRotation = std::atan2(-top.y, top.x) * 180.0 / kPi;
  EXPECT_NEAR(std::fmod(page.rotation - expectedRotation + 540.0, 360.0) - 180.0, 0.0, 0.01);
  EXPECT_NEAR(page.width / (cv::norm(top) / kPixelsPerMm), 1.0, 0.0005);
  ASSERT_TRUE(page.inner.has_value());
  EXPECT_LT(result.fits[0].outer.residualMicrons, 0.5 / kPixelsPerMm * 1000.0);
}

INSTANTIATE_TEST_SUITE_P(Scans, SyntheticScan,
                         ::testing::Values(Scan{0.3, 0.98, 1.003, 60.0, 120.0, 30},
                                           Scan{1.7, 1.0, 1.0, 80.0, 130.0, 255},
                                           Scan{-0.8, 1.002, 0.995, 90.0, 40.0, 60}));

// ---- Measured as scans: from the paper's corner ----

// A 4 x 5 inch sheet (whole pixels at 300 and 600 dpi, so the render's edge is
// the paper's): the outer frame 95.6 x 121 mm from (3, 3) mm, ladders at the
// middle of each side reaching into the bleed up to the paper's edge.
const std::vector<std::string> kScannedPage{
    "--outer-width",  "95.6", "--outer-height", "121",     "--inner-width", "75.6",
    "--inner-height", "101",  "--offset-x",     "10",      "--offset-y",    "10",
    "--bleed",        "3",    "--marks",        "ladders", "--text",        "T"};
constexpr double kPaperWidth = 101.6, kPaperHeight = 127.0;
const std::array<cv::Point2d, 4> kOuterFrame{{{3.0, 3.0}, {98.6, 3.0}, {98.6, 124.0}, {3.0, 124.0}}};

struct ScanCase {
  int dpi = 600;
  Scan scan;  // shifts are the paper's margin on the canvas, in pixels
  bool scannerScaleGiven = true;
  double tolerance = 0.05;  // mm, for positions from the paper's corner
  measure::ScanMode mode = measure::ScanMode::Detect;
};

// The paper's frame as the matrix made it: corners in the raster's mm, and
// its turn, the mean of its four sides' directions turned back by their
// quarter turns (clockwise as seen, y down).
struct PaperTruth {
  std::array<cv::Point2d, 4> corners;
  double turn = 0.0;

  cv::Point2d FromCorner(cv::Point2d rasterMm) const {
    const cv::Point2d d = rasterMm - corners[0];
    return {std::cos(turn) * d.x + std::sin(turn) * d.y, -std::sin(turn) * d.x + std::cos(turn) * d.y};
  }
};

PaperTruth TruthOf(const Scan& scan, double pixelsPerMm, double unscaleX, double unscaleY) {
  PaperTruth truth;
  const std::array<cv::Point2d, 4> paper{{{0, 0}, {kPaperWidth, 0}, {kPaperWidth, kPaperHeight}, {0, kPaperHeight}}};
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Point2d p = Mapped(scan, paper[i].x * pixelsPerMm, paper[i].y * pixelsPerMm);
    truth.corners[i] = {p.x / pixelsPerMm / unscaleX, p.y / pixelsPerMm / unscaleY};
  }
  cv::Point2d sum{};
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Point2d along = truth.corners[(i + 1) % 4] - truth.corners[i];
    const double angle = std::atan2(along.y, along.x) - static_cast<double>(i) * kPi / 2.0;
    sum += cv::Point2d(std::cos(angle), std::sin(angle));
  }
  truth.turn = std::atan2(sum.y, sum.x);
  return truth;
}

// Shifts the scan so that the turned paper lies `marginX` and `marginY` pixels
// in from the canvas's edges; the canvas's size.
cv::Size Placed(const cv::Mat& render, Scan& scan, double marginX, double marginY) {
  scan.shiftX = scan.shiftY = 0.0;
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (const cv::Point2d corner : {Mapped(scan, 0, 0), Mapped(scan, render.cols, 0),
                                   Mapped(scan, render.cols, render.rows), Mapped(scan, 0, render.rows)}) {
    left = std::min(left, corner.x), right = std::max(right, corner.x);
    top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
  }
  scan.shiftX = marginX - left;
  scan.shiftY = marginY - top;
  return {static_cast<int>(right - left + 2 * marginX), static_cast<int>(bottom - top + 2 * marginY)};
}

bool HasNote(const measure::SheetReport& sheet, const std::string& part) {
  for (const std::string& note : sheet.notes) {
    if (note.find(part) != std::string::npos) return true;
  }
  return false;
}

double Degrees(double difference) { return std::remainder(difference, 360.0); }

class ScannedPaper : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScannedPaper, FramesCountedFromThePapersCorner) {
  const ScanCase& test = GetParam();
  Scan scan = test.scan;
  const cv::Mat& render = Render(kScannedPage, test.dpi);
  ASSERT_FALSE(render.empty());
  const double pixelsPerMm = test.dpi / kMmPerInch;
  const cv::Size canvas = Placed(render, scan, test.scan.shiftX, test.scan.shiftY);
  const auto bytes = Scanned(render, scan, canvas, test.dpi);

  measure::RasterOptions options;
  options.scan = test.mode;
  if (test.scannerScaleGiven) options.scannerScale = std::make_pair(scan.scaleX, scan.scaleY);
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), options);
  ASSERT_EQ(result.sheets.size(), 1u);
  ASSERT_TRUE(result.sheets[0].paper.has_value()) << "no paper found on the dark background";
  const measure::ScannedPaper& paper = *result.sheets[0].paper;
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];

  const double unscaleX = test.scannerScaleGiven ? scan.scaleX : 1.0;
  const double unscaleY = test.scannerScaleGiven ? scan.scaleY : 1.0;
  const PaperTruth truth = TruthOf(scan, pixelsPerMm, unscaleX, unscaleY);
  EXPECT_NEAR(Degrees(paper.skewDegrees + truth.turn * 180.0 / kPi), 0.0, 0.01);
  for (std::size_t i = 0; i < 4; ++i) {
    const cv::Point2d rendered = Mapped(scan, kOuterFrame[i].x * pixelsPerMm, kOuterFrame[i].y * pixelsPerMm);
    const cv::Point2d expected =
        truth.FromCorner({rendered.x / pixelsPerMm / unscaleX, rendered.y / pixelsPerMm / unscaleY});
    if (test.scannerScaleGiven) {  // the scanner's scale taken out, the PDF's own positions
      EXPECT_NEAR(expected.x, kOuterFrame[i].x, 1e-6);
      EXPECT_NEAR(expected.y, kOuterFrame[i].y, 1e-6);
    }
    EXPECT_NEAR(page.corners[i].x, expected.x, test.tolerance) << "corner " << i;
    EXPECT_NEAR(page.corners[i].y, expected.y, test.tolerance) << "corner " << i;
  }
  ASSERT_TRUE(page.inner.has_value());
  EXPECT_EQ(paper.scaleTrusted, test.scannerScaleGiven);
  EXPECT_EQ(HasNote(result.measurement.sheets[0], "--scanner-scale X[,Y]"), !test.scannerScaleGiven);
  if (test.scannerScaleGiven) {
    EXPECT_NEAR(Degrees(page.rotation), 0.0, 0.01);
    EXPECT_NEAR(page.width / 95.6, 1.0, 0.0002);
    EXPECT_NEAR(page.height / 121.0, 1.0, 0.0002);
    EXPECT_NEAR(page.inner->offsetX, 10.0, test.tolerance);
    EXPECT_NEAR(page.inner->offsetY, 10.0, test.tolerance);
    EXPECT_NEAR(page.inner->width / 75.6, 1.0, 0.0002);
    EXPECT_NEAR(page.inner->height / 101.0, 1.0, 0.0002);
    EXPECT_NEAR(paper.width / kPaperWidth, 1.0, 0.0002);
    EXPECT_NEAR(paper.height / kPaperHeight, 1.0, 0.0002);
  }
  // Read on the ladders, the frame lies 3 mm in from every edge whatever the
  // scanner's scale; their pitch shows that scale across each side.
  ASSERT_EQ(paper.ladders.size(), 4u);
  for (const measure::LadderReading& ladder : paper.ladders) {
    EXPECT_NEAR(ladder.edgeToFrame, 3.0, 0.02) << "ladder on side " << ladder.side;
    EXPECT_GE(ladder.ticksSeen, 20u) << "ladder on side " << ladder.side;
    const double radians = scan.degrees * kPi / 180.0, c = std::cos(radians), s = std::sin(radians);
    const cv::Point2d across = ladder.side % 2 == 0 ? cv::Point2d(s, c) : cv::Point2d(c, -s);  // turned, not scaled
    const double pitch = 1.0 / std::hypot(across.x / scan.scaleX, across.y / scan.scaleY);
    EXPECT_NEAR(ladder.pitchScale, pitch, 0.0015 * 600.0 / test.dpi) << "ladder on side " << ladder.side;
  }
  // The paper's corners as scanned, in the raster's mm.
  const PaperTruth asScanned = TruthOf(scan, pixelsPerMm, 1.0, 1.0);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(paper.corners[i].x, asScanned.corners[i].x, test.tolerance) << "paper corner " << i;
    EXPECT_NEAR(paper.corners[i].y, asScanned.corners[i].y, test.tolerance) << "paper corner " << i;
  }
}

// A scanner's drive off by 2 % along x and 0.3 % along y, at 600 and 300 dpi.
INSTANTIATE_TEST_SUITE_P(Scans, ScannedPaper,
                         ::testing::Values(ScanCase{600, Scan{0.3, 0.98, 1.003, 150.0, 230.0, 25}, true, 0.05},
                                           ScanCase{600, Scan{1.7, 0.98, 1.003, 260.0, 120.0, 40}, true, 0.05},
                                           ScanCase{600, Scan{90.2, 0.98, 1.003, 180.0, 300.0, 15}, true, 0.05},
                                           ScanCase{600, Scan{1.7, 0.98, 1.003, 200.0, 200.0, 25}, false, 0.05},
                                           ScanCase{300, Scan{0.3, 0.98, 1.003, 80.0, 110.0, 25}, true, 0.1},
                                           ScanCase{300, Scan{1.7, 0.98, 1.003, 120.0, 70.0, 40}, true, 0.1},
                                           ScanCase{300, Scan{90.2, 0.98, 1.003, 90.0, 150.0, 15}, true, 0.1},
                                           ScanCase{300, Scan{-0.3, 0.98, 1.003, 100.0, 100.0, 25}, false, 0.1},
                                           ScanCase{300, Scan{-1.7, 0.98, 1.003, 100.0, 100.0, 70}, true, 0.1,
                                                    measure::ScanMode::Scan}));

// Each figure's stated uncertainty against its true error on scans: the
// scanner's scale given, so every figure is the PDF's own, turned, blurred,
// noisy and saved as JPEG at 300 and 600 dpi.
struct UncertainScan {
  int dpi = 600;
  Scan scan;          // shifts are the paper's margin on the canvas, in pixels
  double blur = 0.8;  // pixels of the scan, 0.5 to 2
  double noise = 3.0;
  int quality = 90;
};

class ScannedUncertainty : public ::testing::TestWithParam<UncertainScan> {};

TEST_P(ScannedUncertainty, CoversTheTrueError) {
  const UncertainScan& test = GetParam();
  Scan scan = test.scan;
  const cv::Mat& render = Render(kScannedPage, test.dpi);
  ASSERT_FALSE(render.empty());
  const cv::Size canvas = Placed(render, scan, test.scan.shiftX, test.scan.shiftY);
  testsupport::ScanLook look = LookOf(scan, canvas, test.dpi);
  look.blur = test.blur;
  look.noise = test.noise;
  const auto bytes = testsupport::Jpeg(testsupport::Scanned(render, look), test.quality, test.dpi);
  measure::RasterOptions options;
  options.scannerScale = std::make_pair(scan.scaleX, scan.scaleY);
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), options);
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  ASSERT_TRUE(result.sheets[0].paper.has_value());
  const measure::TestPage& page = result.measurement.pages[0];
  ASSERT_TRUE(page.inner.has_value());
  const measure::FigureUncertainty& u = page.uncertainty;
  struct Figure {
    const char* name;
    double measured, truth, uncertainty;
  };
  const std::vector<Figure> figures{{"x", page.corners[0].x, 3.0, u.x},
                                    {"y", page.corners[0].y, 3.0, u.y},
                                    {"width", page.width, 95.6, u.width},
                                    {"height", page.height, 121.0, u.height},
                                    {"inner x", page.inner->offsetX, 10.0, u.innerX},
                                    {"inner y", page.inner->offsetY, 10.0, u.innerY},
                                    {"inner width", page.inner->width, 75.6, u.innerWidth},
                                    {"inner height", page.inner->height, 101.0, u.innerHeight},
                                    {"rotation", Degrees(page.rotation), 0.0, u.rotation}};
  // The uncertainty stays useful: under the acceptance's bound for positions on scans.
  const double bound = test.dpi >= 600 ? 0.05 : 0.1;
  for (const Figure& figure : figures) {
    const double error = std::abs(figure.measured - figure.truth);
    std::printf("%d dpi %-12s error %.5f uncertainty %.5f\n", test.dpi, figure.name, error, figure.uncertainty);
    EXPECT_LE(error, figure.uncertainty) << figure.name;
    EXPECT_GT(figure.uncertainty, 0.0) << figure.name;
    if (std::string(figure.name) != "rotation") {
      EXPECT_LT(figure.uncertainty, 2.0 * bound) << figure.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scans, ScannedUncertainty,
                         ::testing::Values(UncertainScan{600, Scan{0.3, 0.98, 1.003, 150.0, 230.0, 25}, 1.6},
                                           UncertainScan{600, Scan{-2.4, 1.015, 0.99, 120.0, 160.0, 60}, 2.0, 4.0, 80},
                                           UncertainScan{600, Scan{1.1, 1.0, 1.0, 200.0, 140.0, 40}, 1.0, 2.0, 75},
                                           UncertainScan{300, Scan{0.3, 0.98, 1.003, 80.0, 110.0, 25}, 0.8},
                                           UncertainScan{300, Scan{-1.7, 1.01, 0.985, 100.0, 90.0, 50}, 1.2, 3.0, 85},
                                           UncertainScan{300, Scan{2.9, 1.0, 1.02, 90.0, 120.0, 35}, 0.5, 3.0, 95}));

// The paper alone, turned far and on lids from black to mid gray: its skew and size.
class PaperTurned : public ::testing::TestWithParam<Scan> {};

TEST_P(PaperTurned, SkewAndSizeFromItsEdges) {
  Scan scan = GetParam();
  const cv::Mat& render = Render(kScannedPage, 300);
  ASSERT_FALSE(render.empty());
  const cv::Size canvas = Placed(render, scan, 60.0, 60.0);
  const auto bytes = Scanned(render, scan, canvas, kDpi);
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), {});
  ASSERT_TRUE(result.sheets[0].paper.has_value());
  const measure::ScannedPaper& paper = *result.sheets[0].paper;
  const PaperTruth truth = TruthOf(scan, kPixelsPerMm, 1.0, 1.0);
  // Labelled as the raster stands when no test page says otherwise: the skew is then taken modulo a quarter turn.
  EXPECT_NEAR(std::remainder(paper.skewDegrees + truth.turn * 180.0 / kPi, 90.0), 0.0, 0.01);
  const bool across = std::abs(std::remainder(paper.skewDegrees - scan.degrees, 180.0)) > 45.0;
  EXPECT_NEAR((across ? paper.height : paper.width) / kPaperWidth, 1.0, 0.0002);
  EXPECT_NEAR((across ? paper.width : paper.height) / kPaperHeight, 1.0, 0.0002);
}

INSTANTIATE_TEST_SUITE_P(Lids, PaperTurned,
                         ::testing::Values(Scan{-12.0, 1.0, 1.0, 0.0, 0.0, 0}, Scan{44.0, 1.0, 1.0, 0.0, 0.0, 100},
                                           Scan{180.5, 1.0, 1.0, 0.0, 0.0, 160}, Scan{270.3, 1.0, 1.0, 0.0, 0.0, 180}));

TEST(ScannedPaper, ScanModeOnAWhiteBackgroundIsRefused) {
  const cv::Mat& render = Render(kScannedPage, 300);
  ASSERT_FALSE(render.empty());
  const Scan scan{0.3, 1.0, 1.0, 60.0, 60.0, 255};
  const auto bytes = Scanned(render, scan, cv::Size(render.cols + 120, render.rows + 120), kDpi);
  measure::RasterOptions options;
  options.scan = measure::ScanMode::Scan;
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), options);
  ASSERT_EQ(result.measurement.sheets.size(), 1u);
  EXPECT_NE(result.measurement.sheets[0].refusal.find("no paper's edge"), std::string::npos);
  EXPECT_TRUE(result.measurement.pages.empty());
  EXPECT_FALSE(result.sheets[0].paper.has_value());
  // Left to find out by itself, it measures the same sheet in the raster's own terms.
  const auto detected = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), {});
  EXPECT_TRUE(detected.measurement.sheets[0].refusal.empty());
  EXPECT_FALSE(detected.sheets[0].paper.has_value());
  EXPECT_EQ(detected.measurement.pages.size(), 1u);
}

std::vector<std::string> WithoutLadders() {
  std::vector<std::string> flags(kScannedPage.begin(), kScannedPage.end());
  const auto marks = std::find(flags.begin(), flags.end(), "--marks");
  flags.erase(marks, marks + 2);
  return flags;
}

// A negative, as a RIP may write for film, its lines spread to 0.6 mm: dark
// to its edges around the bright outline of its outer frame, but no bright paper.
TEST(ScannedPaper, ANegativeIsNoScan) {
  cv::Mat negative;
  cv::bitwise_not(Render(WithoutLadders(), 300), negative);
  ASSERT_FALSE(negative.empty());
  cv::dilate(negative, negative, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7)));
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(testsupport::Jpeg(negative, 90, kDpi)), {});
  ASSERT_EQ(result.sheets.size(), 1u);
  EXPECT_FALSE(result.sheets[0].paper.has_value());
  EXPECT_FALSE(HasNote(result.measurement.sheets[0], "paper's edge")) << "taken for a scan at first sight";
}

TEST(ScannedPaper, WithoutLaddersNoneIsRead) {
  const cv::Mat& render = Render(WithoutLadders(), 300);
  ASSERT_FALSE(render.empty());
  const Scan scan{0.3, 1.0, 1.0, 80.0, 80.0, 25};
  const auto bytes = Scanned(render, scan, cv::Size(render.cols + 160, render.rows + 160), kDpi);
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), {});
  ASSERT_TRUE(result.sheets[0].paper.has_value());
  EXPECT_TRUE(result.sheets[0].paper->ladders.empty());
  EXPECT_FALSE(HasNote(result.measurement.sheets[0], "ladders"));
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  // Turned by a hair only, unscaled: the frame's corner lies where the PDF put it.
  EXPECT_NEAR(result.measurement.pages[0].corners[0].x, 3.0, 0.1);
  EXPECT_NEAR(result.measurement.pages[0].corners[0].y, 3.0, 0.1);
}

TEST(ScannedPaper, AScannerScaleNoScannerHasIsRefused) {
  measure::RasterOptions options;
  options.scannerScale = std::make_pair(1.002, 0.0);
  try {
    measure::MeasureRasterBytes(measure::MemoryBytes(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF}), options);
    FAIL() << "a scanner's scale of 0 was taken";
  } catch (const measure::UnreadableFile& error) {
    EXPECT_NE(std::string(error.what()).find("scale of 0 (--scanner-scale) lies outside 0.5 to 2"), std::string::npos)
        << error.what();
  }
}

}  // namespace

// The same through framepages: --scan, the paper and its ladders in the JSON,
// and --scanner-scale turning a scan that differs into one that matches.
TEST(ScannedPaperTool, ScanAndScannerScaleThroughFramepages) {
  Scan scan{1.7, 0.98, 1.003, 120.0, 90.0, 25};
  const cv::Mat& render = Render(kScannedPage, 300);
  ASSERT_FALSE(render.empty());
  const cv::Size canvas = Placed(render, scan, scan.shiftX, scan.shiftY);
  const auto bytes = Scanned(render, scan, canvas, 300.0);
  testsupport::TempFolder folder;
  const fs::path file = folder.File("scan.jpg");
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::vector<std::string> nominal{"--outer-width",  "95.6", "--outer-height", "121", "--inner-width", "75.6",
                                         "--inner-height", "101",  "--offset-x",     "10",  "--offset-y",    "10",
                                         "--tolerance",    "0.1"};
  struct Run {
    std::vector<std::string> flags;
    int exitStatus;
    bool trusted;
  };
  // Without the scanner's scale every size carries its error (up to 3 %): the scan cannot tell, so the page is
  // not judged; with it, the page matches.
  for (const Run& run : {Run{{"--scan"}, 2, false}, Run{{"--scan", "--scanner-scale", "0.98,1.003"}, 0, true}}) {
    std::vector<std::string> arguments{FRAMEPAGES_PATH, "measure", "--json"};
    arguments.insert(arguments.end(), run.flags.begin(), run.flags.end());
    arguments.insert(arguments.end(), nominal.begin(), nominal.end());
    arguments.push_back(file.string());
    const testsupport::ToolResult result = testsupport::RunProgram(arguments);
    const std::string what = run.flags.back();
    ASSERT_EQ(result.exitStatus, run.exitStatus) << what << ": " << result.standardError;
    const auto doc = nlohmann::json::parse(result.standardOutput);
    const auto& paper = doc["sheets"][0]["paper"];
    ASSERT_TRUE(paper.is_object()) << what;
    EXPECT_EQ(paper["scale_trusted"].get<bool>(), run.trusted) << what;
    EXPECT_EQ(paper["scale_caveat"].is_string(), !run.trusted) << what;
    ASSERT_EQ(paper["ladders"].size(), 4u) << what;
    for (const auto& ladder : paper["ladders"]) EXPECT_NEAR(ladder["edge_to_frame"].get<double>(), 3.0, 0.03) << what;
    const auto& page = doc["pages"][0];
    if (run.trusted) {  // counted from the paper's corner, the scanner's scale taken out
      EXPECT_NEAR(page["x"].get<double>(), 3.0, 0.1);
      EXPECT_NEAR(page["y"].get<double>(), 3.0, 0.1);
      EXPECT_NEAR(page["width"].get<double>(), 95.6, 0.1);
    } else {  // 2 % short across, as the scanner's drive made it
      EXPECT_NEAR(page["width"].get<double>(), 95.6 * 0.98, 0.2);
    }
  }
}
