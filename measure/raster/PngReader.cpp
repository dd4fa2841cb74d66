// PNG through libpng: one sheet, read a row at a time unless interlaced.
// libpng reports errors by longjmp, so every libpng call sits in a small
// function with nothing to destroy between setjmp and the call.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

#include "ExifOrientation.h"
#include "Measurement.h"
#include "PixelLayout.h"
#include "RasterReader.h"

namespace measure {
namespace {

// Handed to libpng by address, both for reading and for errors, so it has to stay in place as long
// as the read struct lives.
struct PngState {
  ByteCursor* cursor = nullptr;
  char error[256] = {};
};

// An exception must not unwind through libpng's C frames, so one from the cursor becomes a short
// read. png_error is called only after the handler has been left, since it jumps away and does not
// return.
void ReadData(png_structp png, png_bytep buffer, png_size_t length) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  std::size_t got = 0;
  try {
    got = state->cursor->Read(buffer, length);
  } catch (const std::exception&) {
    got = 0;
  }
  if (got != length) png_error(png, "the file ends early");
}

void KeepError(png_structp png, png_const_charp message) {
  auto* state = static_cast<PngState*>(png_get_error_ptr(png));
  // A message longer than 255 characters is cut to fit, still with its terminating zero.
  std::snprintf(state->error, sizeof state->error, "%s", message);
  png_longjmp(png, 1);
}

void DropWarning(png_structp, png_const_charp) {}

struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  int channels = 0;                // after the transforms
  int storedChannels = 0;          // in the file
  bool alpha = false;              // the last channel after the transforms
  std::optional<int> orientation;  // from an eXIf chunk
  png_uint_32 resolutionX = 0, resolutionY = 0;
  int resolutionUnit = -1;
};

bool ReadHeader(png_structp png, png_infop info, PngHeader& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colorType, &header.interlace,
               nullptr, nullptr);
  // Counted before the transforms: a palette image has one channel here, and three or four once
  // expanded.
  header.storedChannels = png_get_channels(png, info);
  png_bytep exif = nullptr;
  png_uint_32 exifBytes = 0;
  if (png_get_eXIf_1(png, info, &exifBytes, &exif) != 0) header.orientation = ExifOrientation(exif, exifBytes);
  if (png_get_pHYs(png, info, &header.resolutionX, &header.resolutionY, &header.resolutionUnit) == 0) {
    // libpng's own units are 0 (unknown) and 1 (metre), so -1 can stand for a missing chunk.
    header.resolutionUnit = -1;
  }
  return true;
}

// Palette, low bit depths and 16 bits become 8-bit gray or RGB, with alpha
// where the file has it (tRNS too): the reader lays it over white paper.
bool SetTransforms(png_structp png, png_infop info, PngHeader& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_expand(png);
  png_set_strip_16(png);
  // Has to come before png_read_update_info, which fixes the transforms and the row format that
  // the channel count below is read from.
  if (header.interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header.channels = png_get_channels(png, info);
  header.alpha = header.channels == 2 || header.channels == 4;
  return true;
}

// The jump target is set anew on each call, because one left by a function that has returned is no
// longer valid.
bool ReadRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_row(png, row, nullptr);
  return true;
}

bool ReadImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

// NextSheet has to succeed before ReadRows, which relies on the header, layout and transforms it
// sets. ReadRows uses up libpng's stream, so it can run once.
class PngReader : public RasterReader {
 public:
  PngReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits)
      : cursor_(std::move(bytes)), limits_(limits) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state_, KeepError, DropWarning);
    if (png_ == nullptr) throw UnreadableFile("libpng cannot be set up");
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      // A constructor that throws never reaches its destructor, so the read struct is freed here.
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw UnreadableFile("libpng cannot be set up");
    }
    state_.cursor = &cursor_;
    png_set_read_fn(png_, &state_, ReadData);
    // A wider or taller image makes libpng fail while reading the header, which NextSheet reports
    // through Fail.
    png_set_user_limits(png_, limits.side, limits.side);
    // Measure needs the pixels, pHYs and eXIf's orientation: every other
    // ancillary chunk (text, zTXt that inflates to gigabytes, iCCP) is skipped
    // unread, and no chunk kept is read whole past a megabyte.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    // Each name takes five bytes, four letters and a zero, and the 2 below counts names, not
    // bytes. This call follows the general one so that it overrides it for these two. tRNS is not
    // among the chunks libpng skips that way, so transparency still arrives.
    static constexpr png_byte kKept[] = {'p', 'H', 'Y', 's', '\0', 'e', 'X', 'I', 'f', '\0'};
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_AS_DEFAULT, kKept, 2);
    png_set_chunk_malloc_max(png_, limits.pngChunkBytes);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() override { png_destroy_read_struct(&png_, &info_, nullptr); }

  std::optional<std::size_t> SheetCount() override { return 1; }

  bool NextSheet(RasterSheet& sheet) override {
    if (started_) return false;
    // Set before anything is read, so a sheet that failed is not tried again.
    started_ = true;
    if (!ReadHeader(png_, info_, header_)) Fail("its PNG header cannot be read");
    // The size is checked before SetTransforms, where libpng allocates its row buffers.
    CheckSheetSize(header_.width, header_.height, 1, limits_);
    if (header_.orientation) CheckOrientationTag(*header_.orientation, "EXIF Orientation (eXIf)", "sheet 1");
    if (!SetTransforms(png_, info_, header_)) Fail("its PNG header cannot be read");
    const int colours = header_.alpha ? header_.channels - 1 : header_.channels;
    // Describes rows as OverWhite returns them, so alpha is not counted: RGBA gives 3 samples,
    // gray with alpha gives 1.
    layout_ = {colours >= 3 ? Tone::kRgb : Tone::kLightness, 8, colours};
    if (!IsSupported(layout_)) throw UnreadableFile("its PNG pixels cannot be converted");
    CheckBufferSize(DecodedRowBytes(), "one PNG row", limits_);
    // Interlaced passes each fill pixels spread over the image, so no row is complete until the
    // last passes and the whole image must fit in memory.
    if (header_.interlace != PNG_INTERLACE_NONE) {
      CheckBufferSize(DecodedRowBytes() * header_.height, "the interlaced PNG, read whole,", limits_);
    }
    sheet.width = header_.width;
    sheet.height = header_.height;
    // Uncompressed size at the file's own depth, each row rounded up to whole bytes: 10 pixels of
    // 1 bit make (10 + 7) / 8 = 2 bytes.
    sheet.storedBytes =
        (std::uint64_t{header_.width} * static_cast<unsigned>(header_.bitDepth * header_.storedChannels) + 7) / 8 *
        header_.height;
    // A palette image has the colour bit set too, so it is called colour.
    sheet.description = std::to_string(header_.bitDepth) + "-bit " +
                        ((header_.colorType & PNG_COLOR_MASK_COLOR) != 0 ? "colour" : "gray") + " PNG";
    if (header_.resolutionUnit == PNG_RESOLUTION_METER && header_.resolutionX > 0 && header_.resolutionY > 0) {
      // pHYs counts pixels per metre: 11811 becomes 299.9994 dpi.
      sheet.dpiX = header_.resolutionX * 0.0254;
      sheet.dpiY = header_.resolutionY * 0.0254;
      sheet.resolutionSource = "PNG pHYs";
    } else {
      sheet.resolutionSource = header_.resolutionUnit == -1 ? "the PNG has no pHYs chunk"
                                                            : "the PNG's pHYs gives no unit, only an aspect ratio";
    }
    return true;
  }

  // The sink gets the same buffer for each row, overwritten by the next, so it must copy what it
  // wants to keep. When a row fails to decode in an image that is not interlaced, the sink has
  // already had the rows above it.
  void ReadRows(const RowSink& sink) override {
    const auto rowBytes = static_cast<std::size_t>(DecodedRowBytes());
    std::vector<std::uint8_t> darkness(header_.width);
    if (header_.interlace != PNG_INTERLACE_NONE) {
      std::vector<std::uint8_t> image(rowBytes * header_.height);
      std::vector<png_bytep> rows(header_.height);
      // The row pointers lead into one block, which has to outlive the ReadImage call that fills
      // it.
      for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = image.data() + y * rowBytes;
      if (!ReadImage(png_, rows.data())) Fail("its interlaced PNG pixels cannot be decoded");
      for (png_uint_32 y = 0; y < header_.height; ++y) {
        ToDarkness(layout_, OverWhite(rows[y]), header_.width, darkness.data());
        sink(y, darkness.data());
      }
      return;
    }
    std::vector<std::uint8_t> row(rowBytes);
    for (png_uint_32 y = 0; y < header_.height; ++y) {
      if (!ReadRow(png_, row.data())) Fail("PNG row " + std::to_string(y) + " cannot be decoded");
      ToDarkness(layout_, OverWhite(row.data()), header_.width, darkness.data());
      sink(y, darkness.data());
    }
  }

 private:
  std::uint64_t DecodedRowBytes() const {
    return std::uint64_t{header_.width} * static_cast<unsigned>(header_.channels);
  }

  // A decoded row laid over white paper: what a viewer shows of it. A pixel
  // with no alpha shows nothing, whatever its colour: a raster transparent
  // everywhere has nothing on it.
  const std::uint8_t* OverWhite(const std::uint8_t* row) {
    // Without alpha the caller's own row comes back; otherwise the result lies in `opaque_` and
    // lasts until the next call.
    if (!header_.alpha) return row;
    const auto colours = static_cast<std::size_t>(header_.channels - 1);
    opaque_.resize(header_.width * colours);
    for (std::size_t x = 0; x < header_.width; ++x) {
      const std::uint8_t* pixel = row + x * (colours + 1);
      const unsigned alpha = pixel[colours];
      for (std::size_t c = 0; c < colours; ++c) {
        // Adding 127 rounds to the nearest: black at alpha 128 gives (0 + 255 * 127 + 127) / 255 =
        // 127. The sum before rounding is at most 255 * 255, so the result fits a byte.
        opaque_[x * colours + c] = static_cast<std::uint8_t>((pixel[c] * alpha + 255u * (255u - alpha) + 127u) / 255u);
      }
    }
    return opaque_.data();
  }

  // The reason is the text KeepError stored before jumping back, so this is called after a wrapper
  // returned false.
  [[noreturn]] void Fail(const std::string& what) {
    throw UnreadableFile(what + ": " + (state_.error[0] != '\0' ? state_.error : "libpng gives no reason"));
  }

  ByteCursor cursor_;
  RasterLimits limits_;
  PngState state_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  PngHeader header_;
  PixelLayout layout_;  // of the colours, alpha laid over white
  // Kept between rows so that its memory is reused.
  std::vector<std::uint8_t> opaque_;
  bool started_ = false;
};

}  // namespace

// Nothing of the PNG is parsed here, so a malformed header shows only at NextSheet.
std::unique_ptr<RasterReader> OpenPngReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits) {
  return std::make_unique<PngReader>(std::move(bytes), limits);
}

}  // namespace measure
