// Renders made scans: Ghostscript's renders of test pages, turned, scaled
// differently along x and y (a scanner's drive), laid on white or on a dark
// lid, blurred, given noise and saved as JPEG, all with OpenCV's imgproc and
// libjpeg. The truth is the matrix used. Measured in the raster's own terms,
// the frames land where the matrix put them; measured as scans, they are
// counted from the paper's corner, where the PDF put them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "ExternalTools.h"
#include "MeasureRaster.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDpi = 300.0;
constexpr double kPi = 3.141592653589793;
constexpr double kMmPerInch = 25.4;
constexpr double kPixelsPerMm = kDpi / kMmPerInch;

void MustRun(const std::vector<std::string>& arguments) {
  const testsupport::ToolResult result = testsupport::RunProgram(arguments);
  ASSERT_EQ(result.exitStatus, 0) << arguments[0] << ": " << result.standardError;
}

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

std::vector<std::uint8_t> Jpeg(const cv::Mat& gray, int quality, double dpi) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(gray.cols);
  info.image_height = static_cast<JDIMENSION>(gray.rows);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.density_unit = 1;  // dots per inch, in the JFIF header
  info.X_density = info.Y_density = static_cast<UINT16>(dpi);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < gray.rows; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(gray.ptr<std::uint8_t>(y));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

// Ghostscript's 8-bit render of framepages' page made with these flags, made
// once for all the cases that scan it.
const cv::Mat& Render(const std::vector<std::string>& flags, int dpi) {
  static std::map<std::pair<std::vector<std::string>, int>, cv::Mat> renders;
  cv::Mat& render = renders[{flags, dpi}];
  if (!render.empty()) return render;
  testsupport::TempFolder folder;
  const fs::path pdf = folder.File("page.pdf"), pgm = folder.File("page.pgm");
  std::vector<std::string> arguments{FRAMEPAGES_PATH, "--output", pdf.string()};
  arguments.insert(arguments.end(), flags.begin(), flags.end());
  MustRun(arguments);
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pgmraw", "-r" + std::to_string(dpi),
           "-sOutputFile=" + pgm.string(), pdf.string()});
  render = ReadPgm(pgm);
  return render;
}

struct Scan {
  double degrees = 0.0;  // counter-clockwise as seen
  double scaleX = 1.0, scaleY = 1.0;
  double shiftX = 0.0, shiftY = 0.0;  // pixels
  int background = 255;               // beyond the render: white, or a scanner's dark lid
};

// Where a point of the render (pixels, 0 at its top-left edge, y down) lands on the scan.
cv::Point2d Mapped(const Scan& scan, double x, double y) {
  const double radians = scan.degrees * kPi / 180.0, c = std::cos(radians), s = std::sin(radians);
  return {scan.scaleX * (c * x + s * y) + scan.shiftX, scan.scaleY * (-s * x + c * y) + scan.shiftY};
}

class SyntheticScan : public ::testing::TestWithParam<Scan> {};

// The render as scanned: warped by the scan's matrix onto a canvas of the
// background, blurred, given noise and saved as JPEG at the render's resolution.
std::vector<std::uint8_t> Scanned(const cv::Mat& render, const Scan& scan, cv::Size canvas, double dpi) {
  // OpenCV counts pixel centres from 0, we count pixel edges: half a pixel apart.
  const auto opencv = [&](double x, double y) { return Mapped(scan, x + 0.5, y + 0.5) - cv::Point2d(0.5, 0.5); };
  const cv::Point2d origin = opencv(0, 0), alongX = opencv(1, 0) - origin, alongY = opencv(0, 1) - origin;
  const cv::Matx23d matrix(alongX.x, alongY.x, origin.x, alongX.y, alongY.y, origin.y);
  cv::Mat scanned;
  cv::warpAffine(render, scanned, matrix, canvas, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(scan.background));
  cv::GaussianBlur(scanned, scanned, cv::Size(0, 0), 0.8 * dpi / kDpi);
  cv::Mat noise(scanned.size(), CV_16SC1);
  cv::theRNG().state = 20261215;
  cv::randn(noise, 0, 3);
  scanned.convertTo(scanned, CV_16SC1);
  cv::add(scanned, noise, scanned);
  scanned.convertTo(scanned, CV_8UC1);
  return Jpeg(scanned, 90, dpi);
}

TEST_P(SyntheticScan, FramesFoundWhereTheMatrixPutThem) {
  const Scan scan = GetParam();
  const cv::Mat& render = Render({"--outer-width", "248", "--outer-height", "324.2", "--bleed", "3"}, 300);
  ASSERT_FALSE(render.empty());
  // Measured in the raster's own terms; a render on white is never taken for a scan.
  measure::RasterOptions options;
  if (scan.background != 255) options.scan = measure::ScanMode::NotScan;
  const auto bytes = Scanned(render, scan, cv::Size(render.cols + 300, render.rows + 300), kDpi);
  const auto result = measure::MeasureRasterBytes(measure::MemoryBytes(bytes), options);
  ASSERT_EQ(result.sheets.size(), 1u);
  EXPECT_FALSE(result.sheets[0].paper.has_value());
  ASSERT_EQ(result.measurement.pages.size(), 1u);
  const measure::TestPage& page = result.measurement.pages[0];
  // The outer frame: 248 x 324.2 mm from (3, 3) mm, top-left corner first.
  const std::array<cv::Point2d, 4> truth{
      Mapped(scan, 3 * kPixelsPerMm, 3 * kPixelsPerMm), Mapped(scan, 251 * kPixelsPerMm, 3 * kPixelsPerMm),
      Mapped(scan, 251 * kPixelsPerMm, 327.2 * kPixelsPerMm), Mapped(scan, 3 * kPixelsPerMm, 327.2 * kPixelsPerMm)};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(page.corners[i].x, truth[i].x / kPixelsPerMm, 0.5 / kPixelsPerMm) << "corner " << i;
    EXPECT_NEAR(page.corners[i].y, truth[i].y / kPixelsPerMm, 0.5 / kPixelsPerMm) << "corner " << i;
  }
  const cv::Point2d top = truth[1] - truth[0];
  const double expectedRotation = std::atan2(-top.y, top.x) * 180.0 / kPi;
  EXPECT_NEAR(std::fmod(page.rotation - expectedRotation + 540.0, 360.0) - 180.0, 0.0, 0.01);
  EXPECT_NEAR(page.width / (cv::norm(top) / kPixelsPerMm), 1.0, 0.0005);
  ASSERT_TRUE(page.inner.has_value());
  EXPECT_LT(result.fits[0].outer.residualMicrons, 0.5 / kPixelsPerMm * 1000.0);
}

INSTANTIATE_TEST_SUITE_P(Scans, SyntheticScan,
                         ::testing::Values(Scan{0.3, 0.98, 1.003, 60.0, 120.0, 30},
                                           Scan{1.7, 1.0, 1.0, 80.0, 130.0, 255},
                                           Scan{-0.8, 1.002, 0.995, 90.0, 40.0, 60}));

}  // namespace
