// PNG through libpng: one sheet, read a row at a time unless interlaced.
// libpng reports errors by longjmp, so every libpng call sits in a small
// function with nothing to destroy between setjmp and the call.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "Measurement.h"
#include "PixelLayout.h"
#include "RasterReader.h"

namespace measure {
namespace {

struct PngState {
  ByteCursor* cursor = nullptr;
  char error[256] = {};
};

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
  std::snprintf(state->error, sizeof state->error, "%s", message);
  png_longjmp(png, 1);
}

void DropWarning(png_structp, png_const_charp) {}

struct PngHeader {
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0, interlace = 0;
  int channels = 0;
  png_uint_32 resolutionX = 0, resolutionY = 0;
  int resolutionUnit = -1;
};

bool ReadHeader(png_structp png, png_infop info, PngHeader& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_get_IHDR(png, info, &header.width, &header.height, &header.bitDepth, &header.colorType, &header.interlace,
               nullptr, nullptr);
  if (png_get_pHYs(png, info, &header.resolutionX, &header.resolutionY, &header.resolutionUnit) == 0) {
    header.resolutionUnit = -1;
  }
  return true;
}

// Palette, low bit depths and 16 bits become 8-bit gray or RGB; alpha is dropped.
bool SetTransforms(png_structp png, png_infop info, PngHeader& header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  if (header.interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  header.channels = png_get_channels(png, info);
  return true;
}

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

class PngReader : public RasterReader {
 public:
  PngReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits)
      : cursor_(std::move(bytes)), limits_(limits) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state_, KeepError, DropWarning);
    if (png_ == nullptr) throw UnreadableFile("libpng cannot be set up");
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) {
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw UnreadableFile("libpng cannot be set up");
    }
    state_.cursor = &cursor_;
    png_set_read_fn(png_, &state_, ReadData);
    png_set_user_limits(png_, limits.side, limits.side);
    png_set_chunk_malloc_max(png_, limits.decodeBufferBytes);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  ~PngReader() override { png_destroy_read_struct(&png_, &info_, nullptr); }

  std::optional<std::size_t> SheetCount() override { return 1; }

  bool NextSheet(RasterSheet& sheet) override {
    if (started_) return false;
    started_ = true;
    if (!ReadHeader(png_, info_, header_)) Fail("its PNG header cannot be read");
    CheckSheetSize(header_.width, header_.height, 1, limits_);
    if (!SetTransforms(png_, info_, header_)) Fail("its PNG header cannot be read");
    layout_ = {header_.channels >= 3 ? Tone::kRgb : Tone::kLightness, 8, header_.channels};
    if (!IsSupported(layout_)) throw UnreadableFile("its PNG pixels cannot be converted");
    CheckBufferSize(RowBytes(layout_, header_.width), "one PNG row", limits_);
    if (header_.interlace != PNG_INTERLACE_NONE) {
      CheckBufferSize(RowBytes(layout_, header_.width) * header_.height, "the interlaced PNG, read whole,", limits_);
    }
    sheet.width = header_.width;
    sheet.height = header_.height;
    sheet.description = std::to_string(header_.bitDepth) + "-bit " +
                        ((header_.colorType & PNG_COLOR_MASK_COLOR) != 0 ? "colour" : "gray") + " PNG";
    if (header_.resolutionUnit == PNG_RESOLUTION_METER && header_.resolutionX > 0 && header_.resolutionY > 0) {
      sheet.dpiX = header_.resolutionX * 0.0254;
      sheet.dpiY = header_.resolutionY * 0.0254;
      sheet.resolutionSource = "PNG pHYs";
    } else {
      sheet.resolutionSource = header_.resolutionUnit == -1 ? "the PNG has no pHYs chunk"
                                                            : "the PNG's pHYs gives no unit, only an aspect ratio";
    }
    return true;
  }

  void ReadRows(const RowSink& sink) override {
    const auto rowBytes = static_cast<std::size_t>(RowBytes(layout_, header_.width));
    std::vector<std::uint8_t> darkness(header_.width);
    if (header_.interlace != PNG_INTERLACE_NONE) {
      std::vector<std::uint8_t> image(rowBytes * header_.height);
      std::vector<png_bytep> rows(header_.height);
      for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = image.data() + y * rowBytes;
      if (!ReadImage(png_, rows.data())) Fail("its interlaced PNG pixels cannot be decoded");
      for (png_uint_32 y = 0; y < header_.height; ++y) {
        ToDarkness(layout_, rows[y], header_.width, darkness.data());
        sink(y, darkness.data());
      }
      return;
    }
    std::vector<std::uint8_t> row(rowBytes);
    for (png_uint_32 y = 0; y < header_.height; ++y) {
      if (!ReadRow(png_, row.data())) Fail("PNG row " + std::to_string(y) + " cannot be decoded");
      ToDarkness(layout_, row.data(), header_.width, darkness.data());
      sink(y, darkness.data());
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    throw UnreadableFile(what + ": " + (state_.error[0] != '\0' ? state_.error : "libpng gives no reason"));
  }

  ByteCursor cursor_;
  RasterLimits limits_;
  PngState state_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  PngHeader header_;
  PixelLayout layout_;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<RasterReader> OpenPngReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits) {
  return std::make_unique<PngReader>(std::move(bytes), limits);
}

}  // namespace measure
