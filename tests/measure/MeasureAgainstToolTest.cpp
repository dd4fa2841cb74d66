// framepages measure --against run as a child process: a mixed-size job passed
// through tools we did not write, measured against the file they were given.
// What each tool should have done is known from how it was run.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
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

ToolResult FramePages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FRAMEPAGES_PATH);
  return testsupport::RunProgram(arguments);
}

// Sheets of three sizes in turn, as a mixed-size job has them: width x height mm.
const std::vector<std::array<double, 2>> kSizes{{210, 297}, {215.9, 279.4}, {420, 297}};

// The originals: a mixed-size job, and the geometry suite on the same sizes
// (/Rotate 90, 180, 270, a MediaBox off the origin, a CropBox inside the
// MediaBox, /UserUnit 2, a turned and scaled matrix), each page meant to
// show as the plain page does.
struct Suite {
  const char* name;
  std::vector<std::string> flags;
  std::size_t pages;
};

void PrintTo(const Suite& suite, std::ostream* out) { *out << suite.name; }

const Suite kMixedSizes{"mixed_sizes", {"--size", "a4,letter,a3-landscape", "--pages", "3"}, 3};
const Suite kGeometrySuite{"geometry_suite", {"--geometry", "all", "--size", "a4,letter,a3-landscape"}, 7};

class MeasureAgainst : public ::testing::Test {
 protected:
  void SetUp() override { Write(kMixedSizes); }

  void Write(const Suite& suite) {
    std::vector<std::string> arguments = suite.flags;
    arguments.insert(arguments.end(), {"--output", original_.string()});
    ASSERT_EQ(FramePages(arguments).exitStatus, 0);
  }

  // The JSON of measuring `processed` against the original, with the exit status expected.
  nlohmann::json Against(const fs::path& processed, int exitStatus) {
    const ToolResult run = FramePages({"measure", "--json", "--against", original_.string(), processed.string()});
    EXPECT_EQ(run.exitStatus, exitStatus) << run.standardError << run.standardOutput;
    EXPECT_EQ(run.standardError, "");
    return nlohmann::json::parse(run.standardOutput);
  }

  testsupport::TempFolder folder_;
  const fs::path original_ = folder_.File("original.pdf");
  const fs::path processed_ = folder_.File("processed.pdf");
};

class MeasureSuiteAgainst : public MeasureAgainst, public ::testing::WithParamInterface<Suite> {
 protected:
  void SetUp() override { Write(GetParam()); }
};

// Copies that keep every page where it was: no difference beyond what the
// tool's rounding of numbers can make.
TEST_P(MeasureSuiteAgainst, CopiesThatKeepThePagesMatch) {
  const struct {
    const char* name;
    std::vector<std::string> command;
    double largest;  // mm, scale in hundredths of it
  } tools[] = {
      {"qpdf", {"qpdf", original_.string(), processed_.string()}, 0.0},
      {"qpdf --qdf", {"qpdf", "--qdf", "--object-streams=disable", original_.string(), processed_.string()}, 0.0},
      {"Ghostscript pdfwrite",
       {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite", "-o", processed_.string(),
        original_.string()},
       0.01},
  };
  for (const auto& tool : tools) {
    SCOPED_TRACE(tool.name);
    MustRun(tool.command);
    const nlohmann::json doc = Against(processed_, 0);
    EXPECT_EQ(doc["against"], original_.string());
    EXPECT_TRUE(doc["matches"].get<bool>());
    ASSERT_EQ(doc["pages"].size(), GetParam().pages) << doc.dump(1);
    for (std::size_t i = 0; i < GetParam().pages; ++i) {
      const nlohmann::json& page = doc["pages"][i];
      const std::array<double, 2> size = kSizes[i % kSizes.size()];
      SCOPED_TRACE(page.dump());
      EXPECT_EQ(page["page"], i + 1);
      EXPECT_EQ(page["sheet"], i + 1);
      EXPECT_EQ(page["original_sheet"], i + 1);
      EXPECT_NEAR(page["x"].get<double>(), 0.0, tool.largest);
      EXPECT_NEAR(page["y"].get<double>(), 0.0, tool.largest);
      EXPECT_NEAR(page["scale_x"].get<double>(), 1.0, tool.largest / 100);
      EXPECT_NEAR(page["scale_y"].get<double>(), 1.0, tool.largest / 100);
      EXPECT_NEAR(page["rotation"].get<double>(), 0.0, tool.largest);
      for (const char* side : {"left", "top", "right", "bottom"}) EXPECT_EQ(page["cut"][side], 0.0) << side;
      EXPECT_EQ(page["differences"], nlohmann::json::array());
      EXPECT_NEAR(page["original"]["width"].get<double>(), size[0], 0.001);
      EXPECT_NEAR(page["original"]["height"].get<double>(), size[1], 0.001);
    }
  }
}

// qpdf turns each sheet 90 degrees clockwise (/Rotate adds up): the test page's
// top-left corner lands at the top right of a sheet as wide as the page was high.
TEST_P(MeasureSuiteAgainst, QpdfRotatePlus90IsAQuarterTurnClockwiseOnEveryPage) {
  MustRun({"qpdf", "--rotate=+90", original_.string(), processed_.string()});
  const nlohmann::json doc = Against(processed_, 1);
  EXPECT_FALSE(doc["matches"].get<bool>());
  ASSERT_EQ(doc["pages"].size(), GetParam().pages);
  for (std::size_t i = 0; i < GetParam().pages; ++i) {
    const nlohmann::json& page = doc["pages"][i];
    SCOPED_TRACE(page.dump());
    EXPECT_EQ(page["rotation"], -90.0);
    EXPECT_NEAR(page["x"].get<double>(), kSizes[i % kSizes.size()][1], 0.001);
    EXPECT_NEAR(page["y"].get<double>(), 0.0, 0.001);
    EXPECT_NEAR(page["scale_x"].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR(page["scale_y"].get<double>(), 1.0, 1e-6);
    EXPECT_EQ(page["differences"], nlohmann::json::parse(R"([{"what":"x","by":)" + page["x"].dump() +
                                                         R"(},{"what":"rotation","by":-90.0}])"));
  }
  const ToolResult table = FramePages({"measure", "--against", original_.string(), processed_.string()});
  EXPECT_EQ(table.exitStatus, 1);
  const std::string turned = "rotation -90.000 (90.000 degrees clockwise)";
  std::size_t count = 0;
  for (std::size_t at = table.standardOutput.find(turned); at != std::string::npos;
       at = table.standardOutput.find(turned, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, GetParam().pages) << table.standardOutput;
}

// A page left out, or one the original does not have, cannot be compared: exit 2, naming it.
TEST_F(MeasureAgainst, PagesThatCannotBePairedAreNamedAndExitTwo) {
  const fs::path other = folder_.File("other.pdf");
  ASSERT_EQ(FramePages({"--pages", "4", "--output", other.string()}).exitStatus, 0);
  const fs::path withoutTwo = folder_.File("without-2.pdf");
  MustRun({"qpdf", original_.string(), "--pages", original_.string(), "1,3", "--", withoutTwo.string()});
  const struct {
    fs::path original, processed;
    std::string message;
  } cases[] = {
      {original_, withoutTwo,
       "framepages: '" + withoutTwo.string() + "' does not show page 2 of the original '" + original_.string() + "'\n"},
      {original_, other,
       "framepages: '" + other.string() + "' shows page 4, which the original '" + original_.string() + "' does not\n"},
  };
  for (const auto& c : cases) {
    const ToolResult run = FramePages({"measure", "--against", c.original.string(), c.processed.string()});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError, c.message);
  }
  const nlohmann::json doc = nlohmann::json::parse(
      FramePages({"measure", "--json", "--against", original_.string(), withoutTwo.string()}).standardOutput);
  EXPECT_EQ(doc["missing_pages"], nlohmann::json::parse("[2]"));
  EXPECT_EQ(doc["pages"].size(), 2u);
  EXPECT_FALSE(doc["matches"].get<bool>());
}

// A RIP's raster against the PDF it was given: Ghostscript at 600 dpi, told
// to show the CropBox as a viewer does, keeps every page where it was. Each
// edge is located to half a device pixel, and a sheet made whole pixels high
// moves its top by up to half a pixel more: one pixel (0.042 mm), within the
// default tolerance.
TEST_P(MeasureSuiteAgainst, ARasterIsComparedWithThePdfItWasMadeFrom) {
  constexpr double kPixel = 25.4 / 600;
  const fs::path raster = folder_.File("plate.tif");
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dUseCropBox", "-sDEVICE=tiffgray", "-r600", "-o",
           raster.string(), original_.string()});
  const nlohmann::json doc = Against(raster, 0);
  ASSERT_EQ(doc["pages"].size(), GetParam().pages);
  for (const nlohmann::json& page : doc["pages"]) {
    SCOPED_TRACE(page.dump());
    EXPECT_NEAR(page["x"].get<double>(), 0.0, kPixel);
    EXPECT_NEAR(page["y"].get<double>(), 0.0, kPixel);
    EXPECT_NEAR(std::remainder(page["rotation"].get<double>(), 360.0), 0.0, 0.01);
  }
}

INSTANTIATE_TEST_SUITE_P(Suites, MeasureSuiteAgainst, ::testing::Values(kMixedSizes, kGeometrySuite),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(MeasureAgainst, WhatCannotBeComparedIsRefusedInPlainWords) {
  const fs::path raster = folder_.File("original.png");
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r72", "-o", raster.string(),
           original_.string()});
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--against", raster.string(), original_.string()},
       "framepages: the original '" + raster.string() +
           "' is a raster: --against takes the PDF the processed file was made from\n"},
      {{"--against", original_.string(), original_.string(), "--outer-width", "210", "--offset-x", "10"},
       "framepages: --outer-width and --offset-x cannot be given with --against: --against holds each test "
       "page to the original's, not to nominal values\n"},
      {{"--against", folder_.File("missing.pdf").string(), original_.string()},
       "framepages: cannot measure '" + folder_.File("missing.pdf").string() + "': No such file or directory\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"measure"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ToolResult run = FramePages(arguments);
    EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError, c.message);
  }
}

}  // namespace

namespace {

// Devices that get a geometry case wrong, made with tools we did not write:
// qpdf setting /Rotate back to 0 is a device that ignores it; Ghostscript
// renders the MediaBox unless told -dUseCropBox, so it ignores the CropBox.
TEST_F(MeasureAgainst, AKnownDeviceFaultIsNamed) {
  Write(kGeometrySuite);
  MustRun({"qpdf", "--rotate=0", original_.string(), processed_.string()});
  const nlohmann::json turned = Against(processed_, 1);
  const fs::path render = folder_.File("render.tif");
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffgray", "-r300",
           "-sOutputFile=" + render.string(), original_.string()});
  const nlohmann::json rendered = Against(render, 1);
  const std::vector<std::vector<std::string>> turnedFaults{
      {"/Rotate 90 ignored"}, {"/Rotate 180 ignored"}, {"/Rotate 270 ignored"}, {}, {}, {}, {}};
  const std::vector<std::vector<std::string>> renderedFaults{{}, {}, {}, {}, {"CropBox ignored"}, {}, {}};
  ASSERT_EQ(turned["pages"].size(), 7u);
  ASSERT_EQ(rendered["pages"].size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(turned["pages"][i]["known_faults"].get<std::vector<std::string>>(), turnedFaults[i]) << i + 1;
    EXPECT_EQ(rendered["pages"][i]["known_faults"].get<std::vector<std::string>>(), renderedFaults[i]) << i + 1;
  }
}

}  // namespace
