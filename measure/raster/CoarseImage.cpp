#include "CoarseImage.h"

#include <algorithm>

namespace measure {
namespace {

int Blocks(std::uint32_t pixels, int factor) {
  return static_cast<int>((pixels + static_cast<std::uint32_t>(factor) - 1) / static_cast<std::uint32_t>(factor));
}

}  // namespace

CoarseImage::CoarseImage(std::uint32_t width, std::uint32_t height, int factor)
    : width_(width),
      height_(height),
      factor_(factor),
      image_(Blocks(height, factor), Blocks(width, factor), CV_8UC1, cv::Scalar(0)),
      darkest_(image_.rows, image_.cols, CV_8UC1, cv::Scalar(0)),
      sums_(static_cast<std::size_t>(image_.cols), 0),
      highs_(static_cast<std::size_t>(image_.cols), 0) {}

void CoarseImage::AddRow(std::uint32_t row, const std::uint8_t* darkness) {
  const auto f = static_cast<std::uint32_t>(factor_);
  for (std::uint32_t start = 0, block = 0; start < width_; start += f, ++block) {
    const std::uint32_t end = std::min(width_, start + f);
    std::uint32_t sum = 0;
    std::uint8_t high = highs_[block];
    for (std::uint32_t x = start; x < end; ++x) {
      sum += darkness[x];
      high = std::max(high, darkness[x]);
    }
    sums_[block] += sum;
    highs_[block] = high;
  }
  if ((row + 1) % f == 0 || row + 1 == height_) FlushRow(row / f, row % f + 1);
}

void CoarseImage::FlushRow(std::uint32_t coarseRow, std::uint32_t rows) {
  auto* mean = image_.ptr<std::uint8_t>(static_cast<int>(coarseRow));
  auto* darkest = darkest_.ptr<std::uint8_t>(static_cast<int>(coarseRow));
  const auto f = static_cast<std::uint32_t>(factor_);
  for (std::size_t block = 0; block < sums_.size(); ++block) {
    const std::uint32_t columns = std::min(f, width_ - static_cast<std::uint32_t>(block) * f);
    mean[block] = static_cast<std::uint8_t>(sums_[block] / (columns * rows));
    darkest[block] = highs_[block];
    sums_[block] = 0;
    highs_[block] = 0;
  }
}

}  // namespace measure
