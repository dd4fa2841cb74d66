#pragma once

// The sheet reduced for the coarse find: darkness averaged over factor x factor
// blocks, and, where asked for, the darkest pixel of each block, built a row at
// a time while the sheet is decoded. The average keeps the noise of a scan low;
// the darkest pixel keeps a line thinner than a block, which averaging dilutes
// to a few levels.

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

namespace measure {

// Reduced pixels across: dark this thick is an area (solid ink, the scanner's
// lid), not a line; a 1 mm frame line is 6 at 150 dpi.
inline constexpr int kSolid = 7;

class CoarseImage {
 public:
  enum class Darkest { Kept, NotKept };

  CoarseImage(std::uint32_t width, std::uint32_t height, int factor, Darkest darkest = Darkest::Kept);
  void AddRow(std::uint32_t row, const std::uint8_t* darkness);
  const cv::Mat& image() const { return image_; }      // the blocks' mean darkness
  const cv::Mat& darkest() const { return darkest_; }  // the blocks' darkest pixel; empty when not kept
  int factor() const { return factor_; }

 private:
  void SpillColumns();
  void FlushRow(std::uint32_t coarseRow, std::uint32_t rows);

  std::uint32_t width_, height_;
  int factor_;
  cv::Mat image_, darkest_;
  // Each column's sum and darkest pixel over the rows since the last spill:
  // one add and one max a pixel, which the compiler turns into vector code.
  std::vector<std::uint16_t> columnSums_;
  std::vector<std::uint8_t> columnHighs_;
  std::uint32_t rowsInColumns_ = 0;
  std::vector<std::uint32_t> blockSums_;
};

}  // namespace measure
