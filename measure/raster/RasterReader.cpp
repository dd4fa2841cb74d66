/*
 * Refuses rasters that ask for too much and picks the reader for the rest. The checks keep no
 * state: each compares the figures it is given with a limit, returns silently when they pass and
 * otherwise throws UnreadableFile quoting the numbers. Running totals over a file's sheets are
 * therefore the caller's to add up and pass in as FileWork. OpenRasterReader looks at the first
 * bytes and hands the byte source on to one format's reader.
 */
#include "RasterReader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Measurement.h"

namespace measure {

void CheckSheetSize(std::uint64_t width, std::uint64_t height, std::size_t sheetNumber, const RasterLimits& limits) {
  const std::string sheet = "sheet " + std::to_string(sheetNumber);
  if (width == 0 || height == 0) {
    throw UnreadableFile(sheet + " claims " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels: no pixels to measure");
  }
  // Comes before the product below: with both sides held to a 32-bit limit, width * height cannot
  // overflow 64 bits.
  if (width > limits.side || height > limits.side) {
    throw UnreadableFile(sheet + " claims " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, over the limit of " + std::to_string(limits.side) + " pixels a side");
  }
  // Needed besides the side limit: by default 80,000 x 80,000 passes that one, yet makes
  // 6,400,000,000 pixels against 2,500,000,000 allowed.
  if (width * height > limits.pixelsPerSheet) {
    throw UnreadableFile(sheet + " claims " + std::to_string(width) + " x " + std::to_string(height) +
                         " pixels, over the limit of " + std::to_string(limits.pixelsPerSheet) + " pixels a sheet");
  }
  // Sheets are numbered from 1, so with the default limit sheet 1000 passes and sheet 1001 is
  // refused. This catches a file whose sheet count was not known beforehand.
  if (sheetNumber > limits.sheets) {
    throw UnreadableFile("it has more than " + std::to_string(limits.sheets) + " sheets, over the limit of " +
                         std::to_string(limits.sheets) + " sheets a file");
  }
}

void CheckReducedCopy(std::uint64_t width, std::uint64_t height, int factor, std::uint64_t limit, double dpi,
                      const std::string& what, const std::string& sheetName) {
  const auto side = static_cast<std::uint64_t>(factor);
  // Adding 1 allows for a partial pixel at the edge: 9921 pixels at factor 16 give 621. An exact
  // multiple is counted one too high, so 9920 also gives 621, which errs towards refusing. The
  // factor must be at least 1.
  const std::uint64_t reducedWidth = width / side + 1, reducedHeight = height / side + 1;
  if (reducedWidth * reducedHeight <= limit) return;
  const std::string dots = std::to_string(std::lround(dpi));
  // The pixel count suggested at the end is the limit scaled back up: 48,000,000 reduced pixels at
  // factor 4 allow about 768,000,000. It is approximate because of the added edge pixels.
  throw UnreadableFile(sheetName + ": its copy reduced for " + what + " would be " + std::to_string(reducedWidth) +
                       " x " + std::to_string(reducedHeight) + " pixels (" + std::to_string(width) + " x " +
                       std::to_string(height) + " at " + dots + " dpi, " + std::to_string(factor) +
                       " a reduced pixel's side), over the limit of " + std::to_string(limit) + " pixels: at " + dots +
                       " dpi a sheet may have at most about " + std::to_string(limit * side * side) + " pixels");
}

// The totals must already include this sheet, because the message blames it for passing the limit.
// Calling this before the sheet is decoded is what saves the work.
void CheckFileWork(const FileWork& work, std::uint64_t fileBytes, std::size_t sheetNumber, const RasterLimits& limits) {
  const std::string sheet = "sheet " + std::to_string(sheetNumber);
  const std::uint64_t pixels = work.pixels;
  if (pixels > limits.pixelsPerFile) {
    throw UnreadableFile(sheet + " brings the file to " + std::to_string(pixels) + " pixels, over the limit of " +
                         std::to_string(limits.pixelsPerFile) + " pixels a file");
  }
  if (work.storedBytes > limits.storedBytesPerFile) {
    throw UnreadableFile(sheet + " brings the file to " + std::to_string(work.storedBytes) +
                         " bytes of decoded samples, over the limit of " + std::to_string(limits.storedBytesPerFile) +
                         " bytes a file");
  }
  // Dividing avoids the overflow that multiplying fileBytes by the limit could bring, and the max
  // keeps an empty file from dividing by zero. The quotient is rounded down, so >= is the exact
  // test: at 300,000 pixels a byte, a file of 1000 bytes passes with 299,999,999 pixels and is
  // refused with 300,000,000.
  if (pixels / std::max<std::uint64_t>(fileBytes, 1) >= limits.pixelsPerFileByte) {
    throw UnreadableFile(sheet + " brings the file to " + std::to_string(pixels) + " pixels from " +
                         std::to_string(fileBytes) + " bytes, over the limit of " +
                         std::to_string(limits.pixelsPerFileByte) +
                         " pixels a byte (its sheets share their compressed data, or compress past what a test page "
                         "does)");
  }
}

// For formats that tell their count up front; a file with exactly the limit passes, in step with
// the running test in CheckSheetSize.
void CheckSheetCount(std::size_t sheets, const RasterLimits& limits) {
  if (sheets > limits.sheets) {
    throw UnreadableFile("it has " + std::to_string(sheets) + " sheets, over the limit of " +
                         std::to_string(limits.sheets) + " sheets a file");
  }
}

void CheckOrientationTag(int orientation, const std::string& tag, const std::string& sheetName) {
  // Indexed by the tag's value itself, so the first two entries are only padding: 0 is no
  // orientation and 1 returns before the lookup.
  static constexpr std::array<const char*, 9> kShown{"",
                                                     "",
                                                     "mirrored left to right",
                                                     "turned half a turn",
                                                     "mirrored top to bottom",
                                                     "mirrored about its top-left to bottom-right diagonal",
                                                     "turned a quarter turn clockwise",
                                                     "mirrored about its top-right to bottom-left diagonal",
                                                     "turned a quarter turn counter-clockwise"};
  if (orientation == 1) return;
  // Guards the array index, since the tag comes from the file: 6 is described as a quarter turn
  // clockwise, while 0, 9 or a negative value gets the "no orientation" wording.
  const bool known = orientation >= 2 && orientation <= 8;
  throw UnreadableFile(sheetName + ": its " + tag + " tag is " + std::to_string(orientation) +
                       (known ? std::string(" (viewers show it ") + kShown[static_cast<std::size_t>(orientation)] + ")"
                              : std::string(", no orientation")) +
                       ", and measure reads the pixels as stored, so a page turned or mirrored by the tag would be "
                       "misreported: write the raster upright with the tag at 1");
}

// Takes 64 bits so that a caller can pass a product of claimed sizes before narrowing it to an
// allocation size. A buffer of exactly the limit passes.
void CheckBufferSize(std::uint64_t bytes, const std::string& what, const RasterLimits& limits) {
  if (bytes > limits.decodeBufferBytes) {
    throw UnreadableFile(what + " needs " + std::to_string(bytes) + " bytes, over the limit of " +
                         std::to_string(limits.decodeBufferBytes) + " bytes for one decode buffer");
  }
}

std::unique_ptr<RasterReader> OpenRasterReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits) {
  std::array<std::uint8_t, 16> head{};
  // Fewer than 16 bytes is no failure here: the count goes to RasterFormatOf, which compares no
  // further than that.
  const std::size_t got = bytes->ReadAt(0, head.data(), head.size());
  if (got == 0) throw UnreadableFile("the file is empty");
  // The source is moved only inside the case that returns, after the head has been read, so
  // exactly one reader receives it. PWG and CUPS raster share a reader; kNone falls out of the
  // switch to the throw.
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
