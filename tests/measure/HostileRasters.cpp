/*
 * Builds TIFF, PNG, JPEG and PWG images in memory whose headers, tags and chunks may claim far
 * more than the bytes hold. The TIFF is written directly with the little-endian helper, the PNG is
 * assembled from chunks with zlib supplying streams and checksums, and the JPEG and the PWG page
 * header come from libjpeg and libcups and are then cut, repeated or patched at the byte level.
 * Sizes given by the caller go into headers without being compared with the pixel data. Nothing is
 * shared between calls, and failures of the libraries that are checked here surface as
 * std::runtime_error.
 */
#include "HostileRasters.h"

#include <cups/raster.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace hostile {
namespace {

void PutLittle(Bytes& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutBig(Bytes& bytes, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Overwrites four bytes that must already exist: at() throws std::out_of_range rather than growing
// the vector.
void SetBig(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::uint32_t GetBig(const Bytes& bytes, std::size_t at) {
  return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
         std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

// Every row of a white page coded against a white one is one vertical-mode
// bit; then the end of the facsimile block.
Bytes WhiteG4Rows(std::uint32_t height) {
  // Eight rows fill one 0xff byte, and the rest share bytes with the end code. For height 10 that
  // is one 0xff, then two 1 bits and the 24-bit end code, 26 bits in all, written as c0 04 00 40.
  Bytes bits(height / 8, 0xff);
  std::uint64_t pattern = (std::uint64_t{1} << (height % 8)) - 1;  // the rows left over
  int length = static_cast<int>(height % 8);
  pattern = (pattern << 24) | 0x001001;  // EOFB: two EOL codes
  length += 24;
  while (length > 0) {
    const int shift = length - 8;
    // The last piece may have fewer than 8 bits; a negative shift moves it to the top of its byte
    // and leaves zeros below, since the bits are read from the high end.
    bits.push_back(static_cast<std::uint8_t>(shift >= 0 ? pattern >> shift : pattern << -shift));
    length -= 8;
  }
  return bits;
}

}  // namespace

// Lays the file out as header, strip, resolution, then the directories. The strip and the
// resolution are stored once and every directory points to them, so with the 13 own tags another
// page costs 2 + 13 * 12 + 4 = 162 bytes whatever its pixel size.
Bytes WhiteG4Tiff(std::uint32_t width, std::uint32_t height, double dpi, std::size_t pages,
                  const std::vector<TiffTag>& extra) {
  constexpr std::uint16_t kShort = 3, kLong = 4, kRational = 5;
  const Bytes strip = WhiteG4Rows(height);
  // The last four bytes are the first directory's offset, zero until the strip's length and the
  // padding are known.
  Bytes bytes{'I', 'I', 42, 0, 0, 0, 0, 0};
  bytes.reserve(8 + strip.size() + 10 + pages * (2 + 12 * (13 + extra.size()) + 4));
  const auto stripAt = static_cast<std::uint32_t>(bytes.size());
  bytes.insert(bytes.end(), strip.begin(), strip.end());
  // TIFF wants directories and values at even offsets. After this byte everything added has an
  // even length, so the directories stay aligned too.
  if (bytes.size() % 2 != 0) bytes.push_back(0);
  const auto resolutionAt = static_cast<std::uint32_t>(bytes.size());
  // The resolution is a fraction in hundredths: 300 dpi becomes 30000 / 100. Tags 282 and 283 both
  // refer to this one pair.
  PutLittle(bytes, static_cast<std::uint32_t>(std::lround(dpi * 100)), 4);
  PutLittle(bytes, 100, 4);
  std::vector<TiffTag> tags{{254, kLong, 1, 2},
                            {256, kLong, 1, width},
                            {257, kLong, 1, height},
                            {258, kShort, 1, 1},
                            {259, kShort, 1, 4},
                            {262, kShort, 1, 0},
                            {273, kLong, 1, stripAt},
                            {277, kShort, 1, 1},
                            {278, kLong, 1, height},
                            {279, kLong, 1, static_cast<std::uint32_t>(strip.size())},
                            {282, kRational, 1, resolutionAt},
                            {283, kRational, 1, resolutionAt},
                            {296, kShort, 1, 2}};
  for (const TiffTag& tag : extra) {
    // This also removes an earlier extra of the same number, so the last one given wins and no tag
    // appears twice.
    tags.erase(std::remove_if(tags.begin(), tags.end(), [&](const TiffTag& own) { return own.tag == tag.tag; }),
               tags.end());
    if (tag.type != 0) tags.push_back(tag);
  }
  // TIFF requires a directory's entries in ascending tag order, and the extras were appended at
  // the end.
  std::sort(tags.begin(), tags.end(), [](const TiffTag& a, const TiffTag& b) { return a.tag < b.tag; });
  const auto first = static_cast<std::uint32_t>(bytes.size());
  for (int i = 0; i < 4; ++i) bytes[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(first >> (8 * i));
  for (std::size_t page = 0; page < pages; ++page) {
    PutLittle(bytes, static_cast<std::uint32_t>(tags.size()), 2);
    for (const TiffTag& tag : tags) {
      PutLittle(bytes, tag.tag, 2);
      PutLittle(bytes, tag.type, 2);
      PutLittle(bytes, tag.count, 4);
      PutLittle(bytes, tag.value, 4);
    }
    const bool last = page + 1 == pages;
    // The link is itself four bytes long and the next directory starts right behind it, hence the
    // + 4; zero ends the chain.
    PutLittle(bytes, last ? 0 : static_cast<std::uint32_t>(bytes.size() + 4), 4);
  }
  return bytes;
}

PngChunk Chunk(const std::string& type, const Bytes& data) { return {type, data}; }

// The length field counts the data alone, while the CRC covers type and data but not the length.
// Both are computed here, so a chunk with altered data still gets a matching checksum.
Bytes PngOf(const std::vector<PngChunk>& chunks) {
  Bytes bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (const PngChunk& chunk : chunks) {
    PutBig(bytes, static_cast<std::uint32_t>(chunk.data.size()));
    const std::size_t typeAt = bytes.size();
    bytes.insert(bytes.end(), chunk.type.begin(), chunk.type.end());
    bytes.insert(bytes.end(), chunk.data.begin(), chunk.data.end());
    const uLong crc = crc32(0, bytes.data() + typeAt, static_cast<uInt>(bytes.size() - typeAt));
    PutBig(bytes, static_cast<std::uint32_t>(crc));
  }
  return bytes;
}

// Walks the chunks from behind the 8-byte signature. Their CRCs are dropped, as PngOf computes new
// ones.
std::vector<PngChunk> ChunksOf(const Bytes& png) {
  std::vector<PngChunk> chunks;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = GetBig(png, at);
    PngChunk chunk{std::string(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                   Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                         png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))};
    chunks.push_back(std::move(chunk));
    // Length, type and CRC take 12 bytes besides the data: an IHDR of 13 bytes at offset 8 puts
    // the next chunk at 33.
    at += 12 + length;
  }
  return chunks;
}

Bytes Png(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, double dpi,
          const std::vector<PngChunk>& chunks) {
  Bytes header;
  PutBig(header, width);
  PutBig(header, height);
  header.push_back(static_cast<std::uint8_t>(bitDepth));
  header.push_back(static_cast<std::uint8_t>(colourType));
  // Compression, filter and interlace method: deflate, adaptive filtering, no interlacing.
  header.insert(header.end(), {0, 0, 0});
  Bytes physical;
  // pHYs counts pixels per metre, as its unit byte 1 says: 300 dpi becomes 11811.
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  PutBig(physical, perMetre);
  PutBig(physical, perMetre);
  physical.push_back(1);
  std::vector<PngChunk> all{Chunk("IHDR", header), Chunk("pHYs", physical)};
  all.insert(all.end(), chunks.begin(), chunks.end());
  all.push_back(Chunk("IEND", {}));
  return PngOf(all);
}

Bytes Deflated(const Bytes& bytes) {
  // compressBound gives the worst case, so the buffer cannot be too small; compress2 then sets
  // size to the length really used, and the rest is cut off.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9) != Z_OK) {
    throw std::runtime_error("zlib cannot compress");
  }
  out.resize(size);
  return out;
}

PngChunk InflatingText(std::uint64_t bytes) {
  // A zTXt chunk starts with a keyword, its terminating zero and the compression method, 0 for
  // deflate; the compressed text follows directly.
  Bytes data{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
  z_stream stream{};
  if (deflateInit(&stream, 9) != Z_OK) throw std::runtime_error("zlib cannot start");
  const Bytes zeros(1u << 20, 0);
  Bytes out(1u << 16);
  // Feeds the zeros a mebibyte at a time, so the memory for input stays fixed however large the
  // text is. For 2.5 MiB the steps are 1, 1 and 0.5 MiB, the last with Z_FINISH. A count of 0
  // still makes one pass, which writes a valid empty stream.
  for (std::uint64_t left = bytes;;) {
    const std::uint64_t step = std::min<std::uint64_t>(left, zeros.size());
    stream.next_in = const_cast<Bytef*>(zeros.data());
    stream.avail_in = static_cast<uInt>(step);
    left -= step;
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int status = Z_OK;
    // A full output buffer means deflate may hold more, so it is called again on the same input
    // until it leaves room.
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      status = deflate(&stream, flush);
      data.insert(data.end(), out.data(), out.data() + (out.size() - stream.avail_out));
    } while (stream.avail_out == 0);
    if (status == Z_STREAM_END) break;
  }
  deflateEnd(&stream);
  return Chunk("zTXt", data);
}

// Encodes a white page with libjpeg, then copies its first scan within the finished bytes. `scans`
// counts the occurrences of that first scan; the later scans of the progression still follow them.
Bytes ProgressiveJpeg(std::uint32_t width, std::uint32_t height, int dpi, int scans) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the output itself and leaves it to the caller, so it is
  // copied into a vector and freed here after the compressor is destroyed.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  // The defaults depend on in_color_space, so that is set before; density and progression come
  // after, or the defaults would overwrite them.
  jpeg_set_defaults(&info);
  info.density_unit = 1;
  info.X_density = info.Y_density = static_cast<UINT16>(dpi);
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(width, 255);
  JSAMPROW rows[1] = {row.data()};
  while (info.next_scanline < height) jpeg_write_scanlines(&info, rows, 1);
  jpeg_finish_compress(&info);
  Bytes jpeg(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  // The first scan: from its SOS marker to the next marker in the entropy-coded data.
  std::size_t start = 0;
  for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xda) {
      start = i;
      break;
    }
  }
  if (start == 0) throw std::runtime_error("libjpeg wrote no scan");
  // The SOS length includes its own two bytes but not the marker. A length of 8 puts the first
  // entropy-coded byte at start + 10.
  std::size_t end = start + 2 + (std::size_t{jpeg[start + 2]} << 8 | jpeg[start + 3]);
  // Inside entropy-coded data ff 00 is a stuffed data byte and ff d0 to ff d7 are restart markers;
  // neither ends the scan.
  const auto isMarker = [&](std::size_t at) {
    return jpeg[at] == 0xff && jpeg[at + 1] != 0 && (jpeg[at + 1] < 0xd0 || jpeg[at + 1] > 0xd7);
  };
  while (end + 1 < jpeg.size() && !isMarker(end)) ++end;
  const Bytes scan(jpeg.begin() + static_cast<std::ptrdiff_t>(start), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  Bytes repeated;
  for (int i = 1; i < scans; ++i) repeated.insert(repeated.end(), scan.begin(), scan.end());
  // The copies go directly behind the original, before any later table can replace the Huffman
  // tables they are decoded with.
  jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(end), repeated.begin(), repeated.end());
  return jpeg;
}

// Changes the first frame header only, baseline, extended or progressive; the coded data keeps its
// old extent. After the marker come two length bytes and one for the precision, then the height
// before the width, hence offsets 5 and 7.
void PatchJpegSize(Bytes& jpeg, std::uint16_t width, std::uint16_t height) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xff && jpeg[i + 1] >= 0xc0 && jpeg[i + 1] <= 0xc2) {
      jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
      jpeg[i + 6] = static_cast<std::uint8_t>(height);
      jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
      jpeg[i + 8] = static_cast<std::uint8_t>(width);
      return;
    }
  }
  throw std::runtime_error("no frame header to patch");
}

namespace {

ssize_t Collect(void* context, unsigned char* buffer, size_t length) {
  auto* bytes = static_cast<Bytes*>(context);
  bytes->insert(bytes->end(), buffer, buffer + length);
  return static_cast<ssize_t>(length);
}

// libcups' own PWG sync word and page header for the page, its size patched in afterwards.
Bytes PwgHeader(std::uint32_t width, std::uint32_t height, unsigned dpi) {
  cups_page_header2_t header{};
  std::snprintf(header.MediaClass, sizeof header.MediaClass, "PwgRaster");
  header.HWResolution[0] = header.HWResolution[1] = dpi;
  header.cupsWidth = 8;
  header.cupsHeight = 1;
  header.cupsBitsPerColor = 8;
  header.cupsBitsPerPixel = 8;
  header.cupsBytesPerLine = 8;
  header.cupsColorOrder = CUPS_ORDER_CHUNKED;
  header.cupsColorSpace = CUPS_CSPACE_SW;
  header.cupsNumColors = 1;
  // The page size is in points: 2480 pixels at 300 dpi give 595.
  header.PageSize[0] = static_cast<unsigned>(std::lround(width * 72.0 / dpi));
  header.PageSize[1] = static_cast<unsigned>(std::lround(height * 72.0 / dpi));
  Bytes bytes;
  cups_raster_t* raster = cupsRasterOpenIO(Collect, &bytes, CUPS_RASTER_WRITE_PWG);
  if (raster == nullptr || cupsRasterWriteHeader2(raster, &header) == 0) throw std::runtime_error("libcups fails");
  unsigned char row[8] = {255, 255, 255, 255, 255, 255, 255, 255};
  cupsRasterWritePixels(raster, row, sizeof row);
  cupsRasterClose(raster);
  // Keeps the 4-byte sync word and the header and cuts off the coded row, which was written only
  // to complete the small 8 x 1 page.
  bytes.resize(4 + sizeof(cups_page_header2_t));
  // PWG raster headers are big-endian. At one byte a pixel the bytes per line equal the width, so
  // the three fields must change together.
  SetBig(bytes, 4 + offsetof(cups_page_header2_t, cupsWidth), width);
  SetBig(bytes, 4 + offsetof(cups_page_header2_t, cupsHeight), height);
  SetBig(bytes, 4 + offsetof(cups_page_header2_t, cupsBytesPerLine), width);
  return bytes;
}

}  // namespace

// Codes the rows once and appends header and rows for each page. A count byte holds one less than
// the number of repeats: 600 rows become groups of 256, 256 and 88, stored as 255, 255 and 87.
Bytes WhitePwg(std::uint32_t width, std::uint32_t height, unsigned dpi, std::size_t pages) {
  const Bytes header = PwgHeader(width, height, dpi);
  Bytes rows;
  for (std::uint32_t done = 0; done < height;) {
    const std::uint32_t repeat = std::min<std::uint32_t>(256, height - done);
    rows.push_back(static_cast<std::uint8_t>(repeat - 1));
    for (std::uint32_t x = 0; x < width;) {
      // A run byte up to 127 repeats the next pixel, so one run covers at most 128 pixels: a 300
      // pixel row is 128, 128 and 44.
      const std::uint32_t run = std::min<std::uint32_t>(128, width - x);
      rows.push_back(static_cast<std::uint8_t>(run - 1));
      rows.push_back(255);
      x += run;
    }
    done += repeat;
  }
  // The sync word stands once at the start of the file; each page adds only its header and rows.
  Bytes bytes(header.begin(), header.begin() + 4);
  for (std::size_t page = 0; page < pages; ++page) {
    bytes.insert(bytes.end(), header.begin() + 4, header.end());
    bytes.insert(bytes.end(), rows.begin(), rows.end());
  }
  return bytes;
}

}  // namespace hostile
