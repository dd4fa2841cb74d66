/*
 * Keeps the pixels whose centres lie in a rectangle reaching a half width around a line segment,
 * as one run of columns per row, packed into one buffer. The constructor fixes each row's run and
 * its start in the buffer, Allocate() makes the buffer, zeroed, AddRow() copies a decoded row's
 * run into it, and At() and TwoLevels() read it. Before Allocate(), AddRow() stores nothing and
 * At() gives -1.
 */
#include "EdgeBands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace measure {
namespace {

struct Interval {
  double low = -std::numeric_limits<double>::infinity();
  double high = std::numeric_limits<double>::infinity();
};

// The X where low <= slope * X + offset <= high.
Interval Solve(double slope, double offset, double low, double high) {
  // With a slope of zero X plays no part: the whole row fits, or none of it, given as low above
  // high so that the caller's low <= high test fails.
  if (std::abs(slope) < 1e-12) {
    if (offset >= low && offset <= high) return {};
    return {1.0, 0.0};
  }
  const double p = (low - offset) / slope, q = (high - offset) / slope;
  return {std::min(p, q), std::max(p, q)};
}

}  // namespace

Band::Band(Point a, Point b, double halfWidth, std::uint32_t width, std::uint32_t height) {
  const double length = Length(b - a);
  const Point along = length > 0.0 ? (1.0 / length) * (b - a) : Point{1.0, 0.0};
  const Point normal{-along.y, along.x};
  const double top = std::max(0.0, std::floor(std::min(a.y, b.y) - halfWidth));
  const double bottom = std::min(static_cast<double>(height), std::ceil(std::max(a.y, b.y) + halfWidth));
  firstRow_ = static_cast<std::int64_t>(top);
  std::size_t total = 0;
  for (double y = top; y < bottom; y += 1.0) {
    const double dy = y + 0.5 - a.y;
    const Interval across = Solve(normal.x, normal.y * dy - normal.x * a.x, -halfWidth, halfWidth);
    const Interval lengthwise = Solve(along.x, along.y * dy - along.x * a.x, -halfWidth, length + halfWidth);
    // Pixel x has its centre at x + 0.5, so these limits keep to the sheet's columns and make an
    // infinite interval finite before the casts.
    const double low = std::max({across.low, lengthwise.low, 0.5});
    const double high = std::min({across.high, lengthwise.high, width - 0.5});
    std::int32_t first = 0, end = 0;
    if (low <= high) {
      // From low 2.3 to high 5.6 the centres 2.5 to 5.5 fit: first is 2 and end is 6.
      first = static_cast<std::int32_t>(std::ceil(low - 0.5));
      end = static_cast<std::int32_t>(std::floor(high - 0.5)) + 1;
    }
    // A row with nothing to keep still gets its entry, as rows are looked up by their distance
    // from firstRow_.
    left_.push_back(first);
    right_.push_back(std::max(first, end));
    start_.push_back(total);
    total += static_cast<std::size_t>(right_.back() - first);
  }
  size_ = total;
}

void Band::Allocate() { pixels_.assign(size_, 0); }

int Band::At(std::int64_t x, std::int64_t y) const {
  const std::int64_t row = y - firstRow_;
  if (row < 0 || row >= static_cast<std::int64_t>(left_.size())) return -1;
  const auto r = static_cast<std::size_t>(row);
  if (x < left_[r] || x >= right_[r] || pixels_.empty()) return -1;
  return pixels_[start_[r] + static_cast<std::size_t>(x - left_[r])];
}

bool Band::TwoLevels() const {
  // The lightest and darkest, then whether anything lies between: two plain
  // loops the compiler turns into vector code, over tens of millions of pixels.
  std::uint8_t low = 255, high = 0;
  for (const std::uint8_t value : pixels_) {
    low = std::min(low, value);
    high = std::max(high, value);
  }
  std::size_t between = 0;
  // A band of one level, or of no pixels, passes too.
  for (const std::uint8_t value : pixels_) between += static_cast<std::size_t>(value != low && value != high);
  return between == 0;
}

void Band::AddRow(std::uint32_t row, const std::uint8_t* darkness) {
  const std::int64_t index = static_cast<std::int64_t>(row) - firstRow_;
  if (index < 0 || index >= static_cast<std::int64_t>(left_.size())) return;
  const auto r = static_cast<std::size_t>(index);
  const auto count = static_cast<std::size_t>(right_[r] - left_[r]);
  if (count > 0 && !pixels_.empty()) std::memcpy(pixels_.data() + start_[r], darkness + left_[r], count);
}

}  // namespace measure
