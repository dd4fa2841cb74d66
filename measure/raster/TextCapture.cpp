/*
 * Keeps reduced copies of the pixels around given text regions and turns each one upright on
 * request. Regions are added first, then Allocate makes their buffers, AddRow averages decoded
 * rows into them, and Upright resamples a finished copy. Rows have to arrive from top to bottom
 * without gaps, because each box holds running sums for a single reduced row at a time.
 */
#include "TextCapture.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace measure {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kKeptDpi = 600.0;  // letters 5 mm tall are some 120 pixels there: plenty to read

// Rounds to the nearest whole factor and never goes below 1, so coarse rasters are kept as they
// are: 1200 dpi gives 2, 800 gives 1 and 200 gives 1.
int ReductionFor(double dpi) { return std::max(1, static_cast<int>(std::lround(dpi / kKeptDpi))); }

std::uint32_t Clamped(double value, std::uint32_t limit) {
  // NaN would pass through std::clamp, and converting it to an integer is undefined.
  if (!std::isfinite(value)) return 0;
  return static_cast<std::uint32_t>(std::clamp(value, 0.0, static_cast<double>(limit)));
}

}  // namespace

TextCapture::TextCapture(std::uint32_t width, std::uint32_t height, double dpiX, double dpiY)
    : width_(width), height_(height), dpiX_(dpiX), dpiY_(dpiY), factor_(ReductionFor(std::max(dpiX, dpiY))) {}

std::size_t TextCapture::Add(const TextRegion& region) {
  double left = region.centre.x, right = left, top = region.centre.y, bottom = top;
  for (const double a : {-1.0, 1.0}) {
    for (const double d : {-1.0, 1.0}) {
      const Point corner =
          region.centre + (a * region.halfLength) * region.along + (d * region.halfHeight) * region.down;
      left = std::min(left, corner.x), right = std::max(right, corner.x);
      top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
    }
  }
  Box box;
  box.region = region;
  box.left = Clamped(std::floor(left), width_);
  // Holding right at or beyond left, and bottom at or beyond top, keeps the unsigned differences
  // from wrapping; a region wholly off the raster becomes an empty box.
  box.right = std::max(box.left, Clamped(std::ceil(right), width_));
  box.top = Clamped(std::floor(top), height_);
  box.bottom = std::max(box.top, Clamped(std::ceil(bottom), height_));
  boxes_.push_back(std::move(box));
  return boxes_.size() - 1;
}

std::size_t TextCapture::Pixels() const {
  const auto f = static_cast<std::size_t>(factor_);
  std::size_t pixels = 0;
  // An upper bound on what Allocate makes: for 9 pixels at a factor of 3 it counts 4 columns where
  // 3 are allocated.
  for (const Box& box : boxes_) pixels += ((box.right - box.left) / f + 1) * ((box.bottom - box.top) / f + 1);
  return pixels;
}

void TextCapture::Allocate() {
  const auto f = static_cast<std::uint32_t>(factor_);
  for (Box& box : boxes_) {
    // Rounded up so that a partial cell at the end gets its own column: 10 pixels at a factor of 3
    // need 4.
    const auto columns = static_cast<int>((box.right - box.left + f - 1) / f);
    const auto rows = static_cast<int>((box.bottom - box.top + f - 1) / f);
    box.reduced = cv::Mat(rows, columns, CV_8UC1, cv::Scalar(0));
    box.sums.assign(static_cast<std::size_t>(columns), 0);
  }
}

void TextCapture::AddRow(std::uint32_t row, const std::uint8_t* darkness) {
  const auto f = static_cast<std::uint32_t>(factor_);
  for (Box& box : boxes_) {
    if (row < box.top || row >= box.bottom || box.reduced.empty()) continue;
    for (std::uint32_t x = box.left; x < box.right; ++x) box.sums[(x - box.left) / f] += darkness[x];
    // A reduced row is finished after f rows or at the box's last row. With top 5, bottom 8 and a
    // factor of 2, rows 5 and 6 are flushed at 6, and row 7 alone.
    if ((row - box.top + 1) % f == 0 || row + 1 == box.bottom) FlushRow(box, row);
  }
}

void TextCapture::FlushRow(Box& box, std::uint32_t row) const {
  const auto f = static_cast<std::uint32_t>(factor_);
  const std::uint32_t reducedRow = (row - box.top) / f;
  const std::uint32_t rows = (row - box.top) % f + 1;
  auto* out = box.reduced.ptr<std::uint8_t>(static_cast<int>(reducedRow));
  for (std::size_t i = 0; i < box.sums.size(); ++i) {
    // The last cell may cover fewer columns, and the last row fewer rows; dividing by the real
    // count keeps the edges from turning paler.
    const std::uint32_t columns = std::min(f, box.right - box.left - static_cast<std::uint32_t>(i) * f);
    out[i] = static_cast<std::uint8_t>(box.sums[i] / (columns * rows));
    box.sums[i] = 0;
  }
}

UprightText TextCapture::Upright(std::size_t index) const {
  const Box& box = boxes_.at(index);
  const TextRegion& r = box.region;
  const double f = factor_;
  // Square pixels at the finer of the two resolutions kept.
  const double mmPerPixel = f * kMmPerInch / std::max(dpiX_, dpiY_);
  const int columns = std::max(1, static_cast<int>(std::ceil(2.0 * r.halfLength / mmPerPixel)));
  const int rows = std::max(1, static_cast<int>(std::ceil(2.0 * r.halfHeight / mmPerPixel)));
  UprightText upright{cv::Mat(rows, columns, CV_8UC1, cv::Scalar(0)), mmPerPixel};
  if (box.reduced.empty()) return upright;
  // Upright pixel (c, r) -> the raster's continuous position -> the kept copy's pixel index.
  const Point origin{static_cast<double>(box.left), static_cast<double>(box.top)};
  // The centre of the first upright pixel, half a pixel in from the region's corner and relative
  // to the box.
  const Point start =
      r.centre + (0.5 * mmPerPixel - r.halfLength) * r.along + (0.5 * mmPerPixel - r.halfHeight) * r.down - origin;
  // The -0.5 is needed because OpenCV puts a pixel's centre at its whole index, while raster
  // positions put it half a pixel further on.
  const cv::Matx23d toKept(mmPerPixel * r.along.x / f, mmPerPixel * r.down.x / f, start.x / f - 0.5,
                           mmPerPixel * r.along.y / f, mmPerPixel * r.down.y / f, start.y / f - 0.5);
  // The matrix already leads from upright to kept pixels, which WARP_INVERSE_MAP declares; without
  // the flag OpenCV would invert it. Whatever falls outside the kept box reads as 0, which is
  // paper.
  cv::warpAffine(box.reduced, upright.darkness, cv::Mat(toKept), upright.darkness.size(),
                 cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
  return upright;
}

}  // namespace measure
