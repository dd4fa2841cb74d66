#pragma once

// The coarse find: on a reduced copy of the sheet, the frames are hollow
// rectangles of thin lines. Each outer frame is a rectangle that holds another
// (its inner frame, the largest one inside); nothing is known yet to better
// than a reduced pixel or two.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "Geometry.h"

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

// Corners in full-resolution pixel coordinates (0 at the raster's top-left
// edge, y down), in the order top-left, top-right, bottom-right, bottom-left.
using Quad = std::array<Point, 4>;

struct FrameCandidate {
  Quad outer;
  std::optional<Quad> inner;
};

std::vector<FrameCandidate> FindFrames(const CoarseImage& coarse);

}  // namespace measure
