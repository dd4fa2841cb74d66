// The generator held against simple checks of its own pixels, with no
// measure in the loop: where the lines' ink lies, what the margin leaves,
// and whether its two resampling pipelines and a plain render agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "MustRun.h"
#include "PageRender.h"
#include "ScanFile.h"
#include "ScanImage.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// An 80 x 100 mm page (its text lines inside the inner frame) without bleed on a larger paper, printed a little moved
// and scaled, laid square on a dark lid: every frame side runs along the pixel grid.
truth::Case SquareCase(int dpi) {
  truth::Case c;
  c.name = "square";
  c.page.outerWidth = 80, c.page.outerHeight = 100;
  c.page.innerWidth = 60, c.page.innerHeight = 80;
  c.page.lineWidth = 0.3;
  c.page.bleed = 0;
  c.page.text = "T";
  c.paperWidth = 100, c.paperHeight = 120;
  c.slots = {truth::Slot{1, 10, 10}};
  c.printer.offsetX = 1.3, c.printer.offsetY = 0.7;
  c.printer.scaleX = 0.985, c.printer.scaleY = 0.99;
  c.scanner.dpi = dpi;
  c.scanner.scaleX = 1.01, c.scanner.scaleY = 0.99;
  c.scanner.paperWhite = 250;
  c.scanner.lid = 40;
  return c;
}

// The centre of the ink across one axis-aligned frame side, from the image's
// darkness profile across it, over the part of its length from 5 % to 30 % of
// the way from its top or left end: clear of the page's text lines.
double InkCentre(const cv::Mat& gray, cv::Point2d a, cv::Point2d b, double halfWindow, int white) {
  const bool vertical = std::abs(a.x - b.x) < 1e-6;
  const double across = vertical ? a.x : a.y;
  const double from = std::min(vertical ? a.y : a.x, vertical ? b.y : b.x);
  const double to = std::max(vertical ? a.y : a.x, vertical ? b.y : b.x);
  const int start = static_cast<int>(from + 0.05 * (to - from)), end = static_cast<int>(from + 0.30 * (to - from));
  const int low = static_cast<int>(std::floor(across - halfWindow)),
            high = static_cast<int>(std::ceil(across + halfWindow));
  double weighted = 0.0, total = 0.0;
  for (int along = start; along < end; ++along) {
    for (int i = low; i <= high; ++i) {
      const int value = vertical ? gray.at<std::uint8_t>(along, i) : gray.at<std::uint8_t>(i, along);
      const double darkness = std::max(0, white - value);
      weighted += darkness * (i + 0.5);
      total += darkness;
    }
  }
  return weighted / total;
}

struct Sides {
  std::array<cv::Point2d, 4> a, b;
};

Sides SidesOf(const std::array<cv::Point2d, 4>& corners) {
  return {{corners[3], corners[0], corners[1], corners[2]}, {corners[0], corners[1], corners[2], corners[3]}};
}

struct Layout {
  int dpi;
  int quarterTurns;
  bool mirrored;
  truth::Resampling resampling;
  bool antialiased;
};

std::string Named(const Layout& l) {
  return std::to_string(l.dpi) + "dpi_" + std::to_string(l.quarterTurns) + "turns" + (l.mirrored ? "_mirrored" : "") +
         (l.resampling == truth::Resampling::Direct ? "_direct" : "_supersampled") + (l.antialiased ? "" : "_bilevel");
}

void PrintTo(const Layout& layout, std::ostream* out) { *out << Named(layout); }

class InkWhereTheTruthSays : public ::testing::TestWithParam<Layout> {};

// Each inner frame side's ink centred on the truth's line, and each outer side's
// visible inner half centred a quarter line inside the trim, within 0.1 pixel.
TEST_P(InkWhereTheTruthSays, FrameSidesWithinATenthOfAPixel) {
  const Layout layout = GetParam();
  truth::Case c = SquareCase(layout.dpi);
  c.scanner.quarterTurns = layout.quarterTurns;
  c.scanner.mirrored = layout.mirrored;
  c.resampling = layout.resampling;
  c.antialiased = layout.antialiased;
  testsupport::TempFolder folder;
  const truth::GeneratedScan scan = truth::ComposeScan(c, FRAMEPAGES_PATH, folder.Path());
  const truth::PageTruth& page = scan.truth.pages.at(0);
  ASSERT_TRUE(page.outer.printed);
  const double pixelsPerMm = layout.dpi / 25.4;
  const double lineWidth = c.page.lineWidth * pixelsPerMm;
  const Sides inner = SidesOf(page.inner.scanPixels), outer = SidesOf(page.outer.scanPixels);
  const cv::Point2d innerCentre = 0.25 * (page.inner.scanPixels[0] + page.inner.scanPixels[2]);
  for (std::size_t s = 0; s < 4; ++s) {
    const bool vertical = std::abs(inner.a[s].x - inner.b[s].x) < 1e-6;
    ASSERT_TRUE(vertical || std::abs(inner.a[s].y - inner.b[s].y) < 1e-6) << "side " << s << " is not square";
    const double truthLine = vertical ? inner.a[s].x : inner.a[s].y;
    EXPECT_NEAR(InkCentre(scan.gray, inner.a[s], inner.b[s], lineWidth + 3, c.scanner.paperWhite), truthLine, 0.1)
        << "inner side " << s;
    // The outer side's visible half lies towards the page's middle.
    const double edge = vertical ? outer.a[s].x : outer.a[s].y;
    const double middle = vertical ? innerCentre.x : innerCentre.y;
    const double scale = (vertical ? c.scanner.scaleX : c.scanner.scaleY) *
                         ((layout.quarterTurns % 2 == 0) == vertical ? c.printer.scaleX : c.printer.scaleY);
    const double quarterIn = (middle > edge ? 1 : -1) * lineWidth * scale / 4.0;
    const cv::Point2d shift = vertical ? cv::Point2d(quarterIn, 0) : cv::Point2d(0, quarterIn);
    EXPECT_NEAR(InkCentre(scan.gray, outer.a[s] + shift, outer.b[s] + shift, lineWidth / 2 + 3, c.scanner.paperWhite),
                edge + quarterIn, 0.1)
        << "outer side " << s;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, InkWhereTheTruthSays,
                         ::testing::Values(Layout{300, 0, false, truth::Resampling::Supersampled, true},
                                           Layout{600, 0, false, truth::Resampling::Supersampled, true},
                                           Layout{600, 0, false, truth::Resampling::Direct, true},
                                           Layout{600, 1, false, truth::Resampling::Supersampled, true},
                                           Layout{600, 2, true, truth::Resampling::Supersampled, true},
                                           Layout{600, 3, true, truth::Resampling::Direct, true},
                                           Layout{1200, 0, false, truth::Resampling::Supersampled, false}),
                         [](const ::testing::TestParamInfo<Layout>& param) { return Named(param.param); });

// A 4 x 5 inch page, whole pixels at 300 and 1200 dpi, on paper of its own
// size, nothing moved: the supersampled scan is Ghostscript's 1200 dpi render
// area-reduced four times.
TEST(TruthGenerator, UnperturbedSupersampledScanIsTheAreaReducedRender) {
  truth::Case c;
  c.page.outerWidth = 101.6, c.page.outerHeight = 127;
  c.page.innerWidth = 81.6, c.page.innerHeight = 107;
  c.page.lineWidth = 0.1, c.page.bleed = 0;
  c.scanner.dpi = 300, c.scanner.lidMargin = 0;
  testsupport::TempFolder folder;
  const truth::GeneratedScan scan = truth::ComposeScan(c, FRAMEPAGES_PATH, folder.Path());
  ASSERT_EQ(scan.truth.supersamplingUsed, 4);

  const fs::path pdf = folder.File("plain.pdf"), pgm = folder.File("plain.pgm");
  std::vector<std::string> write{FRAMEPAGES_PATH, "--output", pdf.string()};
  const auto flags = truth::FramepagesFlags(c.page);
  write.insert(write.end(), flags.begin(), flags.end());
  testsupport::MustRun(write);
  testsupport::MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r1200",
                        "-dGraphicsAlphaBits=4", "-dTextAlphaBits=4", "-sOutputFile=" + pgm.string(), "-c",
                        truth::kNoFillAdjust, "-f", pdf.string()});
  std::ifstream in(pgm, std::ios::binary);
  std::string magic, size, maximum;
  std::getline(in, magic);
  while (in.peek() == '#') std::getline(in, size);
  std::getline(in, size);
  std::getline(in, maximum);
  ASSERT_EQ(size, "4800 6000");
  cv::Mat render(6000, 4800, CV_8UC1);
  in.read(reinterpret_cast<char*>(render.data), static_cast<std::streamsize>(render.total()));
  cv::Mat reduced;
  cv::resize(render, reduced, cv::Size(1200, 1500), 0, 0, cv::INTER_AREA);

  ASSERT_EQ(scan.gray.size(), reduced.size());
  cv::Mat difference;
  cv::absdiff(scan.gray, reduced, difference);
  double largest = 0;
  cv::minMaxLoc(difference, nullptr, &largest);
  EXPECT_LE(largest, 1.0);
  // And the page is there at all: its frames' ink.
  EXPECT_GT(cv::countNonZero(reduced < 128), 1000);
}

// The two pipelines on the same square case: each frame side's ink within
// 0.1 pixel of the other's (the direct one keeps Ghostscript's antialiasing,
// a quarter pixel's steps), and the pixels within a gray level on average.
TEST(TruthGenerator, PipelinesAgreeOnASquareCase) {
  truth::Case c = SquareCase(600);
  testsupport::TempFolder folder;
  const truth::GeneratedScan supersampled = truth::ComposeScan(c, FRAMEPAGES_PATH, folder.Path());
  c.resampling = truth::Resampling::Direct;
  const truth::GeneratedScan direct = truth::ComposeScan(c, FRAMEPAGES_PATH, folder.Path());
  ASSERT_EQ(supersampled.gray.size(), direct.gray.size());
  EXPECT_EQ(supersampled.truth.supersamplingUsed, 4);
  EXPECT_EQ(direct.truth.supersamplingUsed, 1);
  cv::Mat difference;
  cv::absdiff(supersampled.gray, direct.gray, difference);
  EXPECT_LT(cv::mean(difference)[0], 1.0);
  const Sides inner = SidesOf(supersampled.truth.pages[0].inner.scanPixels);
  const double window = c.page.lineWidth * 600 / 25.4 + 3;
  for (std::size_t s = 0; s < 4; ++s) {
    EXPECT_NEAR(InkCentre(supersampled.gray, inner.a[s], inner.b[s], window, 250),
                InkCentre(direct.gray, inner.a[s], inner.b[s], window, 250), 0.1)
        << "side " << s;
  }
}

// On paper of the page's own size with 3-6 mm margins the outer frame is
// clipped: every pixel wholly in the margin is paper white, exactly, and the
// record says what was lost on each side.
TEST(TruthGenerator, MarginLeavesExactlyPaperWhite) {
  truth::Case c = SquareCase(300);
  c.paperWidth = c.paperHeight = 0;
  c.slots = {truth::Slot{}};
  c.printer = truth::Printer{};
  c.printer.offsetX = 0.4, c.printer.offsetY = 0.2;
  c.printer.marginLeft = 3.5, c.printer.marginTop = 4.2, c.printer.marginRight = 6, c.printer.marginBottom = 3;
  c.scanner.skewDegrees = 1.3;
  testsupport::TempFolder folder;
  const truth::GeneratedScan scan = truth::ComposeScan(c, FRAMEPAGES_PATH, folder.Path());
  const truth::PageTruth& page = scan.truth.pages.at(0);
  EXPECT_FALSE(page.outer.printed);
  EXPECT_TRUE(page.inner.printed);
  // The page moved 0.4 mm right and 0.2 mm down: the margin reaches that much less into its left
  // and top sides, and that much further into its right and bottom ones.
  EXPECT_NEAR(page.outer.sides[0].cutMm, 3.5 - 0.4, 0.0015);
  EXPECT_NEAR(page.outer.sides[1].cutMm, 4.2 - 0.2, 0.0015);
  EXPECT_NEAR(page.outer.sides[2].cutMm, 6 + 0.4, 0.0015);
  EXPECT_NEAR(page.outer.sides[3].cutMm, 3 + 0.2, 0.0015);
  EXPECT_EQ(page.outer.sides[0].printedFraction, 0.0);
  EXPECT_EQ(page.inner.sides[0].cutMm, 0.0);

  const truth::SheetGeometry& geometry = scan.truth.geometry;
  const truth::Affine toPaper = (geometry.seenToScanPixels * geometry.paperToSeen).inv();
  const double pixelMm = 25.4 / 300 * 1.02;  // more than a pixel's reach in mm, whatever the scanner's scale
  int inMargin = 0, notWhite = 0;
  for (int y = 0; y < scan.gray.rows; ++y) {
    for (int x = 0; x < scan.gray.cols; ++x) {
      const cv::Point2d p = truth::Apply(toPaper, {x + 0.5, y + 0.5});
      const bool onPaper =
          p.x > pixelMm && p.y > pixelMm && p.x < geometry.paperWidth - pixelMm && p.y < geometry.paperHeight - pixelMm;
      const bool margin = p.x < c.printer.marginLeft - pixelMm || p.y < c.printer.marginTop - pixelMm ||
                          p.x > geometry.paperWidth - c.printer.marginRight + pixelMm ||
                          p.y > geometry.paperHeight - c.printer.marginBottom + pixelMm;
      if (!onPaper || !margin) continue;
      ++inMargin;
      if (scan.gray.at<std::uint8_t>(y, x) != c.scanner.paperWhite) ++notWhite;
    }
  }
  EXPECT_GT(inMargin, 10000);
  EXPECT_EQ(notWhite, 0);
}

// Faint ink: a 1 mm line printed at 25 % takes a quarter of the paper's
// white away at its core, and the paper around it keeps its white.
TEST(TruthGenerator, FaintInkTakesItsShareOfTheWhite) {
  truth::Case c = SquareCase(300);
  c.page.lineWidth = 1.0;
  c.printer.inkDensity = 0.25;
  testsupport::TempFolder folder;
  const truth::GeneratedScan scan = truth::ComposeScan(c, FRAMEPAGES_PATH, folder.Path());
  const std::array<cv::Point2d, 4>& inner = scan.truth.pages.at(0).inner.scanPixels;
  // Across the inner frame's left side, a tenth of the way down.
  const int row = static_cast<int>(inner[0].y + 0.1 * (inner[3].y - inner[0].y));
  const int column = static_cast<int>(inner[0].x);
  EXPECT_NEAR(scan.gray.at<std::uint8_t>(row, column), 250 * 0.75, 1.0);
  EXPECT_EQ(scan.gray.at<std::uint8_t>(row, column + 30), 250);
}

// The working image is bounded: past the bound the factor drops, and the record says so.
TEST(TruthGenerator, SupersamplingStaysWithinTheWorkingBound) {
  struct Row {
    truth::Resampling resampling;
    cv::Size scan;
    double bound;
    int factor;
    bool capped;
  };
  const Row rows[] = {{truth::Resampling::Supersampled, {1000, 1000}, 400, 4, false},
                      {truth::Resampling::Supersampled, {5000, 7000}, 400, 3, true},
                      {truth::Resampling::Supersampled, {6000, 8000}, 400, 2, true},
                      {truth::Resampling::Supersampled, {10000, 14000}, 400, 1, true},
                      {truth::Resampling::Direct, {1000, 1000}, 400, 1, false}};
  for (const Row& row : rows) {
    truth::Case c;
    c.resampling = row.resampling;
    c.workingMegapixels = row.bound;
    bool capped = false;
    const int factor = truth::SupersamplingFor(c, row.scan, capped);
    EXPECT_EQ(factor, row.factor) << row.scan;
    EXPECT_EQ(capped, row.capped) << row.scan;
    EXPECT_LE(row.scan.area() * factor * factor / 1e6, std::max(row.bound, row.scan.area() / 1e6));
  }
}

// The files: a JPEG scan that states its resolution, and a truth record with a
// page for each slot of a 2-up sheet, placed where the printer put them.
TEST(TruthGenerator, TwoUpRecordNamesEachPage) {
  truth::Case c = SquareCase(300);
  c.page.pages = 2;
  c.paperWidth = 200;
  c.slots = {truth::Slot{1, 10, 10}, truth::Slot{2, 100, 10}};
  c.scanner.jpegQuality = 85;
  c.scanner.noiseSigma = 2;
  c.scanner.blurSigmaPixels = 1;
  testsupport::TempFolder folder;
  const truth::GeneratedFiles files = truth::Generate(c, FRAMEPAGES_PATH, folder.Path());
  EXPECT_EQ(files.scan.extension(), ".jpg");
  std::ifstream in(files.record);
  const nlohmann::json record = nlohmann::json::parse(in);
  ASSERT_EQ(record.at("pages").size(), 2u);
  EXPECT_EQ(record["pages"][0]["page"], 1);
  EXPECT_EQ(record["pages"][1]["page"], 2);
  // The second page sits 90 mm to the right, scaled by the printer.
  const double x1 = record["pages"][0]["outer"]["paper_mm"][0][0], x2 = record["pages"][1]["outer"]["paper_mm"][0][0];
  EXPECT_NEAR(x2 - x1, 90 * 0.985, 1e-3);
  EXPECT_EQ(record["resampling"]["supersampling_used"], 4);
  // The JFIF header (JPEG's APP0 segment first): units 1 (dots per inch), 300 x 300.
  std::ifstream jpeg(files.scan, std::ios::binary);
  std::string header(18, '\0');
  jpeg.read(header.data(), 18);
  ASSERT_EQ(header.substr(0, 4), std::string("\xFF\xD8\xFF\xE0", 4));
  EXPECT_EQ(header.substr(6, 5), std::string("JFIF\0", 5));
  EXPECT_EQ(header[13], 1);
  EXPECT_EQ((static_cast<unsigned char>(header[14]) << 8) | static_cast<unsigned char>(header[15]), 300);
  EXPECT_EQ((static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]), 300);
}

}  // namespace
