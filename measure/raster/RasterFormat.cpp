/*
 * Tells a raster's format by comparing its opening bytes with known signatures, the more specific
 * ones first. RasterFormatOfFile reads up to 16 bytes and leaves the decision to RasterFormatOf,
 * which works on memory alone and so serves callers that already hold the bytes.
 */
#include "RasterFormat.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace measure {
namespace {

// The length is passed in because some signatures contain NUL bytes, where strlen would stop.
// Testing the size first keeps memcmp inside a short head.
bool StartsWith(const std::uint8_t* head, std::size_t size, const char* magic, std::size_t length) {
  return size >= length && std::memcmp(head, magic, length) == 0;
}

}  // namespace

RasterFormat RasterFormatOf(const std::uint8_t* head, std::size_t size) {
  // Classic TIFF (*) and BigTIFF (+), each in little-endian (II) and big-endian (MM) byte order.
  if (StartsWith(head, size, "II*\0", 4) || StartsWith(head, size, "MM\0*", 4) || StartsWith(head, size, "II+\0", 4) ||
      StartsWith(head, size, "MM\0+", 4)) {
    return RasterFormat::kTiff;
  }
  if (StartsWith(head, size, "\x89PNG\r\n\x1a\n", 8)) return RasterFormat::kPng;
  if (StartsWith(head, size, "\xff\xd8\xff", 3)) return RasterFormat::kJpeg;
  // Must come before the loop below: a PWG stream also starts with RaS2 and would be taken for
  // CUPS raster there.
  if (StartsWith(head, size, "RaS2PwgRaster", 14)) return RasterFormat::kPwgRaster;  // the name ends in a NUL
  // Each sync word appears in both byte orders, such as RaSt and tSaR.
  for (const char* sync : {"RaSt", "tSaR", "RaS2", "2SaR", "RaS3", "3SaR"}) {
    if (StartsWith(head, size, sync, 4)) return RasterFormat::kCupsRaster;
  }
  return RasterFormat::kNone;
}

RasterFormat RasterFormatOfFile(const std::string& path) {
  // The name is UTF-8: on Windows the stream opens it by its UTF-16 form.
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
  std::array<char, 16> head{};
  in.read(head.data(), head.size());
  // A file shorter than 16 bytes sets the stream's fail state, but gcount still tells how many
  // bytes arrived. An unopened file gives 0, which matches no signature and ends as kNone.
  const auto got = static_cast<std::size_t>(in.gcount());
  return RasterFormatOf(reinterpret_cast<const std::uint8_t*>(head.data()), got);
}

const char* RasterFormatName(RasterFormat format) {
  switch (format) {
    case RasterFormat::kTiff: return "TIFF";
    case RasterFormat::kPng: return "PNG";
    case RasterFormat::kJpeg: return "JPEG";
    case RasterFormat::kPwgRaster: return "PWG raster";
    case RasterFormat::kCupsRaster: return "CUPS raster";
    case RasterFormat::kNone: break;
  }
  return "no raster";
}

}  // namespace measure
