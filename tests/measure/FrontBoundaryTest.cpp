// The raster front's boundary: whatever OpenCV, zxing-cpp or the standard
// library throws while a sheet is measured comes out as one UnreadableFile
// line, never as an abort. Each kind is planted in the progress callback,
// which runs between the decoder's rows, as the front's own code does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "MeasureRaster.h"
#include "MustRun.h"
#include "TempFolder.h"

namespace {

struct Planted {
  std::string kind;
  std::function<void()> raise;
  std::string line;  // what the refusal must say
};

TEST(FrontBoundary, EveryLibraryExceptionBecomesOneLine) {
  testsupport::TempFolder folder;
  testsupport::MustRun(
      {FRAMEPAGES_PATH, "--output", folder.File("page.pdf").string(), "--outer-width", "60", "--outer-height", "40"});
  testsupport::MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r150",
                        "-sOutputFile=" + folder.File("page.png").string(), folder.File("page.pdf").string()});
  const std::vector<Planted> planted{
      {"OpenCV", [] { CV_Error(cv::Error::StsNoMem, "Failed to allocate 2500000000 bytes\nsecond line"); },
       "OpenCV failed in "},
      {"out of memory", [] { throw std::bad_alloc(); }, "memory ran out while measuring it"},
      {"zxing-cpp's kind", [] { throw std::invalid_argument("Invalid size: width and height must be positive"); },
       "measuring it failed: Invalid size: width and height must be positive"},
      {"a container's length", [] { std::vector<int>().at(1); }, "measuring it failed: "},
  };
  for (const Planted& plant : planted) {
    measure::RasterOptions options;
    options.progress = [&plant](const measure::RasterProgress&) { plant.raise(); };
    try {
      measure::MeasureRasterFile(folder.File("page.png").string(), options);
      ADD_FAILURE() << plant.kind << ": measured without complaint";
    } catch (const measure::UnreadableFile& refusal) {
      const std::string message = refusal.what();
      EXPECT_NE(message.find(plant.line), std::string::npos) << plant.kind << ": " << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << plant.kind << ": " << message;
    }
  }
}

}  // namespace
