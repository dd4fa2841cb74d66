// TIFF through libtiff: every page is a sheet; stripped images are read a row at
// a time, tiled ones a row of tiles at a time.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Measurement.h"
#include "PixelLayout.h"
#include "RasterReader.h"
#include "TiffTagFilter.h"

namespace measure {
namespace {

// What the callbacks below share for one open file. libtiff holds its address as an opaque handle,
// so it must stay in place for as long as the TIFF is open.
struct TiffHandle {
  ByteCursor cursor;
  std::string lastError;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
  auto* self = static_cast<TiffHandle*>(handle);
  if (size < 0) return -1;
  // An exception must not travel through libtiff's C code, so it is caught here and becomes the -1
  // that libtiff takes as a failed read.
  try {
    return static_cast<tmsize_t>(self->cursor.Read(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(size)));
  } catch (const std::exception& failure) {
    // This overwrites any earlier text, whereas KeepError fills only an empty one, so the source's
    // own reason outlasts libtiff's later complaint about the failed read.
    self->lastError = failure.what();
    return -1;
  }
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto* self = static_cast<TiffHandle*>(handle);
  std::uint64_t base = 0;
  if (whence == SEEK_CUR) base = self->cursor.offset();
  if (whence == SEEK_END) base = self->cursor.source().Size();
  // SEEK_SET leaves base at 0. The offset is unsigned, so a step backwards arrives as a huge
  // number, and the sum wraps round to the right place.
  self->cursor.Seek(base + offset);
  return self->cursor.offset();
}

// There is nothing to close: the cursor belongs to the reader and goes with it.
int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t handle) { return static_cast<TiffHandle*>(handle)->cursor.source().Size(); }

// libtiff's errors become part of our message; its warnings (unknown tags and
// the like) are noise for a user and go nowhere.
int KeepError(TIFF*, void* handle, const char* module, const char* format, va_list arguments) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  auto* self = static_cast<TiffHandle*>(handle);
  // The first message is kept, as later ones are often only consequences of it. Text beyond the
  // 511 characters that fit is cut off.
  if (self->lastError.empty()) self->lastError = std::string(module != nullptr ? module : "libtiff") + ": " + text;
  // A nonzero result tells libtiff that the message is dealt with, so its global handler is not
  // called as well.
  return 1;
}

// With MINISWHITE a larger sample is darker, with MINISBLACK it is lighter, hence the two gray
// tones. An interpretation that is not listed, such as a palette, is refused in Describe.
constexpr std::array<ToneName, 4> kPhotometricTones{{{PHOTOMETRIC_MINISWHITE, Tone::kDarkness, "gray"},
                                                     {PHOTOMETRIC_MINISBLACK, Tone::kLightness, "gray"},
                                                     {PHOTOMETRIC_RGB, Tone::kRgb, "RGB"},
                                                     {PHOTOMETRIC_SEPARATED, Tone::kCmyk, "CMYK"}}};

int DropWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

std::string CompressionName(std::uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return "uncompressed";
    case COMPRESSION_CCITTFAX3: return "CCITT G3";
    case COMPRESSION_CCITTFAX4: return "CCITT G4";
    case COMPRESSION_LZW: return "LZW";
    case COMPRESSION_PACKBITS: return "PackBits";
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return "Deflate";
    case COMPRESSION_JPEG: return "JPEG";
    default: return "compression " + std::to_string(compression);
  }
}

// Opening the file loads its first directory; NextSheet then steps through the directories, and
// Describe checks each one and sets layout_, width_ and height_. ReadRows decodes by those fields,
// so it is valid only after NextSheet has returned true, and it reads that sheet.
class TiffReader : public RasterReader {
 public:
  TiffReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits)
      : handle_{ByteCursor(WithoutUnusedTiffTags(std::move(bytes), limits.sheets)), {}}, limits_(limits) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // libtiff's own buffers; ours are checked, with the limit named, before they are made.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(limits.decodeBufferBytes + (16u << 20)));
    // The handlers are set on this file's options and not globally, so each reader collects only
    // its own errors. They are in place before the open, so that a bad header has a reason to
    // report.
    TIFFOpenOptionsSetErrorHandlerExtR(options, KeepError, &handle_);
    TIFFOpenOptionsSetWarningHandlerExtR(options, DropWarning, &handle_);
    // The "m" turns memory mapping off: the bytes come through ReadProc, and the two mapping
    // procedures can be null.
    tiff_ = TIFFClientOpenExt("raster", "rm", &handle_, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, nullptr,
                              nullptr, options);
    // Freed before the check below, so that the throw does not leak the options.
    TIFFOpenOptionsFree(options);
    if (tiff_ == nullptr) throw UnreadableFile("its TIFF header cannot be read: " + LastError());
  }
  // A copy would close the same TIFF twice, and libtiff would still point at the first reader's
  // handle_.
  TiffReader(const TiffReader&) = delete;
  TiffReader& operator=(const TiffReader&) = delete;
  // The destructor's body runs before the members are destroyed, so handle_ is still alive if
  // libtiff uses it while closing.
  ~TiffReader() override { TIFFClose(tiff_); }

  std::optional<std::size_t> SheetCount() override {
    const tdir_t count = TIFFNumberOfDirectories(tiff_);
    handle_.lastError.clear();  // a broken chain is reported where reading reaches it
    return count > 0 ? std::optional<std::size_t>(count) : std::nullopt;
  }

  bool NextSheet(RasterSheet& sheet) override {
    // The first call moves nowhere, because opening the file has already read the first directory.
    if (number_ > 0) {
      // What libtiff said while the last sheet was read belongs to it, not to the next one.
      handle_.lastError.clear();
      if (TIFFLastDirectory(tiff_) != 0) return false;
      if (!TIFFReadDirectory(tiff_)) {
        // A failure without a message counts as the end of the sheets, one with a message as a
        // damaged file. The number in the text is number_ + 1 because the count has not moved on
        // yet.
        if (handle_.lastError.empty()) return false;
        throw UnreadableFile("sheet " + std::to_string(number_ + 1) +
                             ": its TIFF directory cannot be read: " + LastError());
      }
    }
    // Counted up before Describe runs, so that its error messages name the sheet being described,
    // starting from 1.
    ++number_;
    sheet = Describe();
    return true;
  }

  void ReadRows(const RowSink& sink) override {
    if (TIFFIsTiled(tiff_)) {
      ReadTiles(sink);
      return;
    }
    std::vector<std::uint8_t> darkness(width_);
    // libtiff writes a whole scanline of its own reckoning, which can be longer than ours.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(ScanlineBytes()));
    for (std::uint32_t y = 0; y < height_; ++y) {
      if (TIFFReadScanline(tiff_, row.data(), y, 0) < 0) {
        throw UnreadableFile(Where() + "row " + std::to_string(y) + " cannot be decoded: " + LastError());
      }
      ToDarkness(layout_, row.data(), width_, darkness.data());
      // The sink is given the same buffer for every row, so it has to copy whatever it wants to
      // keep.
      sink(y, darkness.data());
    }
  }

 private:
  std::string Where() const { return "sheet " + std::to_string(number_) + ": "; }

  std::uint64_t ScanlineBytes() const { return std::max(RowBytes(layout_, width_), TIFFScanlineSize64(tiff_)); }

  // Takes the message and clears it, so that an error is reported once and does not turn up again
  // in a later failure.
  std::string LastError() {
    std::string text = handle_.lastError.empty() ? "libtiff gives no reason" : handle_.lastError;
    handle_.lastError.clear();
    return text;
  }

  // TIFFGetFieldDefaulted writes through an untyped variadic argument, so T must be exactly the
  // type libtiff uses for the tag: 16 bits for BitsPerSample, 32 for TileLength. A wrong width
  // would corrupt memory or leave part of the value unset.
  template <typename T>
  T Field(ttag_t tag, T fallback) {
    T value = fallback;
    if (!TIFFGetFieldDefaulted(tiff_, tag, &value)) return fallback;
    return value;
  }

  RasterSheet Describe() {
    RasterSheet sheet;
    // Zeroed so that a missing size tag hands 0 to CheckSheetSize and not an indeterminate value.
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff_, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff_, TIFFTAG_IMAGELENGTH, &height);
    CheckSheetSize(width, height, number_, limits_);
    width_ = width;
    height_ = height;
    sheet.width = width;
    sheet.height = height;

    const auto bits = Field<std::uint16_t>(TIFFTAG_BITSPERSAMPLE, 1);
    const auto samples = Field<std::uint16_t>(TIFFTAG_SAMPLESPERPIXEL, 1);
    std::uint16_t photometric = 0;
    if (TIFFGetField(tiff_, TIFFTAG_PHOTOMETRIC, &photometric) == 0) {
      throw UnreadableFile(Where() +
                           "its PhotometricInterpretation tag is missing, so whether 0 is white or black "
                           "is not known");
    }
    const auto planar = Field<std::uint16_t>(TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const auto compression = Field<std::uint16_t>(TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    const std::string kind = std::to_string(bits) + "-bit, " + std::to_string(samples) + " samples a pixel";
    if (planar != PLANARCONFIG_CONTIG)
      throw UnreadableFile(Where() + "its samples lie in separate planes, not supported");
    if (compression == COMPRESSION_JPEG && (photometric == PHOTOMETRIC_YCBCR || photometric == PHOTOMETRIC_RGB)) {
      // This has to come before the size checks below, since libtiff's scanline and tile sizes for
      // subsampled data depend on the colour mode.
      TIFFSetField(tiff_, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);  // libjpeg turns YCbCr into RGB
      photometric = PHOTOMETRIC_RGB;
    }
    const ToneName* tone = FindTone(kPhotometricTones, photometric);
    if (tone == nullptr) {
      throw UnreadableFile(Where() + "its photometric interpretation " + std::to_string(photometric) +
                           " is not supported (gray, RGB and CMYK are)");
    }
    layout_.tone = tone->tone;
    sheet.description = tone->name;
    // A missing InkSet tag is taken as CMYK; only a different value is refused.
    if (photometric == PHOTOMETRIC_SEPARATED && Field<std::uint16_t>(TIFFTAG_INKSET, INKSET_CMYK) != INKSET_CMYK) {
      throw UnreadableFile(Where() + "its inks are not CMYK");
    }
    layout_.bitsPerSample = bits;
    layout_.samplesPerPixel = samples;
    if (!IsSupported(layout_)) throw UnreadableFile(Where() + sheet.description + " " + kind + " is not supported");
    CheckBufferSize(ScanlineBytes(), Where() + "one row", limits_);
    if (TIFFIsTiled(tiff_)) {
      CheckBufferSize(static_cast<std::uint64_t>(TIFFTileSize64(tiff_)), Where() + "one tile", limits_);
      // ReadTiles holds one byte of darkness per pixel for a whole row of tiles: tiles 256 high on
      // a sheet 20000 wide need 5,120,000 bytes. The cast makes the product 64 bits wide, so it
      // cannot wrap before it is checked.
      CheckBufferSize(static_cast<std::uint64_t>(Field<std::uint32_t>(TIFFTAG_TILELENGTH, 0)) * width,
                      Where() + "one row of tiles", limits_);
    }
    // For 1-bit sheets the tone is left out, giving "1-bit CCITT G4 TIFF" beside "8-bit gray LZW
    // tiled TIFF".
    sheet.description = std::to_string(bits) + "-bit " + (bits == 1 ? std::string() : sheet.description + " ") +
                        CompressionName(compression) + (TIFFIsTiled(tiff_) ? " tiled" : "") + " TIFF";
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    if (TIFFGetField(tiff_, TIFFTAG_ORIENTATION, &orientation) != 0) {
      CheckOrientationTag(orientation, "TIFF Orientation", "sheet " + std::to_string(number_));
    }
    ReadResolution(sheet);
    // The size of the decoded rows, not of the compressed data in the file.
    sheet.storedBytes = ScanlineBytes() * height;
    return sheet;
  }

  void ReadResolution(RasterSheet& sheet) {
    float x = 0.0f, y = 0.0f;
    const bool hasX = TIFFGetField(tiff_, TIFFTAG_XRESOLUTION, &x) != 0;
    const bool hasY = TIFFGetField(tiff_, TIFFTAG_YRESOLUTION, &y) != 0;
    const auto unit = Field<std::uint16_t>(TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    // When the resolution is unusable, dpiX and dpiY are left untouched and resolutionSource says
    // why. The negated comparison catches NaN too.
    if (!hasX || !(x > 0.0f) || !std::isfinite(x)) {
      sheet.resolutionSource = "the TIFF has no XResolution";
      return;
    }
    if (unit == RESUNIT_NONE) {
      sheet.resolutionSource = "the TIFF's ResolutionUnit is none";
      return;
    }
    // Pixels per centimetre times 2.54 are pixels per inch: 118.11 gives about 300 dpi.
    const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    sheet.dpiX = x * perInch;
    // A missing or unusable YResolution is replaced by the one along x, that is, square pixels are
    // assumed.
    sheet.dpiY = (hasY && y > 0.0f && std::isfinite(y) ? y : x) * perInch;
    sheet.resolutionSource = "TIFF XResolution and YResolution";
  }

  void ReadTiles(const RowSink& sink) {
    const auto tileWidth = Field<std::uint32_t>(TIFFTAG_TILEWIDTH, 0);
    const auto tileHeight = Field<std::uint32_t>(TIFFTAG_TILELENGTH, 0);
    if (tileWidth == 0 || tileHeight == 0) throw UnreadableFile(Where() + "its tiles have no size");
    const auto tileBytes = static_cast<std::size_t>(TIFFTileSize64(tiff_));
    const auto tileRowBytes = static_cast<std::size_t>(RowBytes(layout_, tileWidth));
    std::vector<std::uint8_t> tile(tileBytes);
    // Holds one row of tiles already turned to darkness, at the sheet's width, because a sheet row
    // is complete only once each tile across it has been decoded.
    std::vector<std::uint8_t> band(static_cast<std::size_t>(tileHeight) * width_);
    for (std::uint32_t top = 0; top < height_; top += tileHeight) {
      const std::uint32_t rows = std::min(tileHeight, height_ - top);
      for (std::uint32_t left = 0; left < width_; left += tileWidth) {
        if (TIFFReadTile(tiff_, tile.data(), left, top, 0, 0) < 0) {
          throw UnreadableFile(Where() + "the tile at " + std::to_string(left) + ", " + std::to_string(top) +
                               " cannot be decoded: " + LastError());
        }
        // Tiles at the right and bottom edges are stored at full size but only partly used: at a
        // width of 1000 with tiles of 256, the last starts at 768 and gives 232 columns. Rows
        // inside a tile are therefore still tileRowBytes apart.
        const std::uint32_t columns = std::min(tileWidth, width_ - left);
        for (std::uint32_t y = 0; y < rows; ++y) {
          // Stops before a row that would reach past the end of the tile's buffer, should
          // libtiff's tile size be smaller than this layout implies.
          if (static_cast<std::uint64_t>(y + 1) * tileRowBytes > tileBytes) break;
          ToDarkness(layout_, tile.data() + y * tileRowBytes, columns,
                     band.data() + static_cast<std::size_t>(y) * width_ + left);
        }
      }
      for (std::uint32_t y = 0; y < rows; ++y) sink(top + y, band.data() + static_cast<std::size_t>(y) * width_);
    }
  }

  TiffHandle handle_;
  RasterLimits limits_;
  TIFF* tiff_ = nullptr;
  std::size_t number_ = 0;
  std::uint32_t width_ = 0, height_ = 0;
  PixelLayout layout_;
};

}  // namespace

// Opening already parses the header, so a file that libtiff cannot open throws UnreadableFile
// here, before a sheet is asked for.
std::unique_ptr<RasterReader> OpenTiffReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits) {
  return std::make_unique<TiffReader>(std::move(bytes), limits);
}

}  // namespace measure
