// framepages measure run as a child process on rasters Ghostscript rendered
// from what framepages wrote: positions against the PDF's geometry, the
// resolution used, the fits, the overlay picture read back with libpng.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExternalTools.h"
#include "MustRun.h"
#include "TempFolder.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;
using testsupport::ToolResult;

// Turns a resolution into lengths: one pixel at 300 dpi is 25.4 / 300 = 0.0847 mm, at 600 dpi
// 0.0423 mm.
constexpr double kMmPerInch = 25.4;

// The program's own path goes in front of the arguments, in a copy, so the caller's list stays as
// it was. The exit status is handed back unchecked: several tests here expect 2.
ToolResult FramePages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FRAMEPAGES_PATH);
  return testsupport::RunProgram(arguments);
}

// A page of 10 x 13 inches: the outer frame 248 x 324.2 mm at (3, 3) inside
// its 3 mm bleed, the inner frame 210 x 297 mm 10 mm in, whole pixels at every
// resolution, so the page's corners are the raster's.
constexpr double kOuterLeft = 3.0, kOuterTop = 3.0, kOuterWidth = 248.0, kOuterHeight = 324.2;
// The offset is taken from the outer frame's corner and serves both axes, so the inner frame
// starts 3 + 10 = 13 mm from the sheet's left and top edges.
constexpr double kInnerOffset = 10.0, kInnerWidth = 210.0, kInnerHeight = 297.0;

// The rendered page's own values, to judge it against.
const std::vector<std::string> kNominalFlags{"--outer-width",  "248", "--outer-height", "324.2", "--inner-width", "210",
                                             "--inner-height", "297", "--offset-x",     "10",    "--offset-y",    "10",
                                             "--tolerance",    "0.1"};

class RasterMeasureTool : public ::testing::Test {
 protected:
  // Ghostscript's render of the page (or pages) at `dpi`, as `name`.
  fs::path Render(const std::string& device, int dpi, const std::string& name, int pages = 1) {
    const fs::path pdf = folder_.File("page" + std::to_string(pages) + ".pdf");
    if (!fs::exists(pdf)) {
      MustRun({FRAMEPAGES_PATH, "--output", pdf.string(), "--outer-width", "248", "--outer-height", "324.2", "--bleed",
               "3", "--pages", std::to_string(pages)});
    }
    const fs::path out = folder_.File(name);
    MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + device, "-r" + std::to_string(dpi),
             "-sOutputFile=" + out.string(), pdf.string()});
    return out;
  }

  // A page not judged (without nominal values, or where a 300 dpi render cannot tell at the default
  // tolerance) exits 2, with one line saying why and what to give.
  static nlohmann::json MeasureJson(const std::vector<std::string>& arguments, int exitStatus = 2) {
    std::vector<std::string> all{"measure", "--json"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ToolResult run = FramePages(all);
    EXPECT_EQ(run.exitStatus, exitStatus) << run.standardError;
    if (exitStatus == 2) {
      EXPECT_NE(run.standardError.find(" not judged: "), std::string::npos) << run.standardError;
    } else {
      EXPECT_EQ(run.standardError, "");
    }
    return nlohmann::json::parse(run.standardOutput);
  }

  testsupport::TempFolder folder_;
};

// One render and the exact text the tool must give as the source of its resolution.
struct RenderCase {
  const char* device;
  int dpi;
  const char* resolutionFrom;
};

// GoogleTest finds this by its name and argument type; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.device << " at " << c.dpi << " dpi"; }

// WithParamInterface adds the parameter to the existing fixture. TestWithParam would bring in a
// second ::testing::Test base.
class RasterRenderThroughTool : public RasterMeasureTool, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(RasterRenderThroughTool, ReportsThePdfsGeometryWithinHalfAPixel) {
  const RenderCase& c = GetParam();
  const fs::path raster = Render(c.device, c.dpi, std::string("render.") + c.device);
  const auto doc =
      MeasureJson({raster.string(), "--outer-width", "248", "--outer-height", "324.2", "--inner-width", "210",
                   "--inner-height", "297", "--offset-x", "10", "--offset-y", "10", "--tolerance", "0.1"},
                  0);
  const double halfPixel = 0.5 * kMmPerInch / c.dpi;
  ASSERT_EQ(doc["pages"].size(), 1u);
  const auto& page = doc["pages"][0];
  EXPECT_NEAR(page["x"].get<double>(), kOuterLeft, halfPixel);
  EXPECT_NEAR(page["y"].get<double>(), kOuterTop, halfPixel);
  EXPECT_NEAR(page["width"].get<double>(), kOuterWidth, 2 * halfPixel);
  EXPECT_NEAR(page["height"].get<double>(), kOuterHeight, 2 * halfPixel);
  EXPECT_NEAR(page["inner"]["offset_x"].get<double>(), kInnerOffset, 2 * halfPixel);
  EXPECT_NEAR(page["inner"]["offset_y"].get<double>(), kInnerOffset, 2 * halfPixel);
  EXPECT_NEAR(page["inner"]["width"].get<double>(), kInnerWidth, 2 * halfPixel);
  EXPECT_NEAR(page["inner"]["height"].get<double>(), kInnerHeight, 2 * halfPixel);
  EXPECT_TRUE(page["matches"].get<bool>());
  for (const char* frame : {"outer", "inner"}) {
    const auto& fit = page["frame_fit"][frame];
    EXPECT_GE(fit["residual_um"].get<double>(), 0.0) << frame;
    EXPECT_LT(fit["residual_um"].get<double>(), halfPixel * 1000.0) << frame;
    EXPECT_GT(fit["edge_samples"].get<int>(), 1000) << frame;
  }
  const auto& sheet = doc["sheets"][0];
  EXPECT_NEAR(sheet["resolution"]["x"].get<double>(), c.dpi, 0.01);
  EXPECT_NEAR(sheet["resolution"]["y"].get<double>(), c.dpi, 0.01);
  EXPECT_EQ(sheet["resolution"]["from"], c.resolutionFrom);
  EXPECT_EQ(sheet["raster"]["width_px"], 10 * c.dpi);
  EXPECT_EQ(sheet["raster"]["height_px"], 13 * c.dpi);
  EXPECT_EQ(sheet["placed_at"], nullptr);
  EXPECT_EQ(sheet["paper"], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Renders, RasterRenderThroughTool,
                         ::testing::Values(RenderCase{"tiffg4", 600, "TIFF XResolution and YResolution"},
                                           RenderCase{"pnggray", 300, "PNG pHYs"}),
                         [](const auto& row) {
                           return std::string(row.param.device) + "_" + std::to_string(row.param.dpi);
                         });

// The resolution given scales every length by the file's over the one given.
TEST_F(RasterMeasureTool, DpiGivenOverridesTheFilesAndScalesTheSizes) {
  const fs::path raster = Render("pnggray", 300, "render.png");
  // The page's own "W x H" line is its nominal size: at half the size the page
  // differs from it (exit 1); a size of another shape than the frame's is not used, and the page is not
  // judged (exit 2).
  const struct {
    std::string dpi;
    double scaleX, scaleY;
    int exitStatus;
  } cases[] = {{"600", 0.5, 0.5, 1}, {"600,300", 0.5, 1.0, 2}, {"150,200", 2.0, 1.5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    const auto doc = MeasureJson({raster.string(), "--dpi", c.dpi}, c.exitStatus);
    const auto& page = doc["pages"].at(0);
    EXPECT_EQ(page["nominal_width"].is_number(), c.exitStatus == 1);
    if (c.exitStatus == 1) {
      EXPECT_EQ(page["nominal_width"], kOuterWidth);
    }
    EXPECT_NEAR(page["width"].get<double>(), kOuterWidth * c.scaleX, 0.1 * c.scaleX);
    EXPECT_NEAR(page["height"].get<double>(), kOuterHeight * c.scaleY, 0.1 * c.scaleY);
    EXPECT_NEAR(page["x"].get<double>(), kOuterLeft * c.scaleX, 0.1 * c.scaleX);
    EXPECT_EQ(doc["sheets"][0]["resolution"]["from"], "--dpi");
    EXPECT_NEAR(doc["sheets"][0]["resolution"]["x"].get<double>(), 300 / c.scaleX, 1e-9);
    EXPECT_NEAR(doc["sheets"][0]["resolution"]["y"].get<double>(), 300 / c.scaleY, 1e-9);
  }
}

// A2 without bleed at 200 dpi: the outer frame's visible half stroke is under
// half a pixel and not on the raster. The page's lines give its size and number,
// but nothing places the page around its inner frame: every figure of the page
// is null, only the inner frame's own are given, and the page is not judged.
TEST_F(RasterMeasureTool, AnInnerFrameAloneGivesItsOwnFiguresAndNoneOfThePage) {
  const fs::path pdf = folder_.File("a2.pdf");
  MustRun({FRAMEPAGES_PATH, "--output", pdf.string(), "--size", "a2", "--pages", "2"});
  const fs::path tif = folder_.File("a2.tif");
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffgray", "-r200", "-dFirstPage=2",
           "-sOutputFile=" + tif.string(), pdf.string()});
  const auto doc = MeasureJson({tif.string()}, 2);
  const auto& page = doc["pages"].at(0);
  EXPECT_EQ(page["page"], 2);
  EXPECT_EQ(page["nominal_from"], "text");
  EXPECT_EQ(page["nominal_width"], 420.0);
  EXPECT_EQ(page["nominal_height"], 594.0);
  for (const char* key : {"x", "y", "width", "height", "scale_x", "scale_y", "shift_x", "shift_y", "width_difference",
                          "height_difference"}) {
    EXPECT_TRUE(page[key].is_null()) << key << ": " << page[key];
  }
  EXPECT_NEAR(page["inner"]["width"].get<double>(), 400.0, 0.2);
  EXPECT_NEAR(page["inner"]["height"].get<double>(), 574.0, 0.2);
  EXPECT_EQ(page["verdict"], "not judged");
  EXPECT_NE(page["not_judged_because"].get<std::string>().find("outer frame was not found"), std::string::npos);
  EXPECT_FALSE(page["diagnosis"]["outer_placed"].get<bool>());
}

// The same PNG with its pHYs chunk cut out: chunks are length, type, data, CRC.
fs::path WithoutPhys(const fs::path& png, const fs::path& out) {
  std::ifstream in(png, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The eight bytes of the PNG signature come before the first chunk and are kept as they are.
  std::string kept = bytes.substr(0, 8);
  // A chunk without data still takes 12 bytes: length, type and CRC of four each. The loop ends
  // when fewer are left.
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    std::uint32_t length = 0;
    // The length is big-endian. Without the cast a byte above 127 could be sign-extended and
    // overwrite the bits already gathered.
    for (std::size_t i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(bytes[at + i]);
    // A chunk's CRC covers just its own type and data, so the others can be copied unchanged.
    if (bytes.compare(at + 4, 4, "pHYs") != 0) kept += bytes.substr(at, 12 + length);
    at += 12 + length;
  }
  // Had the render no pHYs chunk, the copy would equal the original and the tests built on it
  // would show nothing.
  EXPECT_LT(kept.size(), bytes.size()) << "no pHYs chunk was cut";
  // The temporary stream is closed at the end of this statement, so the bytes are on file before a
  // child process opens it.
  std::ofstream(out, std::ios::binary) << kept;
  return out;
}

TEST_F(RasterMeasureTool, APngWithoutResolutionNeedsDpi) {
  const fs::path bare = WithoutPhys(Render("pnggray", 300, "render.png"), folder_.File("bare.png"));
  const ToolResult run = FramePages({"measure", bare.string()});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "framepages: cannot measure '" + bare.string() +
                                   "': sheet 1: no resolution: the PNG has no pHYs chunk; give it with --dpi X[,Y]\n");
  // The same file is measured once a resolution is given, which shows that cutting the chunk left
  // a readable PNG.
  const auto doc = MeasureJson({bare.string(), "--dpi", "300"});
  EXPECT_NEAR(doc["pages"].at(0)["width"].get<double>(), kOuterWidth, 0.1);
}

// Told by content: a TIFF named .pdf is measured as a raster, each of its pages a sheet.
TEST_F(RasterMeasureTool, ATiffNamedPdfIsMeasuredAsARasterOfItsPages) {
  const fs::path raster = Render("tiffg4", 300, "render.pdf", 2);
  const auto doc = MeasureJson({raster.string()});
  ASSERT_EQ(doc["sheets"].size(), 2u);
  ASSERT_EQ(doc["pages"].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Sheets are numbered from 1, the JSON array from 0.
    EXPECT_EQ(doc["pages"][i]["sheet"], i + 1);
    EXPECT_NEAR(doc["pages"][i]["width"].get<double>(), kOuterWidth, 0.1);
    EXPECT_EQ(doc["sheets"][i]["raster"]["description"], "1-bit CCITT G4 TIFF");
  }
}

// Pixels are three bytes each, row after row from the top with no padding between rows.
struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // The caller must keep x and y inside the picture; nothing is checked here. At width 1500, pixel
  // (2, 1) starts at byte (1500 + 2) * 3 = 4506.
  bool IsOverlayColour(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
  }
};

// On a failed open the test is marked as failed and an empty picture returned, so the caller's
// check of the width stops it before a pixel is read.
Picture ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  // The format has to be set between the two libpng calls: it makes libpng convert to 8-bit RGB
  // whatever the file holds, and PNG_IMAGE_SIZE is worked out from it.
  image.format = PNG_FORMAT_RGB;
  picture.width = image.width;
  picture.height = image.height;
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which IsOverlayColour relies on.
  EXPECT_NE(png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr), 0) << image.message;
  return picture;
}

// Within a pixel of (x, y), some pixel is drawn in the overlay's colour.
bool DrawnNear(const Picture& picture, double x, double y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      // Signed, so that a position left of or above the picture is seen as negative before it is
      // cast.
      const long px = std::lround(x) + dx, py = std::lround(y) + dy;
      if (px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
          picture.IsOverlayColour(static_cast<std::uint32_t>(px), static_cast<std::uint32_t>(py))) {
        return true;
      }
    }
  }
  return false;
}

// 600 dpi is reduced by 4 to 150 dpi: 1500 x 1950 pixels, under the 2000 a side.
TEST_F(RasterMeasureTool, OverlayShowsTheSheetReducedWithTheFramesDrawn) {
  const fs::path raster = Render("tiffgray", 600, "render.tif", 2);
  const fs::path overlay = folder_.File("overlay.png");
  std::vector<std::string> arguments{"measure", raster.string(), "--overlay", overlay.string()};
  arguments.insert(arguments.end(), kNominalFlags.begin(), kNominalFlags.end());
  const ToolResult run = FramePages(arguments);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  for (const fs::path& path : {overlay, folder_.File("overlay-2.png")}) {
    SCOPED_TRACE(path);
    const Picture picture = ReadPng(path);
    ASSERT_EQ(picture.width, 1500u);
    ASSERT_EQ(picture.height, 1950u);
    const double pixelsPerMm = 150.0 / kMmPerInch;
    const double left = kOuterLeft * pixelsPerMm, top = kOuterTop * pixelsPerMm;
    const double right = (kOuterLeft + kOuterWidth) * pixelsPerMm, bottom = (kOuterTop + kOuterHeight) * pixelsPerMm;
    for (const double t : {0.25, 0.5, 0.75}) {
      EXPECT_TRUE(DrawnNear(picture, left + t * (right - left), top)) << "top at " << t;
      EXPECT_TRUE(DrawnNear(picture, left + t * (right - left), bottom)) << "bottom at " << t;
      EXPECT_TRUE(DrawnNear(picture, left, top + t * (bottom - top))) << "left at " << t;
      EXPECT_TRUE(DrawnNear(picture, right, top + t * (bottom - top))) << "right at " << t;
      const double innerLeft = left + kInnerOffset * pixelsPerMm;
      EXPECT_TRUE(DrawnNear(picture, innerLeft, top + (kInnerOffset + t * kInnerHeight) * pixelsPerMm))
          << "inner left at " << t;
    }
    // The rest is the sheet in gray: the text's ink shows, red is only on the lines.
    std::size_t red = 0, dark = 0;
    for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
      if (picture.rgb[i] == 255 && picture.rgb[i + 1] == 0) ++red;
      if (picture.rgb[i] < 64 && picture.rgb[i] == picture.rgb[i + 1] && picture.rgb[i] == picture.rgb[i + 2]) {
        ++dark;
      }
    }
    EXPECT_LT(red, picture.width * picture.height / 50);
    EXPECT_GT(dark, 1000u);
  }
  EXPECT_FALSE(fs::exists(folder_.File("overlay-3.png")));
}

TEST_F(RasterMeasureTool, RasterOptionsOnAPdfAreRefusedAndNothingWritten) {
  const fs::path pdf = folder_.File("page.pdf");
  MustRun({FRAMEPAGES_PATH, "--output", pdf.string()});
  const fs::path overlay = folder_.File("overlay.png");
  const ToolResult run = FramePages({"measure", pdf.string(), "--overlay", overlay.string()});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardOutput, "");
  // rfind with position 0 matches only at the start, so this compares a prefix and leaves the rest
  // of the message open.
  EXPECT_EQ(run.standardError.rfind("framepages: --overlay is for rasters, and '" + pdf.string() + "' is not one", 0),
            0u)
      << run.standardError;
  EXPECT_FALSE(fs::exists(overlay));
}

TEST_F(RasterMeasureTool, BadRasterOptionsExitTwo) {
  const std::vector<std::string> bad[] = {
      {"--dpi", "0"},     {"--dpi", "600,"},          {"--dpi", "abc"},         {"--dpi", "600,-1"},
      {"--dpi", "30000"}, {"--scanner-scale", "1.2"}, {"--scanner-scale", "0"}, {"--scanner-scale", "1,97"}};
  for (const auto& flags : bad) {
    std::vector<std::string> arguments{"measure", "a.tif"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    const ToolResult run = FramePages(arguments);
    EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(flags);
    EXPECT_EQ(run.standardError.rfind("framepages: " + flags[0] + ": \"" + flags[1] + "\"", 0), 0u)
        << run.standardError;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
  }
}

// Standard error here is a pipe: a progress line would show as a carriage return.
TEST_F(RasterMeasureTool, NoProgressInAPipe) {
  const fs::path raster = Render("tiffg4", 600, "render.tif", 3);
  for (const bool json : {false, true}) {
    std::vector<std::string> arguments{"measure", raster.string()};
    arguments.insert(arguments.end(), kNominalFlags.begin(), kNominalFlags.end());
    if (json) arguments.emplace_back("--json");
    const ToolResult run = FramePages(arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.standardOutput.find('\r'), std::string::npos);
  }
}

}  // namespace
