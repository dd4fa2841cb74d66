#pragma once

// The sheet reduced for the coarse find: darkness averaged over factor x factor
// blocks, and the darkest pixel of each block, built a row at a time while the
// sheet is decoded. The average keeps the noise of a scan low; the darkest pixel
// keeps a line thinner than a block, which averaging dilutes to a few levels.

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace measure {

class CoarseImage {
 public:
  CoarseImage(std::uint32_t width, std::uint32_t height, int factor);
  void AddRow(std::uint32_t row, const std::uint8_t* darkness);
  const cv::Mat& image() const { return image_; }      // the blocks' mean darkness
  const cv::Mat& darkest() const { return darkest_; }  // the blocks' darkest pixel
  int factor() const { return factor_; }

 private:
  void FlushRow(std::uint32_t coarseRow, std::uint32_t rows);

  std::uint32_t width_, height_;
  int factor_;
  cv::Mat image_, darkest_;
  std::vector<std::uint32_t> sums_;
  std::vector<std::uint8_t> highs_;
};

}  // namespace measure
