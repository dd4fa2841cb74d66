// A test page's own lines read back from renders by Ghostscript and from
// made scans: the "W x H" line gives the nominal size and the "Page n" line
// the number, where the page carries no code. The truth is what framepages
// was told to write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "MeasureRaster.h"
#include "MustRun.h"
#include "PageText.h"
#include "PageTextReading.h"
#include "TempFolder.h"
#include "TextCapture.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;

constexpr double kMmPerInch = 25.4;

// ---- The size line's text ----

TEST(WrittenSize, OnlyWhatTheWriterPrintsIsASize) {
  const struct {
    const char* text;
    std::optional<std::pair<double, double>> size;
  } cases[] = {
      {"210.00 x 297.00", std::make_pair(210.0, 297.0)},
      {"215.90x279.40", std::make_pair(215.9, 279.4)},
      {" 1189.00  x  841.00 ", std::make_pair(1189.0, 841.0)},
      {"210.0 x 297.00", std::nullopt},   // a figure lost
      {"21000 x 29700", std::nullopt},    // the full stops lost
      {"210.00 297.00", std::nullopt},    // the x lost
      {"210.00 x 297.00 x 3.00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(measure::WrittenSizeOf(c.text), c.size) << "\"" << c.text << "\"";
}

// ---- A region turned upright ----

// A raster of paper with one dark block; the region around it is turned a
// quarter (the page's top along the raster's left side, read upward), and kept
// reduced where the raster is finer than 600 dpi.
TEST(TextCapture, TurnsARegionUprightWhateverItsTurnAndTheRastersResolution) {
  for (const double dpi : {254.0, 1270.0}) {
    SCOPED_TRACE(dpi);
    const double pixelsPerMm = dpi / kMmPerInch;
    const auto side = static_cast<std::uint32_t>(std::lround(40 * pixelsPerMm));
    cv::Mat raster(static_cast<int>(side), static_cast<int>(side), CV_8UC1, cv::Scalar(0));
    // The block: 4 x 2 mm in the page's own terms, 6 mm along the line and 3 mm down from the region's
    // top-left; the line runs up the raster (along = -y), the page's bottom lies to the right (down = +x).
    const cv::Point2d centre(20 * pixelsPerMm, 20 * pixelsPerMm);
    measure::TextRegion region{{centre.x, centre.y}, {0.0, -pixelsPerMm}, {pixelsPerMm, 0.0}, 10.0, 5.0};
    const double blockAlong = -10.0 + 6.0, blockDown = -5.0 + 3.0;  // its top-left, mm from the region's centre
    const cv::Point2d corner(centre.x + blockDown * pixelsPerMm, centre.y - blockAlong * pixelsPerMm);
    cv::rectangle(raster, cv::Rect(cv::Point2d(corner.x, corner.y - 4 * pixelsPerMm),
                                   cv::Point2d(corner.x + 2 * pixelsPerMm, corner.y)),
                  cv::Scalar(255), cv::FILLED);
    measure::TextCapture capture(side, side, dpi, dpi);
    const std::size_t index = capture.Add(region);
    capture.Allocate();
    for (int y = 0; y < raster.rows; ++y) capture.AddRow(static_cast<std::uint32_t>(y), raster.ptr<std::uint8_t>(y));
    const measure::UprightText upright = capture.Upright(index);
    EXPECT_EQ(capture.Reduction(), dpi > 600 ? 2 : 1);
    EXPECT_NEAR(upright.darkness.cols * upright.mmPerPixel, 20.0, upright.mmPerPixel);
    EXPECT_NEAR(upright.darkness.rows * upright.mmPerPixel, 10.0, upright.mmPerPixel);
    cv::Mat ink;
    cv::threshold(upright.darkness, ink, 127, 255, cv::THRESH_BINARY);
    const cv::Rect found = cv::boundingRect(ink);
    const double m = upright.mmPerPixel;
    EXPECT_NEAR(found.x * m, 6.0, 2 * m);
    EXPECT_NEAR(found.y * m, 3.0, 2 * m);
    EXPECT_NEAR(found.width * m, 4.0, 2 * m);
    EXPECT_NEAR(found.height * m, 2.0, 2 * m);
  }
}

// ---- Renders by Ghostscript ----

// Ghostscript's binary PGM: "P5", an optional comment line, width height, 255.
cv::Mat ReadPgm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic, line;
  std::getline(in, magic);
  while (in.peek() == '#') std::getline(in, line);
  int width = 0, height = 0, maximum = 0;
  in >> width >> height >> maximum;
  in.get();
  cv::Mat image(height, width, CV_8UC1);
  in.read(reinterpret_cast<char*>(image.data), static_cast<std::streamsize>(image.total()));
  return in ? image : cv::Mat();
}

struct Written {
  double width, height;
  std::string text;  // --text, empty for framepages' own
  long long page;    // the page rendered, of as many
  std::vector<std::string> more;  // further flags
};

// framepages' PDF of a page W x H mm with its inner frame 10 mm in, every page up to `page`.
fs::path Write(const testsupport::TempFolder& folder, const Written& w, const std::string& name) {
  const fs::path pdf = folder.File(name + ".pdf");
  std::vector<std::string> arguments{FRAMEPAGES_PATH,         "--output",       pdf.string(),
                                     "--outer-width",         std::to_string(w.width),
                                     "--outer-height",        std::to_string(w.height),
                                     "--inner-width",         std::to_string(w.width - 20),
                                     "--inner-height",        std::to_string(w.height - 20),
                                     "--offset-x",            "10",
                                     "--offset-y",            "10",
                                     "--pages",               std::to_string(w.page)};
  if (!w.text.empty()) arguments.insert(arguments.end(), {"--text", w.text});
  arguments.insert(arguments.end(), w.more.begin(), w.more.end());
  MustRun(arguments);
  return pdf;
}

// Ghostscript's 8-bit gray render of one page, with or without antialiasing, as darkness.
cv::Mat RenderDarkness(const fs::path& pdf, long long page, int dpi, bool antialiased) {
  const fs::path pgm = pdf.parent_path() / (pdf.stem().string() + ".pgm");
  const std::string bits = antialiased ? "4" : "1";
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r" + std::to_string(dpi),
           "-dTextAlphaBits=" + bits, "-dGraphicsAlphaBits=" + bits, "-dFirstPage=" + std::to_string(page),
           "-dLastPage=" + std::to_string(page), "-sOutputFile=" + pgm.string(), pdf.string()});
  cv::Mat gray = ReadPgm(pgm), darkness;
  if (!gray.empty()) cv::subtract(cv::Scalar(255), gray, darkness);
  return darkness;
}

// Whether the words "Page" and n of page n's line lie whole on the page, as
// pdftotext -bbox places them (it keeps a glyph whose origin is on the page).
bool NumberShown(const fs::path& pdf, long long page, double widthMm) {
  const std::string number = std::to_string(page);
  const std::string boxes =
      MustRun({"pdftotext", "-f", number, "-l", number, "-bbox", pdf.string(), "-"}).standardOutput;
  const std::regex word(R"re(<word xMin="([-0-9.]+)" yMin="[-0-9.]+" xMax="([-0-9.]+)" yMax="[-0-9.]+">([^<]*)</word>)re");
  const double widthPoints = widthMm * 72.0 / kMmPerInch;
  bool pageWordShown = false;
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it) {
    const bool whole = std::stod((*it)[1]) >= 0.0 && std::stod((*it)[2]) <= widthPoints;
    if ((*it)[3] == number && pageWordShown) return whole;
    pageWordShown = (*it)[3] == "Page" && whole;
  }
  return false;
}

struct RenderCase {
  std::string name;
  Written written;
  int dpi;
  bool antialiased;
  int quarterTurns;  // the render turned clockwise before it is read
};

class PageLinesOnRenders : public ::testing::TestWithParam<RenderCase> {};

// The lines' own stage: the frame's corners are where the page was rendered
// (labelled from its own top-left, as the coarse find hands them on), so every
// size is read whatever the frame finder makes of it.
TEST_P(PageLinesOnRenders, SizeAndNumberReadFromThePagesOwnLines) {
  const RenderCase& c = GetParam();
  testsupport::TempFolder folder;
  const fs::path pdf = Write(folder, c.written, "page");
  cv::Mat darkness = RenderDarkness(pdf, c.written.page, c.dpi, c.antialiased);
  ASSERT_FALSE(darkness.empty());
  const double w = darkness.cols, h = darkness.rows;
  measure::Quad quad{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
  for (int turn = 0; turn < c.quarterTurns; ++turn) {
    cv::rotate(darkness, darkness, cv::ROTATE_90_CLOCKWISE);
    // (x, y) lands at (rows - y, x) of the turned image, rows being the height before the turn.
    const double rows = darkness.cols;
    for (measure::Point& corner : quad) corner = {rows - corner.y, corner.x};
  }
  measure::RasterSheetInfo info;
  info.width = static_cast<std::uint32_t>(darkness.cols);
  info.height = static_cast<std::uint32_t>(darkness.rows);
  info.dpiX = info.dpiY = c.dpi;
  measure::PageTextCapture capture({measure::FrameCandidate{quad, std::nullopt}}, info, {}, "sheet 1");
  for (int y = 0; y < darkness.rows; ++y) capture.AddRow(static_cast<std::uint32_t>(y), darkness.ptr<std::uint8_t>(y));

  const measure::SheetScale scale{info.dpiX, info.dpiY, 0.0, 0.0, 0.0, measure::Matrix{}};
  measure::TestPage page;
  for (std::size_t i = 0; i < 4; ++i) page.corners[i] = scale.Mm(quad[i]);
  page.width = c.written.width;
  page.height = c.written.height;
  std::vector<measure::TestPage> pages{page};
  std::vector<std::string> notes;
  measure::PageTextReader reader;
  const std::vector<bool> numbered = capture.Apply(scale, pages, reader, notes);
  std::string said;
  for (const std::string& note : notes) said += "\n  " + note;
  EXPECT_EQ(pages[0].writtenBy, measure::WrittenBy::Text) << said;
  EXPECT_EQ(pages[0].writtenWidth, c.written.width) << said;
  EXPECT_EQ(pages[0].writtenHeight, c.written.height) << said;
  // The page line is cut off at the edges of a page narrower than it: its
  // number is read only where poppler's boxes of "Page" and n lie on the page.
  if (NumberShown(pdf, c.written.page, c.written.width)) {
    ASSERT_EQ(numbered, std::vector<bool>{true}) << said;
    EXPECT_EQ(pages[0].page, c.written.page) << said;
    EXPECT_TRUE(notes.empty()) << said;
  } else {
    EXPECT_EQ(numbered, std::vector<bool>{false}) << said;
    ASSERT_EQ(notes.size(), 1u) << said;
    EXPECT_NE(notes[0].find("no \"Page n\""), std::string::npos) << said;
  }
}

const Written A(double width, double height, long long page = 1, std::string text = "") {
  return {width, height, std::move(text), page, {}};
}

// Twenty sizes from A7 to A0, the large ones at low resolutions only.
INSTANTIATE_TEST_SUITE_P(
    Renders, PageLinesOnRenders,
    ::testing::Values(RenderCase{"A7_1200_aa", A(74, 105), 1200, true, 0},
                      RenderCase{"A7_landscape_150", A(105, 74, 2), 150, false, 0},
                      RenderCase{"A6_1200", A(105, 148), 1200, false, 0},
                      RenderCase{"A6_600_aa_turned", A(105, 148, 3), 600, true, 1},
                      RenderCase{"A5_600", A(148, 210), 600, false, 0},
                      RenderCase{"A5_landscape_300_aa", A(210, 148), 300, true, 0},
                      RenderCase{"B6_400_aa", A(125, 176), 400, true, 0},
                      RenderCase{"B5_400", A(176, 250, 2), 400, false, 0},
                      RenderCase{"A4_600_aa", A(210, 297), 600, true, 0},
                      RenderCase{"A4_150", A(210, 297, 4), 150, false, 2},
                      RenderCase{"A4_landscape_300_turned", A(297, 210), 300, false, 1},
                      RenderCase{"letter_300_aa", A(215.9, 279.4), 300, true, 0},
                      RenderCase{"legal_200", A(215.9, 355.6, 12), 200, false, 0},
                      RenderCase{"B4_300_aa", A(250, 353), 300, true, 0},
                      RenderCase{"A3_200", A(297, 420), 200, false, 0},
                      RenderCase{"A3_landscape_200_aa_turned", A(420, 297), 200, true, 3},
                      RenderCase{"tabloid_150_aa", A(279.4, 431.8), 150, true, 0},
                      RenderCase{"B3_150", A(353, 500), 150, false, 0},
                      RenderCase{"A2_150_aa", A(420, 594), 150, true, 0},
                      RenderCase{"B2_150", A(500, 707), 150, false, 0},
                      RenderCase{"A1_150_aa", A(594, 841), 150, true, 0},
                      RenderCase{"B1_150", A(707, 1000), 150, false, 0},
                      RenderCase{"A0_150_aa", A(841, 1189, 2), 150, true, 0},
                      RenderCase{"odd_size_300", A(123.45, 98.76), 300, false, 0},
                      RenderCase{"own_text_300", A(210, 297, 2, "Proof 12b: press 4"), 300, false, 0},
                      RenderCase{"own_text_150_aa", A(148, 210, 3, "Run Q"), 150, true, 0}),
    [](const ::testing::TestParamInfo<RenderCase>& param) { return param.param.name; });

}  // namespace
