// Pages as a CUPS queue prints them: an A4 page at 100 % on a printer whose
// PPD (made with ppdc) declares 4.2 mm hardware margins on every side, so the
// CUPS raster, which covers only the imageable area, has lost the outer
// frame; and n-up sheets, whose pages must be read in reading order. The
// truth is the job's own PDF stage (application/vnd.cups-pdf) read by the
// PDF front, which knows each page's number from its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "MeasureFile.h"
#include "MeasureRaster.h"
#include "MustRun.h"
#include "TempFolder.h"
#include "Verdict.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;

// 11.905 points is 4.2 mm.
constexpr const char* kDriver = R"(#include <media.defs>
{
  Manufacturer "Varnholt"
  ModelName "Wide Margins"
  Attribute NickName "" "Varnholt 4.2 mm margins"
  PCFileName "wide.ppd"
  Version 1.0
  DriverType custom
  ColorDevice No
  Filter application/vnd.cups-raster 0 -
  HWMargins 11.905 11.905 11.905 11.905
  *MediaSize A4
  ColorModel Gray/Grayscale w chunky 0
  *Resolution - 8 0 0 0 300dpi
}
)";

constexpr double kMargin = 11.905 * 25.4 / 72.0;

class CupsQueue {
 public:
  CupsQueue() {
    const fs::path driver = folder_.File("wide.drv");
    std::ofstream(driver) << kDriver;
    // ppdc reads the margins' decimals by the locale: under de_DE "11.905" would make no margin at all.
    MustRun({"env", "LC_ALL=C", "ppdc", "-d", folder_.Path().string(), driver.string()});
  }

  fs::path Write(const std::vector<std::string>& flags, const std::string& name) const {
    const fs::path pdf = folder_.File(name + ".pdf");
    std::vector<std::string> arguments{FRAMEPAGES_PATH, "--output", pdf.string()};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    MustRun(arguments);
    return pdf;
  }

  fs::path Filter(const fs::path& pdf, const std::string& mime, const std::vector<std::string>& options,
                  const std::string& name) const {
    std::vector<std::string> arguments{
        "/usr/sbin/cupsfilter", "-p", folder_.File("wide.ppd").string(), "-m", mime, "-o", "PageSize=A4"};
    for (const std::string& option : options) {
      arguments.push_back("-o");
      arguments.push_back(option);
    }
    arguments.push_back(pdf.string());
    const testsupport::ToolResult result = MustRun(arguments);
    const fs::path out = folder_.File(name);
    std::ofstream(out, std::ios::binary) << result.standardOutput;
    return out;
  }

  const testsupport::TempFolder& Folder() const { return folder_; }

 private:
  testsupport::TempFolder folder_;
};

// The report with its wrapped lines joined again.
std::string Unwrapped(const std::string& text) {
  std::string joined;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n';
    if (space && !joined.empty() && joined.back() == ' ') continue;
    joined += space ? ' ' : c;
  }
  return joined;
}

const std::vector<std::string> kNominalFlags{"--outer-width",  "210", "--outer-height", "297", "--inner-width", "190",
                                             "--inner-height", "277", "--offset-x",     "10",  "--offset-y",    "10"};

TEST(HardwareMargins, WithoutNominalValuesTheOuterFrameIsNotPrintedAndNotJudged) {
  const CupsQueue queue;
  const fs::path raster = queue.Filter(queue.Write({"--size", "a4"}, "a4"), "application/vnd.cups-raster",
                                       {"print-scaling=none"}, "a4.ras");
  const measure::RasterMeasurement result = measure::MeasureRasterFile(raster.string(), {});
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  EXPECT_FALSE(page.outerPrinted);
  EXPECT_FALSE(page.outerPlaced);
  // The inner frame's own figures, on the sheet.
  EXPECT_NEAR(page.corners[0].x, 10.0, 0.1);
  EXPECT_NEAR(page.corners[0].y, 10.0, 0.1);
  EXPECT_NEAR(page.width, 190.0, 0.1);
  EXPECT_NEAR(page.height, 277.0, 0.1);
  EXPECT_EQ(measure::FileVerdict(result.measurement, {}), measure::VerdictState::NotJudged);

  const testsupport::ToolResult run = testsupport::RunProgram({FRAMEPAGES_PATH, "measure", raster.string()});
  EXPECT_EQ(run.exitStatus, 2) << run.standardError;
  EXPECT_NE(run.standardOutput.find("outer frame not printed"), std::string::npos) << run.standardOutput;
}

TEST(HardwareMargins, WithNominalValuesThePageIsPlacedFromItsInnerFrameAndEachLostSideIsNamed) {
  const CupsQueue queue;
  const fs::path raster = queue.Filter(queue.Write({"--size", "a4"}, "a4"), "application/vnd.cups-raster",
                                       {"print-scaling=none"}, "a4.ras");
  measure::RasterOptions options;
  options.nominal = {210.0, 297.0, 190.0, 277.0, 10.0, 10.0};
  const measure::RasterMeasurement result = measure::MeasureRasterFile(raster.string(), options);
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  EXPECT_FALSE(page.outerPrinted);
  EXPECT_TRUE(page.outerPlaced);
  ASSERT_TRUE(page.inner.has_value());
  EXPECT_NEAR(page.corners[0].x + page.inner->offsetX, 10.0, 0.1);
  EXPECT_NEAR(page.corners[0].y + page.inner->offsetY, 10.0, 0.1);
  EXPECT_NEAR(page.width / 210.0, 1.0, 0.0005);
  EXPECT_NEAR(page.height / 297.0, 1.0, 0.0005);
  ASSERT_TRUE(page.outerLost.has_value());
  for (const double lost : {page.outerLost->left, page.outerLost->top, page.outerLost->right, page.outerLost->bottom}) {
    EXPECT_NEAR(lost, kMargin, 0.1);
  }
  // The raster covers the imageable area only: what lies beyond its edge is the loss itself.
  ASSERT_TRUE(page.outerLostAtMost.has_value());
  EXPECT_NEAR(page.outerLostAtMost->left, page.outerLost->left, 1e-9);

  std::vector<std::string> arguments{FRAMEPAGES_PATH, "measure", raster.string()};
  arguments.insert(arguments.end(), kNominalFlags.begin(), kNominalFlags.end());
  const testsupport::ToolResult run = testsupport::RunProgram(arguments);
  EXPECT_EQ(run.exitStatus, 1) << run.standardError;
  const std::string report = Unwrapped(run.standardOutput);
  for (const char* side : {"left", "top", "right", "bottom"}) {
    EXPECT_NE(report.find(std::string(" mm of the ") + side + " edge"), std::string::npos) << side << "\n" << report;
  }
  EXPECT_NE(report.find("outer frame not printed: 4.2"), std::string::npos) << report;
}

// ---- n-up sheets read in reading order ----

struct NupCase {
  std::string name;
  int numberUp = 2;
  bool code = false;
};

class NupReadingOrder : public ::testing::TestWithParam<NupCase> {};

measure::Point CentreOf(const measure::TestPage& page) {
  measure::Point centre{};
  for (const measure::Point corner : page.corners) centre = centre + 0.25 * corner;
  return centre;
}

TEST_P(NupReadingOrder, PagesComeInTheOrderTheyAreRead) {
  const NupCase& test = GetParam();
  const CupsQueue queue;
  std::vector<std::string> flags{"--size", "a4", "--pages", "4"};
  if (test.code) flags.insert(flags.end(), {"--marks", "code"});
  const fs::path stage = queue.Filter(queue.Write(flags, "job"), "application/vnd.cups-pdf",
                                      {"number-up=" + std::to_string(test.numberUp)}, "stage.pdf");
  const measure::Measurement truth = measure::MeasureFile(stage.string(), {});
  ASSERT_EQ(truth.pages.size(), 4u);
  // The sheets as a printer's raster shows them; 600 dpi keeps the shrunk pages' codes readable.
  const fs::path raster = queue.Folder().File("sheets.png");
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r600", "-dFirstPage=1", "-dLastPage=1",
           "-sOutputFile=" + raster.string(), stage.string()});
  const measure::RasterMeasurement result = measure::MeasureRasterFile(raster.string(), {});
  const std::size_t onSheet = static_cast<std::size_t>(test.numberUp);
  ASSERT_EQ(result.measurement.pages.size(), onSheet);
  for (std::size_t i = 0; i < onSheet; ++i) {
    const measure::TestPage& found = result.measurement.pages[i];
    const auto same = std::min_element(truth.pages.begin(), truth.pages.end(), [&](const auto& a, const auto& b) {
      return a.sheet == 1 && (b.sheet != 1 || measure::Length(CentreOf(a) - CentreOf(found)) <
                                                  measure::Length(CentreOf(b) - CentreOf(found)));
    });
    ASSERT_LT(measure::Length(CentreOf(*same) - CentreOf(found)), 5.0) << "page " << i + 1 << " lies on no page";
    // The sheet's pages are the file's first ones, in reading order: the i-th found is page i + 1, whether
    // numbered in the order found or by its code.
    EXPECT_EQ(same->page, static_cast<long long>(i) + 1) << "found " << i + 1;
    EXPECT_EQ(found.page, same->page) << "found " << i + 1;
    EXPECT_EQ(found.pageCount.has_value(), test.code);
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, NupReadingOrder,
                         ::testing::Values(NupCase{"two_up", 2, false}, NupCase{"two_up_code", 2, true},
                                           NupCase{"four_up", 4, false}, NupCase{"four_up_code", 4, true}),
                         [](const ::testing::TestParamInfo<NupCase>& param) { return param.param.name; });

}  // namespace
