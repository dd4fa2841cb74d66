#pragma once

// The full-resolution pixels around a few lines of a page's text, kept while
// the sheet is decoded the second time. Each region is a rectangle turned as
// the page lies; its bounding box is kept, reduced to about 600 dpi when the
// raster is finer (more than the reading needs), and turned upright on demand.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "Geometry.h"

namespace measure {

// A rectangle on the raster, full-resolution pixels (0 at the raster's top-left edge).
struct TextRegion {
  Point centre;
  Point along, down;                          // one mm along the line and one mm toward the page's bottom, in pixels
  double halfLength = 0.0, halfHeight = 0.0;  // mm
};

// A region turned upright: darkness (0 paper, 255 ink), square pixels.
struct UprightText {
  cv::Mat darkness;
  double mmPerPixel = 0.0;
};

class TextCapture {
 public:
  TextCapture(std::uint32_t width, std::uint32_t height, double dpiX, double dpiY);

  // Returns the region's index; the region may lie partly off the raster.
  std::size_t Add(const TextRegion& region);
  // Reduced pixels the regions will hold, for the limits; Allocate() then makes room for them.
  std::size_t Pixels() const;
  void Allocate();
  void AddRow(std::uint32_t row, const std::uint8_t* darkness);

  UprightText Upright(std::size_t index) const;
  int Reduction() const { return factor_; }

 private:
  struct Box {
    TextRegion region;
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0;  // full-resolution pixels [left, right) x [top, bottom)
    cv::Mat reduced;                                         // CV_8UC1, once allocated
    std::vector<std::uint32_t> sums;                         // the reduced row being summed
  };
  void FlushRow(Box& box, std::uint32_t row) const;

  std::uint32_t width_, height_;
  double dpiX_, dpiY_;
  int factor_;
  std::vector<Box> boxes_;
};

}  // namespace measure
