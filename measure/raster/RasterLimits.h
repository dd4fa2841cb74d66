#pragma once

// What a hostile raster may make the reader do. Each limit is checked against
// what the file claims before anything of that size is allocated.

#include <cstddef>
#include <cstdint>
#include <string>

namespace measure {

struct RasterLimits {
  std::uint32_t side = 80'000;                   // pixels along either side of a sheet
  std::uint64_t pixelsPerSheet = 2'500'000'000;  // an A3+ sheet at 2400 dpi
  std::size_t sheets = 1000;                     // pages of a multi-page TIFF or raster stream
  std::size_t decodeBufferBytes = 256u << 20;    // one decoded row, strip band or tile row
  double lowestDpi = 50.0, highestDpi = 20'000.0;
};

// The limits as lines for --help.
std::string DescribeRasterLimits(const RasterLimits& limits);

}  // namespace measure
