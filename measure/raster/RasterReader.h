#pragma once

// One interface over the raster formats: a reader walks the sheets of a file
// (the pages of a multi-page TIFF or raster stream) and hands each sheet's rows
// top to bottom as darkness, 0 for white to 255 for full ink, so that no format
// ever needs the whole sheet in memory. Every failure throws UnreadableFile
// with a message naming what failed and why.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ByteSource.h"
#include "RasterFormat.h"
#include "RasterLimits.h"

namespace measure {

// Where a raster that covers only the imageable area lies on the sheet, in points.
struct RasterPlacement {
  double left = 0.0, top = 0.0;  // the raster's top-left corner from the sheet's
  double sheetWidth = 0.0, sheetHeight = 0.0;
};

struct RasterSheet {
  std::uint32_t width = 0, height = 0;  // pixels
  double dpiX = 0.0, dpiY = 0.0;        // 0 when the file states no resolution
  std::string resolutionSource;         // the field it came from, or what the file lacks
  std::string description;              // "1-bit CCITT G4 TIFF", for notes
  std::optional<RasterPlacement> placement;
  std::uint64_t storedBytes = 0;  // what the decoder produces for the sheet, samples as stored
};

using RowSink = std::function<void(std::uint32_t row, const std::uint8_t* darkness)>;

class RasterReader {
 public:
  virtual ~RasterReader() = default;
  // Moves to the next sheet and describes it; false after the last one.
  virtual bool NextSheet(RasterSheet& sheet) = 0;
  // How many sheets the file holds, when the format tells without reading on.
  virtual std::optional<std::size_t> SheetCount() { return std::nullopt; }
  // After NextSheet answered false: why the file ended before a sheet whose
  // start it holds (a stream cut inside a page header), or empty.
  virtual std::string EndedShort() const { return {}; }
  // Decodes the current sheet's rows, each `width` bytes of darkness, in order.
  virtual void ReadRows(const RowSink& sink) = 0;
};

std::unique_ptr<RasterReader> OpenRasterReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits);

// The readers behind it, one a format.
std::unique_ptr<RasterReader> OpenTiffReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits);
std::unique_ptr<RasterReader> OpenPngReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits);
std::unique_ptr<RasterReader> OpenJpegReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits);
std::unique_ptr<RasterReader> OpenCupsRasterReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits);

// Refuses a sheet whose claimed size passes a limit, naming it.
void CheckSheetSize(std::uint64_t width, std::uint64_t height, std::size_t sheetNumber, const RasterLimits& limits);
// Refuses a copy of the sheet reduced by `factor` a side beyond `limit` pixels,
// before it is made; `what` names the copy ("the frame find").
void CheckReducedCopy(std::uint64_t width, std::uint64_t height, int factor, std::uint64_t limit, double dpi,
                      const std::string& what, const std::string& sheetName);
// Refuses the sheet that brings the file's decoded pixels, `pixels` with it,
// past the limits for a file and for each of its `fileBytes`; and a file whose
// sheet count is known to pass the limit, before its first sheet.
struct FileWork {
  std::uint64_t pixels = 0, storedBytes = 0;  // of the sheets so far, this one with them
};
void CheckFileWork(const FileWork& work, std::uint64_t fileBytes, std::size_t sheetNumber, const RasterLimits& limits);
void CheckSheetCount(std::size_t sheets, const RasterLimits& limits);
// Refuses a sheet whose orientation tag (TIFF Orientation, EXIF Orientation)
// tells viewers to turn or mirror it: measure reads the pixels as stored, and
// would report a page the viewer shows mirrored as upright. 1 and absent pass.
void CheckOrientationTag(int orientation, const std::string& tag, const std::string& sheetName);
// Refuses a buffer of `bytes` for `what` beyond the decode buffer limit.
void CheckBufferSize(std::uint64_t bytes, const std::string& what, const RasterLimits& limits);

}  // namespace measure
