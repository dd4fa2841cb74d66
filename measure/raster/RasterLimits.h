#pragma once

// What a hostile raster may make the reader do. Each limit is checked against
// what the file claims before anything of that size is allocated, and the
// work a file can ask for is bounded before its sheets are decoded.

#include <cstddef>
#include <cstdint>
#include <string>

namespace measure {

// A scanner's own scale outside this range is refused: flatbeds err by 0.1 to
// 3 %, so a value further off is a slip (97 for 0.97) rather than a measurement.
inline constexpr double kLowestScannerScale = 0.95, kHighestScannerScale = 1.05;

struct RasterLimits {
  std::uint32_t side = 80'000;                   // pixels along either side of a sheet
  std::uint64_t pixelsPerSheet = 2'500'000'000;  // an A3+ sheet at 2400 dpi
  std::size_t sheets = 1000;                     // pages of a multi-page TIFF or raster stream
  std::size_t decodeBufferBytes = 256u << 20;    // one decoded row, strip band or tile row
  double lowestDpi = 50.0, highestDpi = 20'000.0;
  // The sheet reduced to about 150 dpi for the frame find, which works on a
  // few copies of it and lists its ink (up to some 23 bytes a reduced pixel in
  // all, on a sheet all ink: 1.13 GB at the limit), and to about 300 dpi for
  // the page codes: an A0 sheet scanned with a margin of its scanner's bed
  // around it (some 1000 x 1380 mm) fits both.
  std::uint64_t findPixels = 48'000'000;
  std::uint64_t codePixels = 192'000'000;
  // All sheets of a file together (a thousand A4 sheets at 300 dpi, seven
  // A3+ sheets at 2400 dpi), and for each byte of the file: a blank A3+ sheet
  // at 2400 dpi in CCITT G4, the densest a test page comes, holds about 27000
  // pixels a byte.
  std::uint64_t pixelsPerFile = 10'000'000'000;
  std::uint64_t pixelsPerFileByte = 300'000;
  // Decoded samples as stored (16-bit RGBA is 8 bytes a pixel), all sheets
  // together: an A3+ sheet at 2400 dpi in 8-bit CMYK is 5.7e9.
  std::uint64_t storedBytesPerFile = 6'000'000'000;
  int jpegScans = 100;                   // a progressive JPEG has about 10
  std::size_t pngChunkBytes = 1u << 20;  // the largest PNG chunk read whole: only PLTE, tRNS and pHYs are
};

// The limits as lines for --help.
std::string DescribeRasterLimits(const RasterLimits& limits);

}  // namespace measure
