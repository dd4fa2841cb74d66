/*
 * Has framepages make a page and Ghostscript render it to a gray image, and distorts such images
 * the way a ScanLook describes. RenderPage ends in ReadPortableMap, which turns the rendered file
 * into pixels. Scanned derives its warp from ScannedAt, so a test that asks ScannedAt where a
 * point lands gets the same mapping the picture was made with.
 */
#include "ScanPictures.h"

#include <cmath>
#include <fstream>

#include <opencv2/imgproc.hpp>

#include "MustRun.h"
#include "ScanFile.h"
#include "TempFolder.h"

namespace testsupport {
namespace fs = std::filesystem;

cv::Mat ReadPortableMap(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic, line;
  std::getline(in, magic);
  while (in.peek() == '#') std::getline(in, line);
  int width = 0, height = 0, maximum = 1;
  in >> width >> height;
  if (magic != "P4") in >> maximum;
  // Skips the single whitespace byte that ends the header; left in place, it would be read as the
  // first pixel data.
  in.get();
  cv::Mat image(height, width, CV_8UC1);
  if (magic == "P5") {
    in.read(reinterpret_cast<char*>(image.data), static_cast<std::streamsize>(image.total()));
    return in ? image : cv::Mat();
  }
  const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::vector<unsigned char> row(rowBytes);
  for (int y = 0; y < height; ++y) {
    in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(rowBytes));
    for (int x = 0; x < width; ++x) {
      // Bitmap rows are padded to whole bytes with the leftmost pixel in the highest bit: x = 10
      // is bit 5 of byte 1.
      const bool black = (row[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
      image.at<std::uint8_t>(y, x) = black ? 0 : 255;
    }
  }
  return in ? image : cv::Mat();
}

cv::Mat RenderPage(const std::vector<std::string>& flags, const std::string& device, int dpi,
                   const std::vector<std::string>& extra) {
  TempFolder folder;
  const fs::path pdf = folder.File("page.pdf"), out = folder.File("page.pnm");
  std::vector<std::string> arguments{FRAMEPAGES_PATH, "--output", pdf.string()};
  arguments.insert(arguments.end(), flags.begin(), flags.end());
  MustRun(arguments);
  std::vector<std::string> gs{"gs",
                              "-q",
                              "-dNOPAUSE",
                              "-dBATCH",
                              "-dSAFER",
                              "-sDEVICE=" + device,
                              "-r" + std::to_string(dpi),
                              "-sOutputFile=" + out.string()};
  gs.insert(gs.end(), extra.begin(), extra.end());
  gs.push_back(pdf.string());
  MustRun(gs);
  return ReadPortableMap(out);
}

std::vector<std::uint8_t> Jpeg(const cv::Mat& gray, int quality, double dpi) {
  return truth::JpegBytes(gray, static_cast<int>(dpi), quality);
}

// Turns first, then scales, and adds the shift last, so the shift is in unscaled scan pixels. With
// y pointing down, 90 degrees takes (1, 0) to (0, -1), which is upwards.
cv::Point2d ScannedAt(const ScanLook& look, cv::Point2d point) {
  const double radians = look.degrees * 3.141592653589793 / 180.0, c = std::cos(radians), s = std::sin(radians);
  return {look.scaleX * (c * point.x + s * point.y) + look.shift.x,
          look.scaleY * (-s * point.x + c * point.y) + look.shift.y};
}

cv::Mat Scanned(const cv::Mat& sheet, const ScanLook& look) {
  // OpenCV counts pixel centres from 0, we count pixel edges: half a pixel apart.
  const auto opencv = [&](double x, double y) { return ScannedAt(look, {x + 0.5, y + 0.5}) - cv::Point2d(0.5, 0.5); };
  const cv::Point2d origin = opencv(0, 0), alongX = opencv(1, 0) - origin, alongY = opencv(0, 1) - origin;
  // The images of the two unit steps form the matrix columns and the image of the origin its
  // translation, which fixes an affine map completely.
  const cv::Matx23d matrix(alongX.x, alongY.x, origin.x, alongX.y, alongY.y, origin.y);
  cv::Mat scanned;
  cv::warpAffine(sheet, scanned, matrix, look.canvas, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                 cv::Scalar(look.background));
  if (look.blur > 0.0) cv::GaussianBlur(scanned, scanned, cv::Size(0, 0), look.blur);
  if (look.noise > 0.0) {
    // Signed 16 bits leave room for negative noise and for sums past 255; the conversion back to 8
    // bits saturates, so 250 + 9 becomes 255. Noise comes after the blur, which would otherwise
    // smooth it away.
    cv::Mat noise(scanned.size(), CV_16SC1);
    // Restarting the generator from the seed makes the same look give the same noise, whatever
    // drew random numbers before.
    cv::theRNG().state = look.seed;
    cv::randn(noise, 0, look.noise);
    scanned.convertTo(scanned, CV_16SC1);
    cv::add(scanned, noise, scanned);
    scanned.convertTo(scanned, CV_8UC1);
  }
  return scanned;
}

}  // namespace testsupport
