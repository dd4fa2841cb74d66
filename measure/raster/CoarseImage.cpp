/*
 * Averages darkness into blocks as rows arrive: AddRow adds to one running sum per block column,
 * and FlushRow turns the sums into an image row and clears them for the next block. Rows must
 * therefore come in order from 0, once each.
 */
#include "CoarseImage.h"

#include <algorithm>

namespace measure {

CoarseImage::CoarseImage(std::uint32_t width, std::uint32_t height, int factor)
    : width_(width),
      height_(height),
      factor_(factor),
      image_(static_cast<int>((height + static_cast<std::uint32_t>(factor) - 1) / static_cast<std::uint32_t>(factor)),
             static_cast<int>((width + static_cast<std::uint32_t>(factor) - 1) / static_cast<std::uint32_t>(factor)),
             CV_8UC1, cv::Scalar(0)),
      sums_(static_cast<std::size_t>(image_.cols), 0) {}

void CoarseImage::AddRow(std::uint32_t row, const std::uint8_t* darkness) {
  const auto f = static_cast<std::uint32_t>(factor_);
  for (std::uint32_t start = 0, block = 0; start < width_; start += f, ++block) {
    const std::uint32_t end = std::min(width_, start + f);
    std::uint32_t sum = 0;
    for (std::uint32_t x = start; x < end; ++x) sum += darkness[x];
    sums_[block] += sum;
  }
  // The last block may have fewer rows: at height 10 and factor 4, row 9 flushes coarse row 2 with
  // 2 rows.
  if ((row + 1) % f == 0 || row + 1 == height_) FlushRow(row / f, row % f + 1);
}

void CoarseImage::FlushRow(std::uint32_t coarseRow, std::uint32_t rows) {
  auto* out = image_.ptr<std::uint8_t>(static_cast<int>(coarseRow));
  const auto f = static_cast<std::uint32_t>(factor_);
  for (std::size_t block = 0; block < sums_.size(); ++block) {
    // The last column is narrower too, and dividing by its real pixel count keeps the edge from
    // looking lighter.
    const std::uint32_t columns = std::min(f, width_ - static_cast<std::uint32_t>(block) * f);
    out[block] = static_cast<std::uint8_t>(sums_[block] / (columns * rows));
    sums_[block] = 0;
  }
}

}  // namespace measure
