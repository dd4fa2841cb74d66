#include "RasterReader.h"

#include <array>

#include "Measurement.h"

namespace measure {

void CheckSheetSize(std::uint64_t width, std::uint64_t height, std::size_t sheetNumber, const RasterLimits& limits) {
  const std::string sheet = "sheet " + std::to_string(sheetNumber);
  if (width == 0 || height == 0) {
    throw UnreadableFile(sheet + " claims " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels: no pixels to measure");
  }
  if (width > limits.side || height > limits.side) {
    throw UnreadableFile(sheet + " claims " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, over the limit of " + std::to_string(limits.side) + " pixels a side");
  }
  if (width * height > limits.pixelsPerSheet) {
    throw UnreadableFile(sheet + " claims " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, over the limit of " + std::to_string(limits.pixelsPerSheet) + " pixels a sheet");
  }
  if (sheetNumber > limits.sheets) {
    throw UnreadableFile("it has more than " + std::to_string(limits.sheets) + " sheets, the limit");
  }
}

void CheckBufferSize(std::uint64_t bytes, const std::string& what, const RasterLimits& limits) {
  if (bytes > limits.decodeBufferBytes) {
    throw UnreadableFile(what + " needs " + std::to_string(bytes) + " bytes, over the limit of " +
                         std::to_string(limits.decodeBufferBytes) + " bytes for one decode buffer");
  }
}

std::unique_ptr<RasterReader> OpenRasterReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits) {
  std::array<std::uint8_t, 16> head{};
  const std::size_t got = bytes->ReadAt(0, head.data(), head.size());
  if (got == 0) throw UnreadableFile("the file is empty");
  switch (RasterFormatOf(head.data(), got)) {
    case RasterFormat::kTiff: return OpenTiffReader(std::move(bytes), limits);
    case RasterFormat::kPng: return OpenPngReader(std::move(bytes), limits);
    case RasterFormat::kJpeg: return OpenJpegReader(std::move(bytes), limits);
    case RasterFormat::kPwgRaster:
    case RasterFormat::kCupsRaster: return OpenCupsRasterReader(std::move(bytes), limits);
    case RasterFormat::kNone: break;
  }
  throw UnreadableFile("it is no raster format known here (TIFF, PNG, JPEG, PWG or CUPS raster)");
}

}  // namespace measure
