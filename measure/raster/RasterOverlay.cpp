/*
 * Draws the fitted frames over a gray copy of the sheet and saves it as a PNG. WriteOverlay
 * inverts the darkness, shrinks it if needed, works out the scale from raster pixels to the final
 * picture, and only then draws, so lines and rings keep their thickness whatever the reduction.
 * OverlayPathOf names the picture for each sheet.
 */
#include "RasterOverlay.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <opencv2/imgproc.hpp>

namespace measure {
namespace {

constexpr int kShiftBits = 4;  // OpenCV draws at fixed point: sixteenths of a pixel
constexpr int kCornerRadius = 7;

cv::Point ToPicture(Point rasterPixel, cv::Point2d scale) {
  // Raster coordinates count from the pixels' edges, OpenCV's from their centres.
  const double x = rasterPixel.x * scale.x - 0.5, y = rasterPixel.y * scale.y - 0.5;
  // With a scale of 0.5, raster x = 100 becomes 49.5 in the picture and is passed on as 792
  // sixteenths.
  return {static_cast<int>(std::lround(x * (1 << kShiftBits))), static_cast<int>(std::lround(y * (1 << kShiftBits)))};
}

}  // namespace

void WriteOverlay(const SheetOverview& overview, const std::string& path) {
  // Wraps the overview's rows without copying them. The const_cast is needed by cv::Mat's
  // constructor; the pixels are only read, since the subtraction below writes to a new matrix.
  const cv::Mat darkness(static_cast<int>(overview.height), static_cast<int>(overview.width), CV_8UC1,
                         const_cast<std::uint8_t*>(overview.darkness), overview.rowBytes);
  cv::Mat gray = 255 - darkness;
  const int longest = std::max(gray.cols, gray.rows);
  if (longest > kOverlayLongestSide) {
    const double smaller = static_cast<double>(kOverlayLongestSide) / longest;
    // INTER_AREA averages the pixels it merges, so thin lines fade rather than drop out. A 4000 x
    // 3000 overview becomes 2000 x 1500.
    cv::resize(gray, gray, cv::Size(), smaller, smaller, cv::INTER_AREA);
  }
  // Picture pixels per raster pixel.
  const double reduction = overview.reduction;
  // Taken from the picture's real size, since resize rounds to whole pixels, and kept separate for
  // x and y. An overview 4000 wide with a reduction of 2 stands for 8000 raster pixels; shown 2000
  // wide, its scale is 0.25.
  const cv::Point2d scale(gray.cols / (overview.width * reduction), gray.rows / (overview.height * reduction));
  cv::Mat picture;
  cv::cvtColor(gray, picture, cv::COLOR_GRAY2RGB);
  const cv::Scalar colour(kOverlayColour[0], kOverlayColour[1], kOverlayColour[2]);
  for (const auto& corners : overview.frames) {
    for (std::size_t i = 0; i < corners.size(); ++i) {
      // The modulus joins the last corner back to the first, closing the frame.
      cv::line(picture, ToPicture(corners[i], scale), ToPicture(corners[(i + 1) % corners.size()], scale), colour, 1,
               cv::LINE_8, kShiftBits);
      // The shift applies to the radius as well as the centre, so the radius is given in
      // sixteenths too; the thickness stays in whole pixels.
      cv::circle(picture, ToPicture(corners[i], scale), kCornerRadius << kShiftBits, colour, 2, cv::LINE_8, kShiftBits);
    }
  }
  // The matrix's step goes along as the row distance, and its data is borrowed, so the picture
  // must live until WritePng returns.
  WritePng(
      {static_cast<std::uint32_t>(picture.cols), static_cast<std::uint32_t>(picture.rows), picture.step, picture.data},
      path);
}

std::string OverlayPathOf(const std::string& path, std::size_t sheet) {
  if (sheet <= 1) return path;
  const std::filesystem::path given(path);
  std::filesystem::path numbered = given;
  // The extension brings its own dot and may be empty: sheet 2 of "out" is "out-2", and of
  // "a.b.png" is "a.b-2.png". The folder part is kept.
  numbered.replace_filename(given.stem().string() + "-" + std::to_string(sheet) + given.extension().string());
  return numbered.string();
}

}  // namespace measure
