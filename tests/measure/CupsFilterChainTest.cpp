// cups-filters' real chain: a PPD made with ppdc that declares hardware
// margins, cupsfilter rendering a framepages file to CUPS raster (which covers
// only the imageable area), to PWG raster (the whole page) and to the PDF it
// would send (application/vnd.cups-pdf). Each raster's frames must lie where
// the PDF front finds them in that PDF stage of the same job.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "MeasureFile.h"
#include "MeasureRaster.h"
#include "MustRun.h"
#include "TempFolder.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;

constexpr int kDpi = 300;
constexpr double kPixel = 25.4 / kDpi;
// Half a device pixel: Ghostscript fills a stroke thinner than a pixel into
// whole rows, so a side centred near a row boundary lands half a pixel off
// whatever reads it; and a hundredth of a pixel for which side of the boundary
// its rounding takes.
constexpr double kTolerance = 0.51 * kPixel;

// Margins of 12, 6, 6 and 6 points (left, bottom, right, top): whole pixels at
// 300 dpi, so the CUPS raster is the PWG raster's pixels less its edges.
constexpr const char* kDriver = R"(#include <media.defs>
{
  Manufacturer "Varnholt"
  ModelName "Hardware Margins"
  Attribute NickName "" "Varnholt hardware margins"
  PCFileName "margins.ppd"
  Version 1.0
  DriverType custom
  ColorDevice No
  Filter application/vnd.cups-raster 0 -
  HWMargins 12 6 6 6
  *MediaSize A4
  ColorModel Gray/Grayscale w chunky 0
  *Resolution - 8 0 0 0 300dpi
}
)";

struct Extent {
  double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;  // mm on the sheet
  measure::Point Centre() const { return {(left + right) / 2.0, (top + bottom) / 2.0}; }
};

// A frame's rectangle on the sheet, for finding the same test page in both fronts.
Extent OuterExtent(const measure::TestPage& page) {
  Extent e{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const measure::Point corner : page.corners) {
    e = {std::min(e.left, corner.x), std::min(e.top, corner.y), std::max(e.right, corner.x),
         std::max(e.bottom, corner.y)};
  }
  return e;
}

struct Job {
  std::string name;
  std::vector<std::string> framepagesFlags, options;
  bool framesInsideMargins = true;  // else the CUPS raster cannot show the outer frames whole
};

class CupsFilterChain : public ::testing::TestWithParam<Job> {
 protected:
  // Runs the job to `mime` and answers the file it wrote.
  fs::path Filter(const std::string& mime, const std::string& name) {
    std::vector<std::string> arguments{"/usr/sbin/cupsfilter", "-p", ppd_.string(), "-m", mime, "-o", "PageSize=A4"};
    for (const std::string& option : GetParam().options) {
      arguments.push_back("-o");
      arguments.push_back(option);
    }
    arguments.push_back(pdf_.string());
    const testsupport::ToolResult result = MustRun(arguments);
    const fs::path out = folder_.File(name);
    std::ofstream(out, std::ios::binary) << result.standardOutput;
    return out;
  }

  void SetUp() override {
    const fs::path driver = folder_.File("margins.drv");
    std::ofstream(driver) << kDriver;
    MustRun({"ppdc", "-d", folder_.Path().string(), driver.string()});
    ppd_ = folder_.File("margins.ppd");
    pdf_ = folder_.File("job.pdf");
    std::vector<std::string> arguments{FRAMEPAGES_PATH, "--output", pdf_.string()};
    arguments.insert(arguments.end(), GetParam().framepagesFlags.begin(), GetParam().framepagesFlags.end());
    MustRun(arguments);
  }

  testsupport::TempFolder folder_;
  fs::path ppd_, pdf_;
};

// Each test page the raster shows lies where the PDF stage has one: each
// corner, the test page's top-left first, within `tolerance` mm, turned alike.
// Answers the largest difference.
double CompareFrames(const measure::Measurement& raster, const measure::Measurement& pdf, double tolerance,
                     const std::string& what) {
  double largest = 0.0;
  EXPECT_EQ(raster.pages.size(), pdf.pages.size()) << what;
  for (const measure::TestPage& found : raster.pages) {
    const Extent seen = OuterExtent(found);
    const auto nearest = std::min_element(pdf.pages.begin(), pdf.pages.end(), [&](const auto& a, const auto& b) {
      return measure::Length(OuterExtent(a).Centre() - seen.Centre()) <
             measure::Length(OuterExtent(b).Centre() - seen.Centre());
    });
    if (nearest == pdf.pages.end()) break;
    for (std::size_t i = 0; i < 4; ++i) {
      const measure::Point difference = found.corners[i] - nearest->corners[i];
      EXPECT_NEAR(difference.x, 0.0, tolerance) << what << " sheet " << found.sheet << " corner " << i;
      EXPECT_NEAR(difference.y, 0.0, tolerance) << what << " sheet " << found.sheet << " corner " << i;
      largest = std::max({largest, std::abs(difference.x), std::abs(difference.y)});
    }
    EXPECT_NEAR(std::fmod(found.rotation - nearest->rotation + 540.0, 360.0) - 180.0, 0.0, 0.01) << what;
  }
  return largest;
}

TEST_P(CupsFilterChain, RastersAgreeWithThePdfStage) {
  const measure::Measurement pdf = measure::MeasureFile(Filter("application/vnd.cups-pdf", "stage.pdf").string(), {});
  const auto pwg = measure::MeasureRasterFile(Filter("image/pwg-raster", "page.pwg").string(), {});
  ASSERT_FALSE(pdf.pages.empty());
  ASSERT_EQ(pwg.sheets[0].dpiX, kDpi);
  const double pwgError = CompareFrames(pwg.measurement, pdf, kTolerance, "PWG raster against the PDF stage");
  RecordProperty("pwg_largest_difference_pixels", std::to_string(pwgError / kPixel));
  const auto cups = measure::MeasureRasterFile(Filter("application/vnd.cups-raster", "page.ras").string(), {});
  if (!GetParam().framesInsideMargins) {
    // Only the inner frames are whole: each is found and known for an inner frame, its outer one not printed.
    const auto& notes = cups.measurement.sheets.at(0).notes;
    EXPECT_EQ(
        std::count_if(notes.begin(), notes.end(),
                      [](const std::string& note) { return note.find("is an inner frame") != std::string::npos; }),
        2);
    ASSERT_EQ(cups.measurement.pages.size(), 2u);
    for (const measure::TestPage& page : cups.measurement.pages) EXPECT_FALSE(page.outerPrinted);
    return;
  }

  // The CUPS raster starts 12 points in and 6 down; placed on the sheet it must read as the PWG raster does.
  ASSERT_LT(cups.sheets[0].width, pwg.sheets[0].width);
  ASSERT_TRUE(cups.sheets[0].placedAt.has_value());
  EXPECT_NEAR(cups.sheets[0].placedAt->first, 12 * 25.4 / 72, 1e-9);
  EXPECT_NEAR(cups.sheets[0].placedAt->second, 6 * 25.4 / 72, 1e-9);
  EXPECT_FALSE(pwg.sheets[0].placedAt.has_value());
  CompareFrames(cups.measurement, pwg.measurement, kTolerance, "CUPS raster against PWG raster");
  const double cupsError = CompareFrames(cups.measurement, pdf, kTolerance, "CUPS raster against the PDF stage");
  RecordProperty("cups_largest_difference_pixels", std::to_string(cupsError / kPixel));
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, CupsFilterChain,
    ::testing::Values(Job{"inside_the_margins",
                          {"--outer-width", "180", "--outer-height", "260", "--inner-width", "160", "--inner-height",
                           "240", "--bleed", "3", "--slug", "10"},
                          {}},
                      Job{"fit_to_page", {"--pages", "2"}, {"fit-to-page"}},
                      // Two pages side by side share a side; the outer frames run into the 12 point margin.
                      Job{"two_up", {"--pages", "2"}, {"number-up=2"}, false}),
    [](const ::testing::TestParamInfo<Job>& param) { return param.param.name; });

}  // namespace
