// A test page's own lines read back from renders by Ghostscript and from
// made scans: the "W x H" line gives the nominal size and the "Page n" line
// the number, where the page carries no code. The truth is what framepages
// was told to write.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "MeasureRaster.h"
#include "MustRun.h"
#include "PageText.h"
#include "PageTextPlacement.h"
#include "PageTextReading.h"
#include "RasterReader.h"
#include "ScanPictures.h"
#include "TempFolder.h"
#include "TestPageLayout.h"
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
      {"210.0 x 297.00", std::nullopt},  // a figure lost
      {"21000 x 29700", std::nullopt},   // the full stops lost
      {"210.00 297.00", std::nullopt},   // the x lost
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
    cv::rectangle(
        raster,
        cv::Rect(cv::Point2d(corner.x, corner.y - 4 * pixelsPerMm), cv::Point2d(corner.x + 2 * pixelsPerMm, corner.y)),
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

struct Written {
  double width, height;
  std::string text;               // --text, empty for framepages' own
  long long page;                 // the page rendered, of as many
  std::vector<std::string> more;  // further flags
};

// framepages' PDF of a page W x H mm with its inner frame 10 mm in, every page up to `page`.
fs::path Write(const testsupport::TempFolder& folder, const Written& w, const std::string& name) {
  const fs::path pdf = folder.File(name + ".pdf");
  std::vector<std::string> arguments{FRAMEPAGES_PATH,
                                     "--output",
                                     pdf.string(),
                                     "--outer-width",
                                     std::to_string(w.width),
                                     "--outer-height",
                                     std::to_string(w.height),
                                     "--inner-width",
                                     std::to_string(w.width - 20),
                                     "--inner-height",
                                     std::to_string(w.height - 20),
                                     "--offset-x",
                                     "10",
                                     "--offset-y",
                                     "10",
                                     "--pages",
                                     std::to_string(w.page)};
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
  cv::Mat gray = testsupport::ReadPortableMap(pgm), darkness;
  if (!gray.empty()) cv::subtract(cv::Scalar(255), gray, darkness);
  return darkness;
}

// What a print and a scan make of a render: turned and scaled about its
// centre onto a white canvas, blurred, given noise and saved as JPEG.
struct ScanOf {
  double degrees = 0.0, scaleX = 1.0, scaleY = 1.0;
  double blur = 0.0;   // sigma, pixels
  double noise = 0.0;  // sigma, gray levels
  int quality = 90;    // JPEG
};

struct Scanned {
  std::vector<std::uint8_t> jpeg;
  cv::Matx23d matrix;  // the render's pixels (OpenCV's: 0 at the first pixel's centre) to the scan's
};

Scanned Scan(const cv::Mat& render, const ScanOf& s, int dpi) {
  const int margin = dpi / 4;  // paper beyond the render, a quarter inch each side
  const cv::Size canvas(render.cols + 2 * margin, render.rows + 2 * margin);
  cv::Mat matrix = cv::getRotationMatrix2D(
      cv::Point2f(static_cast<float>(render.cols) / 2.0f, static_cast<float>(render.rows) / 2.0f), s.degrees, 1.0);
  matrix.row(0) *= s.scaleX;
  matrix.row(1) *= s.scaleY;
  matrix.at<double>(0, 2) += margin + (1.0 - s.scaleX) * render.cols / 2.0;
  matrix.at<double>(1, 2) += margin + (1.0 - s.scaleY) * render.rows / 2.0;
  cv::Mat scanned;
  cv::warpAffine(render, scanned, matrix, canvas, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
  if (s.blur > 0.0) cv::GaussianBlur(scanned, scanned, cv::Size(0, 0), s.blur);
  cv::Mat noise(scanned.size(), CV_16SC1);
  cv::theRNG().state = 20270104;
  cv::randn(noise, 0, s.noise);
  scanned.convertTo(scanned, CV_16SC1);
  cv::add(scanned, noise, scanned);
  scanned.convertTo(scanned, CV_8UC1);
  return {testsupport::Jpeg(scanned, s.quality, dpi), cv::Matx23d(matrix)};
}

// Whether the words "Page" and n of page n's line lie whole on the page, as
// pdftotext -bbox places them (it keeps a glyph whose origin is on the page).
// pdftotext's coordinates have a full stop whatever the locale: no stod.
double PointsOf(const std::string& text) {
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

bool NumberShown(const fs::path& pdf, long long page, double widthMm) {
  const std::string number = std::to_string(page);
  const std::string boxes =
      MustRun({"pdftotext", "-f", number, "-l", number, "-bbox", pdf.string(), "-"}).standardOutput;
  const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="[-0-9.]+" xMax="([-0-9.]+)" yMax="[-0-9.]+">([^<]*)</word>)re");
  const double widthPoints = widthMm * 72.0 / kMmPerInch;
  bool pageWordShown = false;
  for (std::sregex_iterator it(boxes.begin(), boxes.end(), word), end; it != end; ++it) {
    const bool whole = PointsOf((*it)[1]) >= 0.0 && PointsOf((*it)[2]) <= widthPoints;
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
  int quarterTurns;                           // the render turned clockwise before it is read
  std::optional<ScanOf> scan = std::nullopt;  // then printed and scanned, after the turns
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
  info.dpiX = info.dpiY = c.dpi;
  std::optional<Scanned> scanned;
  if (c.scan) {
    cv::Mat gray;
    cv::subtract(cv::Scalar(255), darkness, gray);
    scanned = Scan(gray, *c.scan, c.dpi);
    for (measure::Point& corner : quad) {
      const cv::Vec3d at(corner.x - 0.5, corner.y - 0.5, 1.0);
      const cv::Vec2d moved = scanned->matrix * at;
      corner = {moved[0] + 0.5, moved[1] + 0.5};
    }
  }
  // The scan's pixels as the raster front decodes them, from the JPEG.
  const auto decoder = scanned ? measure::OpenRasterReader(measure::MemoryBytes(scanned->jpeg), {}) : nullptr;
  measure::RasterSheet sheet;
  if (decoder) {
    ASSERT_TRUE(decoder->NextSheet(sheet));
    info.width = sheet.width, info.height = sheet.height;
  } else {
    info.width = static_cast<std::uint32_t>(darkness.cols), info.height = static_cast<std::uint32_t>(darkness.rows);
  }
  measure::FrameCandidate frame;
  frame.outer = quad;
  measure::PageTextCapture capture({frame}, info, {}, "sheet 1");
  if (decoder) {
    decoder->ReadRows([&](std::uint32_t row, const std::uint8_t* dark) { capture.AddRow(row, dark); });
  } else {
    for (int y = 0; y < darkness.rows; ++y) {
      capture.AddRow(static_cast<std::uint32_t>(y), darkness.ptr<std::uint8_t>(y));
    }
  }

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

Written A(double width, double height, long long page = 1, std::string text = "") {
  return {width, height, std::move(text), page, {}};
}

// Twenty sizes from A7 to A0, the large ones at low resolutions only.
INSTANTIATE_TEST_SUITE_P(
    Renders, PageLinesOnRenders,
    ::testing::Values(
        RenderCase{"A7_1200_aa", A(74, 105), 1200, true, 0},
        RenderCase{"A7_landscape_150", A(105, 74, 2), 150, false, 0},
        RenderCase{"A6_1200", A(105, 148), 1200, false, 0},
        RenderCase{"A6_600_aa_turned", A(105, 148, 3), 600, true, 1}, RenderCase{"A5_600", A(148, 210), 600, false, 0},
        RenderCase{"A5_landscape_300_aa", A(210, 148), 300, true, 0},
        RenderCase{"B6_400_aa", A(125, 176), 400, true, 0}, RenderCase{"B5_400", A(176, 250, 2), 400, false, 0},
        RenderCase{"A4_600_aa", A(210, 297), 600, true, 0}, RenderCase{"A4_150", A(210, 297, 4), 150, false, 2},
        RenderCase{"A4_landscape_300_turned", A(297, 210), 300, false, 1},
        RenderCase{"letter_300_aa", A(215.9, 279.4), 300, true, 0},
        RenderCase{"legal_200", A(215.9, 355.6, 12), 200, false, 0}, RenderCase{"B4_300_aa", A(250, 353), 300, true, 0},
        RenderCase{"A3_200", A(297, 420), 200, false, 0},
        RenderCase{"A3_landscape_200_aa_turned", A(420, 297), 200, true, 3},
        RenderCase{"tabloid_150_aa", A(279.4, 431.8), 150, true, 0}, RenderCase{"B3_150", A(353, 500), 150, false, 0},
        RenderCase{"A2_150_aa", A(420, 594), 150, true, 0}, RenderCase{"B2_150", A(500, 707), 150, false, 0},
        RenderCase{"A1_150_aa", A(594, 841), 150, true, 0}, RenderCase{"B1_150", A(707, 1000), 150, false, 0},
        RenderCase{"A0_150_aa", A(841, 1189, 2), 150, true, 0},
        RenderCase{"odd_size_300", A(123.45, 98.76), 300, false, 0},
        RenderCase{"own_text_300", A(210, 297, 2, "Proof 12b: press 4"), 300, false, 0},
        RenderCase{"own_text_150_aa", A(148, 210, 3, "Run Q"), 150, true, 0},
        // Printed and scanned: turned, scaled, blurred, noisy, JPEG.
        RenderCase{"A7_300_scan", A(74, 105, 2), 300, true, 0, ScanOf{0.8, 0.985, 0.99, 1.2, 4, 80}},
        RenderCase{"A6_1200_scan", A(105, 148), 1200, true, 0, ScanOf{1.0, 1.0, 1.0, 3.0, 6, 75}},
        RenderCase{"A5_300_scan_turned", A(148, 210, 5), 300, false, 3, ScanOf{-2.5, 0.99, 0.985, 1.0, 3, 85}},
        RenderCase{"A4_600_scan", A(210, 297, 2), 600, true, 0, ScanOf{-1.5, 0.97, 0.975, 2.0, 5, 75}},
        RenderCase{"letter_150_scan", A(215.9, 279.4), 150, true, 0, ScanOf{0.3, 1.0, 1.0, 0.7, 3, 90}},
        RenderCase{"A3_200_scan", A(297, 420), 200, true, 0, ScanOf{2.5, 1.0, 1.0, 1.0, 3, 85}},
        RenderCase{"B2_150_scan_turned", A(500, 707, 3), 150, true, 1, ScanOf{0.4, 0.99, 0.99, 0.8, 4, 90}},
        RenderCase{"A0_150_scan", A(841, 1189), 150, true, 0, ScanOf{-0.6, 0.98, 0.98, 1.0, 3, 80}}),
    [](const ::testing::TestParamInfo<RenderCase>& param) { return param.param.name; });

// ---- Through the whole raster front ----

struct MeasuredCase {
  std::string name;
  Written written;
  int dpi;
  std::vector<long long> rendered;  // the pages rendered, one sheet each
  std::optional<ScanOf> scan;
};

class PageLinesMeasured : public ::testing::TestWithParam<MeasuredCase> {};

measure::RasterMeasurement MeasureScanned(const fs::path& pdf, const MeasuredCase& c) {
  const ScanOf& s = *c.scan;
  const fs::path pgm = pdf.parent_path() / "sheet.pgm";
  const long long page = c.rendered.at(0);
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r" + std::to_string(c.dpi),
           "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4", "-dFirstPage=" + std::to_string(page),
           "-dLastPage=" + std::to_string(page), "-sOutputFile=" + pgm.string(), pdf.string()});
  const cv::Mat render = testsupport::ReadPortableMap(pgm);
  measure::RasterOptions options;
  options.scan = measure::ScanMode::NotScan;
  return measure::MeasureRasterBytes(measure::MemoryBytes(Scan(render, s, c.dpi).jpeg), options);
}

TEST_P(PageLinesMeasured, EveryPageTakesItsSizeAndNumberFromItsLines) {
  const MeasuredCase& c = GetParam();
  testsupport::TempFolder folder;
  const fs::path pdf = Write(folder, c.written, "pages");
  measure::RasterMeasurement result;
  if (c.scan) {
    result = MeasureScanned(pdf, c);
  } else {
    const std::vector<std::string> pages{"-dFirstPage=" + std::to_string(c.rendered.front()),
                                         "-dLastPage=" + std::to_string(c.rendered.back())};
    const fs::path tif = folder.File("sheets.tif");
    std::vector<std::string> render{"gs",
                                    "-q",
                                    "-dNOPAUSE",
                                    "-dBATCH",
                                    "-dSAFER",
                                    "-sDEVICE=tiffgray",
                                    "-r" + std::to_string(c.dpi),
                                    "-sOutputFile=" + tif.string()};
    render.insert(render.end(), pages.begin(), pages.end());
    render.push_back(pdf.string());
    MustRun(render);
    result = measure::MeasureRasterFile(tif.string(), {});
  }
  std::string said;
  for (const measure::SheetReport& sheet : result.measurement.sheets) {
    for (const std::string& note : sheet.notes) said += "\n  " + note;
  }
  ASSERT_EQ(result.measurement.pages.size(), c.rendered.size()) << said;
  for (std::size_t i = 0; i < c.rendered.size(); ++i) {
    const measure::TestPage& page = result.measurement.pages[i];
    EXPECT_EQ(page.page, c.rendered[i]) << said;
    EXPECT_EQ(page.writtenBy, measure::WrittenBy::Text) << said;
    EXPECT_EQ(page.writtenWidth, c.written.width) << said;
    EXPECT_EQ(page.writtenHeight, c.written.height) << said;
  }
}

Written WithBleed(double width, double height, long long pages, std::string text = "") {
  return {width, height, std::move(text), pages, {"--bleed", "3"}};
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PageLinesMeasured,
    ::testing::Values(
        MeasuredCase{"pages_2_and_3_of_3_300", WithBleed(210, 297, 3), 300, {2, 3}, std::nullopt},
        MeasuredCase{"own_text_page_2_600", WithBleed(148, 210, 2, "Proof 12b"), 600, {2}, std::nullopt},
        MeasuredCase{"scan_300_blur_jpeg_75", WithBleed(210, 297, 2), 300, {2}, ScanOf{0.7, 0.985, 0.99, 1.5, 5, 75}},
        MeasuredCase{"scan_600_blur_jpeg_85", WithBleed(176, 250, 3), 600, {3}, ScanOf{-1.2, 0.97, 0.975, 2.0, 4, 85}},
        MeasuredCase{"scan_150_jpeg_90", WithBleed(297, 210, 1), 150, {1}, ScanOf{0.3, 1.0, 1.0, 0.8, 3, 90}},
        MeasuredCase{
            "scan_1200_blur_jpeg_80", WithBleed(105, 148, 1, "Q"), 1200, {1}, ScanOf{2.0, 0.99, 0.99, 2.0, 6, 80}},
        // Without bleed the outer frame's half stroke, under half a pixel, is not on these
        // renders: the lines are read where the inner frame's text puts them.
        MeasuredCase{"A2_200_outer_frame_not_seen", Written{420, 594, "", 1, {}}, 200, {1}, std::nullopt},
        MeasuredCase{"A0_150_outer_frame_not_seen", Written{841, 1189, "", 2, {}}, 150, {2}, std::nullopt}),
    [](const ::testing::TestParamInfo<MeasuredCase>& param) { return param.param.name; });

// ---- Without Tesseract's English data ----

// Tesseract looks where TESSDATA_PREFIX says, here a folder without it: one
// line says what to install, the measure goes on, and the pages stay unjudged.
TEST(PageLinesWithoutTheirLanguage, OneLineSaysWhatIsMissingAndThePagesStayAsFound) {
  testsupport::TempFolder folder;
  const fs::path pdf = Write(folder, WithBleed(210, 297, 1), "page");
  const fs::path png = folder.File("page.png");
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r150", "-sOutputFile=" + png.string(),
           pdf.string()});
  const fs::path empty = folder.File("tessdata");
  fs::create_directories(empty);
  const char* before = std::getenv("TESSDATA_PREFIX");
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  setenv("TESSDATA_PREFIX", empty.c_str(), 1);
  measure::PageTextReader reader;
  const std::string unavailable = reader.Unavailable();
  const measure::RasterMeasurement result = measure::MeasureRasterFile(png.string(), {});
  if (kept)
    setenv("TESSDATA_PREFIX", kept->c_str(), 1);
  else
    unsetenv("TESSDATA_PREFIX");

  EXPECT_NE(unavailable.find("eng.traineddata"), std::string::npos) << unavailable;
  EXPECT_NE(unavailable.find("install tesseract-ocr-eng"), std::string::npos) << unavailable;
  EXPECT_EQ(unavailable.find('\n'), std::string::npos) << unavailable;
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  EXPECT_EQ(result.measurement.pages[0].writtenBy, measure::WrittenBy::Nothing);
  EXPECT_FALSE(result.measurement.pages[0].writtenWidth.has_value());
  const std::vector<std::string>& notes = result.measurement.sheets.at(0).notes;
  EXPECT_EQ(std::count(notes.begin(), notes.end(), "the pages' own lines were not read: " + unavailable), 1);
}

// ---- Letters too small ----

// An A0 page fitted onto A6 paper: its size line stands 0.6 mm tall. Read
// right or said unread, never a wrong size.
TEST(PageLinesShrunk, ASizeReadIsRightOrNoneIsTaken) {
  testsupport::TempFolder folder;
  const fs::path pdf = Write(folder, WithBleed(841, 1189, 1), "page");
  for (const int dpi : {150, 300}) {
    SCOPED_TRACE(dpi);
    const fs::path png = folder.File("page-" + std::to_string(dpi) + ".png");
    MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r" + std::to_string(dpi),
             "-sPAPERSIZE=a6", "-dFIXEDMEDIA", "-dPDFFitPage", "-sOutputFile=" + png.string(), pdf.string()});
    const measure::RasterMeasurement result = measure::MeasureRasterFile(png.string(), {});
    ASSERT_EQ(result.measurement.pages.size(), 1u);
    const measure::TestPage& page = result.measurement.pages[0];
    const std::vector<std::string>& notes = result.measurement.sheets.at(0).notes;
    if (page.writtenWidth) {
      EXPECT_EQ(page.writtenWidth, 841.0);
      EXPECT_EQ(page.writtenHeight, 1189.0);
    } else {
      EXPECT_EQ(page.writtenBy, measure::WrittenBy::Nothing);
      EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                              [](const std::string& note) { return note.find("\"W x H\" line") != std::string::npos; }),
                1);
    }
  }
}

}  // namespace

namespace {

// The lines are looked for where the page's shared description says the writer sets them.
TEST(PageTextLayout, PlacesTheLinesWhereThePagesDescriptionDoes) {
  for (const auto& [width, height] : {std::pair{230.0, 317.0}, std::pair{10.0, 10.0}, std::pair{1189.0, 841.0}}) {
    const auto page = varnholt::layout::DescribePage({width, height, 0.0, 0.0, 0.0, 0.0, 0.1}, "Test page", 1);
    for (const auto& [line, described] :
         {std::pair{measure::kPageLine, page.lines.at(0)}, std::pair{measure::kSizeLine, page.lines.at(1)}}) {
      EXPECT_NEAR(line.acrossWidth * width, described.centreX, 1e-9) << width;
      EXPECT_NEAR(line.downHeight * height, described.centreY, 1e-9) << height;
      EXPECT_NEAR(measure::CapHeightMm(line), described.cap.bottom - described.cap.top, 1e-9);
    }
  }
}

}  // namespace
