// Test pages written by framepages, from 10 mm to A0, read back by the PDF
// measure: the frames it finds and the text lines the sheet shows are where
// the test page's layout (TestPageLayout.h) says. Ghostscript's renders of
// some of them check the layout's size-line band on its own: ink fills it and
// stops at its edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "ClassicLocale.h"
#include "ExternalTools.h"
#include "MeasureFile.h"
#include "SheetContent.h"
#include "TempFolder.h"
#include "TestPageLayout.h"
#include "TextPlacement.h"

namespace {

namespace fs = std::filesystem;
namespace layout = varnholt::layout;

constexpr double kMmPerPoint = 25.4 / 72.0;  // worked out here, not taken from the layout

struct RoundTripCase {
  const char* name;
  layout::PageFrames frames;
  std::optional<layout::Binding> duplex{};  // then two pages, the second the back
};

// A length as a flag takes it, to the last digit.
std::string Mm(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

fs::path Write(const RoundTripCase& c, const testsupport::TempFolder& folder) {
  const layout::PageFrames& f = c.frames;
  std::vector<std::string> arguments{FRAMEPAGES_PATH,   "--outer-width", Mm(f.outerWidth), "--outer-height",
                                     Mm(f.outerHeight), "--inner-width", Mm(f.innerWidth), "--inner-height",
                                     Mm(f.innerHeight), "--offset-x",    Mm(f.offsetX),    "--offset-y",
                                     Mm(f.offsetY),     "--line-width",  Mm(f.lineWidth)};
  if (c.duplex) {
    arguments.insert(arguments.end(),
                     {"--duplex", *c.duplex == layout::Binding::LongEdge ? "long" : "short", "--pages", "2"});
  }
  const fs::path file = folder.File("page.pdf");
  arguments.insert(arguments.end(), {"-o", file.string()});
  const testsupport::ToolResult run = testsupport::RunProgram(arguments);
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  return file;
}

// Page n's description; a back's inner frame mirrored by the layout's own rule.
layout::PageDescription Described(const RoundTripCase& c, long long page) {
  layout::PageFrames frames = c.frames;
  const bool back = c.duplex && page % 2 == 0;
  if (back) {
    if (layout::MirrorsLeftRight(*c.duplex, frames.outerWidth, frames.outerHeight)) {
      frames.offsetX = frames.outerWidth - frames.offsetX - frames.innerWidth;
    } else {
      frames.offsetY = frames.outerHeight - frames.offsetY - frames.innerHeight;
    }
  }
  return layout::DescribePage(frames, "Test page", page, back ? c.duplex : std::nullopt);
}

class LayoutRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(LayoutRoundTrip, MeasureFindsTheFramesWhereTheLayoutPutsThem) {
  const RoundTripCase& c = GetParam();
  testsupport::TempFolder folder;
  const fs::path file = Write(c, folder);
  const measure::Measurement measurement = measure::MeasureFile(file.string(), measure::Limits{});
  const std::size_t pages = c.duplex ? 2 : 1;
  ASSERT_EQ(measurement.pages.size(), pages);
  for (std::size_t i = 0; i < pages; ++i) {
    const measure::TestPage& page = measurement.pages[i];
    const layout::PageDescription described = Described(c, static_cast<long long>(i + 1));
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_EQ(page.page, static_cast<long long>(i + 1));
    EXPECT_NEAR(page.width, described.outer.width, 1e-6);
    EXPECT_NEAR(page.height, described.outer.height, 1e-6);
    EXPECT_NEAR(page.corners[0].x, described.outer.left, 1e-6);
    EXPECT_NEAR(page.corners[0].y, described.outer.top, 1e-6);
    ASSERT_TRUE(page.inner.has_value());
    EXPECT_NEAR(page.inner->offsetX, described.inner.left, 1e-6);
    EXPECT_NEAR(page.inner->offsetY, described.inner.top, 1e-6);
    EXPECT_NEAR(page.inner->width, described.inner.width, 1e-6);
    EXPECT_NEAR(page.inner->height, described.inner.height, 1e-6);
    // The size line as the measure reads it: the written size to 0.01 mm.
    ASSERT_TRUE(page.writtenWidth && page.writtenHeight);
    EXPECT_NEAR(*page.writtenWidth, described.width, 0.005 + 1e-9);
    EXPECT_NEAR(*page.writtenHeight, described.height, 0.005 + 1e-9);
  }
}

// A text line's centre as the sheet shows it, mm from the page's top-left, y
// down: half its width along the baseline and half the cap height up, from
// the test's own widths of Nimbus Sans Bold.
measure::Point SeenCentre(const measure::TextLine& line, double pageHeightMm) {
  const double width = framepagetest::HelveticaBoldWidth(line.text) / 1000.0;
  const double capHeight = framepagetest::kHelveticaBoldCapHeight / 1000.0;
  const measure::Point centre = line.origin + (width / 2) * line.along + (capHeight / 2) * line.up;
  return {centre.x * kMmPerPoint, pageHeightMm - centre.y * kMmPerPoint};
}

TEST_P(LayoutRoundTrip, SheetShowsTheLayoutsTextLinesInItsOrder) {
  const RoundTripCase& c = GetParam();
  testsupport::TempFolder folder;
  const fs::path file = Write(c, folder);
  const testsupport::ClassicLocale classic;
  QPDF pdf;
  pdf.processFile(file.string().c_str());
  const std::vector<QPDFPageObjectHelper> sheets = QPDFPageDocumentHelper(pdf).getAllPages();
  ASSERT_EQ(sheets.size(), c.duplex ? 2U : 1U);
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const layout::PageDescription described = Described(c, static_cast<long long>(i + 1));
    const measure::SheetDrawing drawing = measure::InterpretSheet(sheets[i].getObjectHandle(), measure::Limits{});
    ASSERT_EQ(drawing.lines.size(), described.lines.size());
    ASSERT_EQ(drawing.outlines.size(), 2U);
    for (std::size_t l = 0; l < described.lines.size(); ++l) {
      const layout::TextLineBand& expected = described.lines[l];
      const measure::TextLine& seen = drawing.lines[l];
      SCOPED_TRACE(expected.text);
      EXPECT_EQ(seen.text, expected.text);
      EXPECT_NEAR(measure::Length(seen.along), expected.fontSize, 1e-9);
      const measure::Point centre = SeenCentre(seen, described.height);
      EXPECT_NEAR(centre.x, expected.centreX, 1e-6);
      EXPECT_NEAR(centre.y, expected.centreY, 1e-6);
      EXPECT_NEAR(described.height - seen.origin.y * kMmPerPoint, expected.Baseline(), 1e-6);
      if (expected.width) {
        EXPECT_NEAR(framepagetest::HelveticaBoldWidth(seen.text) * expected.fontSize / 1000.0 * kMmPerPoint,
                    *expected.width, 1e-9);
      }
    }
    // Text first, then the outer frame, then the inner, as the layout's drawing order has it.
    const std::size_t lastLine = drawing.lines.back().order;
    const measure::Outline& outer = drawing.outlines[0];
    const measure::Outline& inner = drawing.outlines[1];
    EXPECT_LT(lastLine, outer.order);
    EXPECT_LT(outer.order, inner.order);
    // The outer frame's stroke centred on the trim: its corners on the page's edges.
    EXPECT_NEAR(outer.corners[0].x * kMmPerPoint, 0.0, 1e-9);
    EXPECT_NEAR(outer.corners[0].y * kMmPerPoint, 0.0, 1e-9);
    EXPECT_NEAR(outer.corners[2].x * kMmPerPoint, described.outer.width, 1e-9);
    EXPECT_NEAR(outer.corners[2].y * kMmPerPoint, described.outer.height, 1e-9);
    EXPECT_NEAR(inner.corners[0].x * kMmPerPoint, described.inner.left, 1e-9);
    EXPECT_NEAR(described.height - inner.corners[0].y * kMmPerPoint, described.inner.top, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LayoutRoundTrip,
    ::testing::Values(RoundTripCase{"TenMillimetres", {10, 10, 6, 6, 2, 2, 0.1}},
                      RoundTripCase{"A7", {74, 105, 54, 85, 10, 10, 0.1}},
                      RoundTripCase{"A4", {210, 297, 190, 277, 10, 10, 0.1}},
                      RoundTripCase{"A4Landscape", {297, 210, 277, 190, 10, 10, 0.3}},
                      RoundTripCase{"NearSquare", {200.3, 200, 180, 170, 7, 12, 0.1}},
                      RoundTripCase{
                          "NearSquareLongEdge", {200.3, 200, 180, 170, 7, 12, 0.1}, layout::Binding::LongEdge},
                      RoundTripCase{"A3ShortEdge", {297, 420, 270, 400, 7, 12, 0.1}, layout::Binding::ShortEdge},
                      RoundTripCase{"B1", {707, 1000, 687, 980, 10, 10, 0.1}},
                      RoundTripCase{"A0", {841, 1189, 821, 1169, 10, 10, 1.0}}),
    [](const auto& test) { return std::string(test.param.name); });

// --- the size line's band, rendered ---------------------------------------------

struct GreyImage {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

// Ghostscript's render of the file's first page, as a binary PGM.
GreyImage Render(const fs::path& file, const fs::path& pgm, int dpi) {
  const testsupport::ToolResult run = testsupport::RunProgram(
      {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dFirstPage=1", "-dLastPage=1", "-sDEVICE=pgmraw",
       "-r" + std::to_string(dpi), "-sOutputFile=" + pgm.string(), file.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  std::ifstream in(pgm, std::ios::binary);
  // The header's fields, past Ghostscript's "# Image generated by ..." comment.
  const auto field = [&in] {
    std::string token;
    while (in >> token && token.front() == '#') std::getline(in, token);
    return token;
  };
  GreyImage image;
  const std::string magic = field();
  image.width = std::stoi(field());
  image.height = std::stoi(field());
  const int maxValue = std::stoi(field());
  in.get();
  EXPECT_EQ(magic, "P5");
  EXPECT_EQ(maxValue, 255);
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
  EXPECT_TRUE(in) << "short PGM from Ghostscript";
  return image;
}

struct InkBox {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;  // mm, pixel edges
  std::size_t pixels = 0;
};

// The ink (darker than half) within a window of the render, mm.
InkBox InkWithin(const GreyImage& image, int dpi, double left, double top, double right, double bottom) {
  const double pixel = 25.4 / dpi;
  InkBox ink;
  const int x0 = std::max(0, static_cast<int>(std::floor(left / pixel)));
  const int x1 = std::min(image.width, static_cast<int>(std::ceil(right / pixel)));
  const int y0 = std::max(0, static_cast<int>(std::floor(top / pixel)));
  const int y1 = std::min(image.height, static_cast<int>(std::ceil(bottom / pixel)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (image.At(x, y) >= 128) continue;
      ++ink.pixels;
      ink.left = std::min(ink.left, x * pixel);
      ink.right = std::max(ink.right, (x + 1) * pixel);
      ink.top = std::min(ink.top, y * pixel);
      ink.bottom = std::max(ink.bottom, (y + 1) * pixel);
    }
  }
  return ink;
}

class SizeLineBand : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SizeLineBand, HoldsTheRenderedSizeLinesInk) {
  constexpr int kDpi = 150;
  const double pixel = 25.4 / kDpi;
  const RoundTripCase& c = GetParam();
  testsupport::TempFolder folder;
  const GreyImage image = Render(Write(c, folder), folder.File("page.pgm"), kDpi);
  const layout::PageDescription described = Described(c, 1);
  const auto size = std::find_if(described.lines.begin(), described.lines.end(),
                                 [](const layout::TextLineBand& line) { return line.role == layout::LineRole::Size; });
  ASSERT_NE(size, described.lines.end());
  ASSERT_TRUE(size->width.has_value());
  const double left = size->centreX - *size->width / 2;
  const double right = size->centreX + *size->width / 2;

  // Everything dark within 3 mm of the predicted line is the line's, and lies within its band.
  constexpr double kAround = 3.0;
  const InkBox ink =
      InkWithin(image, kDpi, left - kAround, size->ink.top - kAround, right + kAround, size->ink.bottom + kAround);
  ASSERT_GT(ink.pixels, 0U) << "no ink near the size line";
  EXPECT_GE(ink.top, size->ink.top - pixel);
  EXPECT_LE(ink.bottom, size->ink.bottom + pixel);
  EXPECT_GE(ink.left, left - pixel);
  EXPECT_LE(ink.right, right + pixel);
  // And it fills the band: digits run from the baseline to the cap height, and
  // from a side bearing (under 0.04 em) inside either end.
  const double sideBearing = 0.04 * size->fontSize * kMmPerPoint;
  EXPECT_LE(ink.top, size->cap.top + 0.01 * size->fontSize * kMmPerPoint + pixel);
  EXPECT_GE(ink.bottom, size->cap.bottom - pixel);
  EXPECT_LE(ink.left, left + sideBearing + pixel);
  EXPECT_GE(ink.right, right - sideBearing - pixel);
  // Bold digits cover a good part of the cap band.
  const InkBox inside = InkWithin(image, kDpi, left, size->cap.top, right, size->cap.bottom);
  const double area = (right - left) * (size->cap.bottom - size->cap.top) / (pixel * pixel);
  EXPECT_GT(static_cast<double>(inside.pixels), 0.2 * area);
}

INSTANTIATE_TEST_SUITE_P(Renders, SizeLineBand,
                         ::testing::Values(RoundTripCase{"A6", {105, 148, 85, 128, 10, 10, 0.1}},
                                           RoundTripCase{"A4Landscape", {297, 210, 277, 190, 10, 10, 0.3}},
                                           RoundTripCase{"NearSquare", {200.3, 200, 180, 170, 7, 12, 0.1}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
