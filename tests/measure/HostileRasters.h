#pragma once

// Rasters made to exhaust or fool the raster front, built byte by byte in the
// test: a few kilobytes that claim gigapixels, pages that share one strip,
// chunks and tags that inflate, scans repeated. None is committed as a file.

#include <cstdint>
#include <string>
#include <vector>

namespace hostile {

using Bytes = std::vector<std::uint8_t>;

// A TIFF tag as written: a value that fits the entry, or the offset of one.
struct TiffTag {
  std::uint16_t tag = 0, type = 0;
  std::uint32_t count = 0, value = 0;
};

// An all-white CCITT G4 TIFF: `pages` directories that all point at one strip,
// each with `extra` tags besides its own: one of the same number replaces
// its own, one of type 0 takes it away.
Bytes WhiteG4Tiff(std::uint32_t width, std::uint32_t height, double dpi, std::size_t pages,
                  const std::vector<TiffTag>& extra = {});

// A PNG of `header` (IHDR's 13 bytes made from the arguments), a pHYs at `dpi`,
// and the chunks given, in order, then IEND.
struct PngChunk {
  std::string type;
  Bytes data;
};
Bytes Png(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, double dpi,
          const std::vector<PngChunk>& chunks);
PngChunk Chunk(const std::string& type, const Bytes& data);
// The chunks of a PNG file, IHDR first; and a PNG put together from them.
std::vector<PngChunk> ChunksOf(const Bytes& png);
Bytes PngOf(const std::vector<PngChunk>& chunks);
// A zTXt chunk whose text inflates to `bytes` zeros.
PngChunk InflatingText(std::uint64_t bytes);
// zlib's stream of `bytes`.
Bytes Deflated(const Bytes& bytes);

// A gray progressive JPEG of a white page, `width` x `height` at `dpi`, with
// its first scan repeated until it has `scans` scans.
Bytes ProgressiveJpeg(std::uint32_t width, std::uint32_t height, int dpi, int scans);
// Sets the frame header's size, as a patched file claims it.
void PatchJpegSize(Bytes& jpeg, std::uint16_t width, std::uint16_t height);

// A PWG raster of `pages` white 8-bit gray pages, `width` x `height` at `dpi`,
// each compressed as PWG does (rows repeated, pixels repeated).
Bytes WhitePwg(std::uint32_t width, std::uint32_t height, unsigned dpi, std::size_t pages);

}  // namespace hostile
