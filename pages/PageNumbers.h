#pragma once

#include <algorithm>
#include <cstdint>
#include <ranges>

// The numbers of the pages to write: 1 to pageCount, none when pageCount < 1.
// Counted in 64 bits, so the range also ends after the largest 32-bit count
// and a page number never wraps.
inline auto PageNumbers(std::int32_t pageCount) {
  const std::int64_t end = std::max<std::int64_t>(1, std::int64_t{pageCount} + 1);
  return std::views::iota(std::int64_t{1}, end);
}
