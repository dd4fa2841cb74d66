// Each figure's stated uncertainty against its true error, on Ghostscript's
// renders (bilevel and anti-aliased) of a page whose geometry the PDF fixes:
// the error never exceeds the uncertainty, and the uncertainty stays under two
// device pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MeasureRaster.h"
#include "MustRun.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
// Turns the render's resolution into millimetres a pixel, the unit of every figure here but the
// rotation.
constexpr double kMmPerInch = 25.4;

// One way of rendering the page. antialiased adds Ghostscript's alpha options and is set only for
// the grey device, since tiffg4 holds one bit a pixel.
struct UncertainRender {
  std::string device;
  int dpi = 300;
  bool antialiased = false;
};

// Gives names such as tiffgray_300_aa. GoogleTest accepts only letters, digits and underscores
// here and needs each name to be unique, so device and resolution both go in.
std::string NameOf(const ::testing::TestParamInfo<UncertainRender>& info) {
  return info.param.device + "_" + std::to_string(info.param.dpi) + (info.param.antialiased ? "_aa" : "");
}

class StatedUncertainty : public ::testing::TestWithParam<UncertainRender> {};

TEST_P(StatedUncertainty, CoversTheTrueError) {
  const UncertainRender render = GetParam();
  testsupport::TempFolder folder;
  // The sheet comes to 248 + 2 x 3 = 254 mm by 324.2 + 2 x 3 = 330.2 mm, a whole number of pixels
  // at both resolutions: 3000 x 3900 at 300 dpi.
  const fs::path pdf = folder.File("page.pdf"), tiff = folder.File("page.tif");
  // 10 x 13 inches: the outer frame 248 x 324.2 mm from (3, 3) mm, the inner 210 x 297 mm 10 mm in.
  testsupport::MustRun(
      {FRAMEPAGES_PATH, "--output", pdf.string(), "--outer-width", "248", "--outer-height", "324.2", "--bleed", "3"});
  std::vector<std::string> gs{"gs",
                              "-q",
                              "-dNOPAUSE",
                              "-dBATCH",
                              "-dSAFER",
                              "-sDEVICE=" + render.device,
                              "-r" + std::to_string(render.dpi),
                              "-sOutputFile=" + tiff.string()};
  // These go in before the PDF's name, because Ghostscript handles its arguments in order and an
  // option after the file would come too late for it.
  if (render.antialiased) gs.insert(gs.end(), {"-dGraphicsAlphaBits=4", "-dTextAlphaBits=4"});
  gs.push_back(pdf.string());
  testsupport::MustRun(gs);
  const auto result = measure::MeasureRasterFile(tiff.string(), {});
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  // The inner frame is dereferenced for four of the figures below, so the test has to end here
  // without one.
  ASSERT_TRUE(page.inner.has_value());
  const measure::FigureUncertainty& u = page.uncertainty;
  struct Figure {
    const char* name;
    double measured, truth, uncertainty;
  };
  // Brings the angle to the range around zero: a page read as 359.9 degrees is off by 0.1, not by
  // 359.9.
  const double rotation = page.rotation > 180.0 ? page.rotation - 360.0 : page.rotation;
  // The truths follow from the arguments given to framepages: the 3 mm bleed puts the outer corner
  // at (3, 3), and the inner offsets are measured from the outer frame, not from the sheet.
  const std::vector<Figure> figures{{"x", page.corners[0].x, 3.0, u.x},
                                    {"y", page.corners[0].y, 3.0, u.y},
                                    {"width", page.width, 248.0, u.width},
                                    {"height", page.height, 324.2, u.height},
                                    {"inner x", page.inner->offsetX, 10.0, u.innerX},
                                    {"inner y", page.inner->offsetY, 10.0, u.innerY},
                                    {"inner width", page.inner->width, 210.0, u.innerWidth},
                                    {"inner height", page.inner->height, 297.0, u.innerHeight},
                                    {"rotation", rotation, 0.0, u.rotation}};
  // 0.169 mm at 300 dpi and 0.085 mm at 600, so the bound tightens with the resolution.
  const double twoPixels = 2.0 * kMmPerInch / render.dpi;
  for (const Figure& figure : figures) {
    const double error = std::abs(figure.measured - figure.truth);
    // Printed for passing figures too, so the log shows how much room each one has.
    std::printf("%-22s %-12s error %.5f uncertainty %.5f\n", NameOf({render, 0}).c_str(), figure.name, error,
                figure.uncertainty);
    EXPECT_LE(error, figure.uncertainty) << figure.name;
    // A figure read from pixels is never exact. Zero would claim that it is, and would pass the
    // check above whenever the error happened to be zero.
    EXPECT_GT(figure.uncertainty, 0.0) << figure.name;
    // The rotation is an angle, so a bound in millimetres says nothing about it.
    if (std::string(figure.name) != "rotation") {
      EXPECT_LT(figure.uncertainty, twoPixels) << figure.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Renders, StatedUncertainty,
                         ::testing::Values(UncertainRender{"tiffg4", 300}, UncertainRender{"tiffg4", 600},
                                           UncertainRender{"tiffgray", 300, true},
                                           UncertainRender{"tiffgray", 600, true}),
                         NameOf);

}  // namespace
