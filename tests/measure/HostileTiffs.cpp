/*
 * Writes tiny TIFFs whose directory contradicts the file or asks for something unusual: a huge or
 * zero size, a strip beyond the end, 4-bit samples. Each case is a list of fields that is turned
 * into bytes and written to the given path without any pixel data.
 */
#include "HostileTiffs.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace hostile {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kShort = 3, kLong = 4;

void Write(const Path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one check covers both opening
  // and writing.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes Tiff(const std::vector<TiffField>& fields) { return MinimalTiff(fields); }
std::vector<TiffField> Bilevel(std::uint32_t width, std::uint32_t height, std::uint32_t offset, std::uint32_t count) {
  return BilevelTiffFields(width, height, offset, count);
}

}  // namespace

// Fields are written in the order given, so callers list them by ascending tag. `data` begins at
// 14 + 12 * fields.size(), which is 122 for the nine bilevel fields.
std::vector<std::uint8_t> MinimalTiff(const std::vector<TiffField>& fields, const std::vector<std::uint8_t>& data) {
  Bytes bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto put = [&](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  put(static_cast<std::uint32_t>(fields.size()), 2);
  for (const auto& [tag, type, value] : fields) {
    put(tag, 2);
    put(type, 2);
    put(1, 4);
    // A SHORT sits in the first two bytes of the 4-byte value field; the padding keeps every entry
    // 12 bytes long.
    put(value, type == kShort ? 2 : 4);
    if (type == kShort) put(0, 2);
  }
  put(0, 4);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

std::vector<TiffField> BilevelTiffFields(std::uint32_t width, std::uint32_t height, std::uint32_t offset,
                                         std::uint32_t count) {
  return {{256, kLong, width},  {257, kLong, height}, {258, kShort, 1},     {259, kShort, 1},   {262, kShort, 0},
          {273, kLong, offset}, {277, kShort, 1},     {278, kLong, height}, {279, kLong, count}};
}

void TiffClaimingAHundredThousandPixelsASide(const Path& path) {
  Write(path, Tiff(Bilevel(100'000, 100'000, 200, 10)));
}

void TiffOfNoWidth(const Path& path) { Write(path, Tiff(Bilevel(0, 64, 200, 10))); }

// 512 bytes is just right for 64 rows of 8 bytes, so the offset alone is wrong.
void TiffWithItsStripPastItsEnd(const Path& path) { Write(path, Tiff(Bilevel(64, 64, 1'000'000, 512))); }

// 64 x 64 samples of 4 bits do make 2048 bytes, though the file has only 86. Compression, samples
// per pixel and rows per strip are left to TIFF's defaults.
void TiffOfFourBitSamples(const Path& path) {
  Write(path, Tiff({{256, kLong, 64},
                    {257, kLong, 64},
                    {258, kShort, 4},
                    {262, kShort, 1},
                    {273, kLong, 8},
                    {279, kLong, 2048}}));
}

}  // namespace hostile
