#pragma once

// The sheet reduced for the coarse find: darkness averaged over factor x factor
// blocks, built a row at a time while the sheet is decoded.

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace measure {

// Darkness averaged over factor x factor blocks, built a row at a time.
class CoarseImage {
 public:
  CoarseImage(std::uint32_t width, std::uint32_t height, int factor);
  void AddRow(std::uint32_t row, const std::uint8_t* darkness);
  const cv::Mat& image() const { return image_; }
  int factor() const { return factor_; }

 private:
  void FlushRow(std::uint32_t coarseRow, std::uint32_t rows);

  std::uint32_t width_, height_;
  int factor_;
  cv::Mat image_;
  std::vector<std::uint32_t> sums_;
};

}  // namespace measure
