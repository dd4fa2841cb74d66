#pragma once

// Which raster format a file holds, told by its first bytes, not its name.

#include <cstddef>
#include <cstdint>
#include <string>

namespace measure {

enum class RasterFormat { kNone, kTiff, kPng, kJpeg, kPwgRaster, kCupsRaster };

// At least the first 16 bytes of the file give a sure answer; fewer may give kNone.
RasterFormat RasterFormatOf(const std::uint8_t* head, std::size_t size);

// kNone when the file cannot be opened or holds no raster format known here.
RasterFormat RasterFormatOfFile(const std::string& path);

inline bool IsRasterFile(const std::string& path) { return RasterFormatOfFile(path) != RasterFormat::kNone; }

const char* RasterFormatName(RasterFormat format);

}  // namespace measure
