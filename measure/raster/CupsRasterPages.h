#pragma once

// Where each page of a CUPS or PWG raster stream lies. libcups allocates a row
// buffer from a page header as it reads it, before the caller can look at it;
// so the reader checks each header's sizes here first, and hands libcups each
// page as a stream of its own, which holds no header but the checked one.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "ByteSource.h"

namespace measure {

// The header fields the limits and the walk over a page's data need.
struct RasterPageSizes {
  std::uint32_t width = 0, height = 0;
  std::uint32_t bitsPerPixel = 0, bytesPerLine = 0;
};

class CupsRasterPages {
 public:
  // Reads the sync word; the source must outlive this object.
  explicit CupsRasterPages(const ByteSource& bytes);

  static constexpr std::uint64_t kFirstPage = 4;  // the first header follows the sync word
  // The sizes in the header at `offset`; none where less than a whole header remains.
  std::optional<RasterPageSizes> SizesAt(std::uint64_t offset) const;
  // Where the next page's header starts: past the rows of the page whose header is at
  // `offset`, walked as libcups decodes them; the end of the file if they are cut short.
  std::uint64_t NextPage(std::uint64_t offset, const RasterPageSizes& sizes) const;

 private:
  std::uint64_t CompressedRowsEnd(std::uint64_t offset, const RasterPageSizes& sizes) const;

  const ByteSource& bytes_;
  bool bigEndian_ = false;
  bool compressed_ = false;
  std::size_t headerBytes_ = 0;
};

}  // namespace measure
