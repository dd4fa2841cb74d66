/*
 * Finds the page headers in a CUPS or PWG raster stream without decoding any pixels. The sync word
 * settles the byte order, the header's length and whether rows are compressed, and the later calls
 * rely on all three. A caller reads a header's sizes and passes them back to get the next header's
 * offset: computed for plain rows, walked run by run for compressed ones. Offsets past the rows
 * are held to the end of the source.
 */
#include "CupsRasterPages.h"

#include <cups/raster.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace measure {
namespace {

// Reads forward through a source a buffer at a time, for the byte-wise walk over compressed rows.
class ForwardReader {
 public:
  ForwardReader(const ByteSource& bytes, std::uint64_t offset) : bytes_(bytes), offset_(offset) {}

  bool Next(std::uint8_t& byte) {
    if (position_ == filled_ && !Fill()) return false;
    byte = buffer_[position_++];
    return true;
  }

  void Skip(std::uint64_t count) {
    // What is buffered goes first and only the rest moves offset_: with 100 bytes left in the
    // buffer, a skip of 300 moves offset_ by 200 and reads nothing.
    const std::uint64_t buffered = std::min<std::uint64_t>(count, filled_ - position_);
    position_ += static_cast<std::size_t>(buffered);
    offset_ = std::min(offset_ + (count - buffered), bytes_.Size());
  }

  // offset_ runs ahead of the reader by the bytes still unread in the buffer.
  std::uint64_t offset() const { return offset_ - (filled_ - position_); }

 private:
  bool Fill() {
    filled_ = bytes_.ReadAt(offset_, buffer_.data(), buffer_.size());
    position_ = 0;
    offset_ += filled_;
    return filled_ > 0;
  }

  const ByteSource& bytes_;
  std::uint64_t offset_;  // of the byte after the buffer's last
  std::array<std::uint8_t, 1 << 16> buffer_{};
  std::size_t position_ = 0, filled_ = 0;
};

}  // namespace

CupsRasterPages::CupsRasterPages(const ByteSource& bytes) : bytes_(bytes) {
  std::array<std::uint8_t, 4> sync{};
  bytes_.ReadAt(0, sync.data(), sync.size());
  // The word reads "RaS" and a version character in a big-endian file and is reversed in a
  // little-endian one, so the version is at the last or the first byte.
  bigEndian_ = sync[0] == 'R';
  const std::uint8_t version = bigEndian_ ? sync[3] : sync[0];
  compressed_ = version == '2';
  headerBytes_ = version == 't' ? sizeof(cups_page_header_t) : sizeof(cups_page_header2_t);
}

std::optional<RasterPageSizes> CupsRasterPages::SizesAt(std::uint64_t offset) const {
  std::array<std::uint8_t, sizeof(cups_page_header2_t)> header{};
  // A version 1 header is shorter but begins with the same fields, so the version 2 offsets below
  // serve both.
  if (bytes_.ReadAt(offset, header.data(), headerBytes_) < headerBytes_) return std::nullopt;
  const auto field = [&](std::size_t at) {
    const std::uint8_t* p = header.data() + at;
    return bigEndian_ ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                      : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
  };
  return RasterPageSizes{
      field(offsetof(cups_page_header2_t, cupsWidth)), field(offsetof(cups_page_header2_t, cupsHeight)),
      field(offsetof(cups_page_header2_t, cupsBitsPerPixel)), field(offsetof(cups_page_header2_t, cupsBytesPerLine))};
}

std::uint64_t CupsRasterPages::NextPage(std::uint64_t offset, const RasterPageSizes& sizes) const {
  const std::uint64_t rows = offset + headerBytes_;
  if (compressed_) return CompressedRowsEnd(rows, sizes);
  // Multiplied in 64 bits, as the product of two 32-bit sizes may not fit in 32.
  return std::min(rows + std::uint64_t{sizes.bytesPerLine} * sizes.height, bytes_.Size());
}

// Each run of rows is a repeat count, then the row as runs: 128 blanks the rest,
// 129-255 give 257-n literal pixels, 0-127 one pixel n+1 times.
std::uint64_t CupsRasterPages::CompressedRowsEnd(std::uint64_t offset, const RasterPageSizes& sizes) const {
  // Pixels under a byte are packed and count as 1 byte; 24 bits give 3.
  const std::uint64_t pixelBytes = std::max<std::uint32_t>(1, (sizes.bitsPerPixel + 7) / 8);
  ForwardReader in(bytes_, offset);
  std::uint64_t rowsLeft = sizes.height;
  std::uint8_t byte = 0;
  while (rowsLeft > 0 && in.Next(byte)) {
    const std::uint64_t repeats = std::uint64_t{byte} + 1;
    std::uint64_t rowBytesLeft = sizes.bytesPerLine;
    while (rowBytesLeft > 0 && in.Next(byte)) {
      if (byte == 128) break;
      if ((byte & 128) != 0) {
        // A byte of 254 gives 3 literal pixels: at 3 bytes each, 9 bytes both in the stream and in
        // the row.
        const std::uint64_t literal = std::min<std::uint64_t>((257u - byte) * pixelBytes, rowBytesLeft);
        in.Skip(literal);
        rowBytesLeft -= literal;
      } else {
        // A byte of 4 fills 5 pixels, 15 bytes of the row, from only 3 bytes in the stream.
        const std::uint64_t repeated = std::min<std::uint64_t>((byte + 1u) * pixelBytes, rowBytesLeft);
        if (repeated < pixelBytes) break;
        in.Skip(pixelBytes);
        rowBytesLeft -= repeated;
      }
    }
    // The repeat count may go past the page's last row; the min keeps the unsigned count from
    // wrapping.
    rowsLeft -= std::min(repeats, rowsLeft);
  }
  return in.offset();
}

}  // namespace measure
