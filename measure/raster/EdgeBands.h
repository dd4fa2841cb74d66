#pragma once

// Full-resolution pixels kept only near the lines the coarse find saw: a band
// along each side of each frame, filled a row at a time while the sheet is
// decoded a second time. Memory grows with the frames' length, not the sheet's area.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Geometry.h"

namespace measure {

class Band {
 public:
  // Works out the rows and columns kept; Allocate() then makes room for them.
  Band(Point a, Point b, double halfWidth, std::uint32_t width, std::uint32_t height);
  void Allocate();
  // Darkness at the pixel (x, y), or -1 outside the band.
  int At(std::int64_t x, std::int64_t y) const;
  void AddRow(std::uint32_t row, const std::uint8_t* darkness);
  std::size_t Pixels() const { return size_; }
  // Whether its pixels hold two grey levels at most: a bilevel raster's edge.
  bool TwoLevels() const;

 private:
  std::int64_t firstRow_ = 0;
  std::vector<std::int32_t> left_, right_;  // per row: the columns [left, right) kept
  std::vector<std::size_t> start_;          // per row: where its pixels begin
  std::size_t size_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace measure
