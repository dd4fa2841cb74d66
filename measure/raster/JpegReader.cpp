// JPEG through libjpeg-turbo, for scans: one sheet, a row at a time. libjpeg
// reports errors by its error_exit, which longjmps back into the small
// function that made the call; nothing there needs destroying.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "ExifOrientation.h"
#include "Measurement.h"
#include "PixelLayout.h"
#include "RasterReader.h"

namespace measure {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct JpegError {
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX] = {};
  char damage[JMSG_LENGTH_MAX] = {};  // the first warning that pixels were made up, not decoded
};

// As with JpegError, the manager comes first so that info->src can be cast back to the whole
// struct in the callbacks.
struct JpegSource {
  jpeg_source_mgr manager{};
  ByteCursor* cursor = nullptr;
  std::vector<std::uint8_t>* buffer = nullptr;
};

// libjpeg expects this call not to return. The text is formatted before the jump, because Fail
// later reads it from the JpegError.
void ErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

// libjpeg calls this as it reads each scan: a progressive JPEG that repeats
// a scan thousands of times is stopped at the limit, not decoded to the end.
struct ScanWatch {
  jpeg_progress_mgr manager{};
  int mostScans = 0;
};

void WatchScans(j_common_ptr info) {
  if (info->is_decompressor == 0) return;
  const auto* watch = reinterpret_cast<ScanWatch*>(info->progress);
  const int scan = reinterpret_cast<j_decompress_ptr>(info)->input_scan_number;
  if (scan <= watch->mostScans) return;
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::snprintf(error->message, sizeof error->message, "it has more than %d scans, over the limit of %d scans a JPEG",
                watch->mostScans, watch->mostScans);
  std::longjmp(error->jump, 1);
}

void DropMessage(j_common_ptr) {}

// Most of libjpeg's warnings are no news (stray bytes between markers); these
// mean that rows past them were filled in, not decoded, and are kept.
void KeepDamage(j_common_ptr info, int level) {
  if (level != -1) return;
  const int code = info->err->msg_code;
  if (code != JWRN_HIT_MARKER && code != JWRN_JPEG_EOF && code != JWRN_MUST_RESYNC && code != JWRN_HUFF_BAD_CODE) {
    return;
  }
  auto* error = reinterpret_cast<JpegError*>(info->err);
  if (error->damage[0] == '\0') info->err->format_message(info, error->damage);
}

// libjpeg would keep every APP1 segment it is asked to save, however many a
// file holds; this keeps the first EXIF one alone and skips the rest.
struct ExifSegment {
  std::vector<std::uint8_t> bytes;
};

int NextByte(j_decompress_ptr info) {
  jpeg_source_mgr* source = info->src;
  if (source->bytes_in_buffer == 0) source->fill_input_buffer(info);  // errors out at the end of the file
  --source->bytes_in_buffer;
  return *source->next_input_byte++;
}

boolean ReadApp1(j_decompress_ptr info) {
  const int high = NextByte(info);
  const long length = ((high << 8) | NextByte(info)) - 2;
  auto* exif = static_cast<ExifSegment*>(info->client_data);
  if (length <= 0) return TRUE;
  if (!exif->bytes.empty() || length < 6) {
    info->src->skip_input_data(info, length);
    return TRUE;
  }
  // Read straight into the segment that outlives this call: a file that ends
  // here longjmps out of NextByte, past any destructor of a local.
  exif->bytes.resize(static_cast<std::size_t>(length));
  for (auto& byte : exif->bytes) byte = static_cast<std::uint8_t>(NextByte(info));
  if (std::memcmp(exif->bytes.data(), "Exif\0\0", 6) != 0) exif->bytes.clear();
  return TRUE;
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Refills the whole buffer from its start. The exception is caught here because it must not unwind
// through libjpeg's C frames; a failed read and the end of the file both leave got at 0 and end in
// ERREXIT, which jumps out instead of returning.
boolean FillBuffer(j_decompress_ptr info) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  std::size_t got = 0;
  try {
    got = source->cursor->Read(source->buffer->data(), source->buffer->size());
  } catch (const std::exception&) {
    got = 0;
  }
  // A truncated file is an error here, not the gray rest libjpeg's own sources make of it.
  if (got == 0) ERREXIT(info, JERR_INPUT_EOF);
  source->manager.next_input_byte = source->buffer->data();
  source->manager.bytes_in_buffer = got;
  return TRUE;
}

// Skips may run past the buffer, so it is refilled as often as needed. With 10000 bytes buffered
// and full refills, skipping 100000 takes steps of 10000, 65536 and 24464. A count of zero or less
// does nothing.
void SkipInput(j_decompress_ptr info, long count) {
  auto* source = reinterpret_cast<JpegSource*>(info->src);
  while (count > 0) {
    if (source->manager.bytes_in_buffer == 0) FillBuffer(info);
    const auto step = std::min<std::size_t>(static_cast<std::size_t>(count), source->manager.bytes_in_buffer);
    source->manager.next_input_byte += step;
    source->manager.bytes_in_buffer -= step;
    count -= static_cast<long>(step);
  }
}

// setjmp returns 0 when first called and 1 after ErrorExit's jump. The jump is only valid while
// the function that called setjmp is still running, so ReadHeader, Start and ReadLine each set
// their own.
bool ReadHeader(jpeg_decompress_struct* info, JpegError* error) {
  if (setjmp(error->jump)) return false;
  jpeg_read_header(info, TRUE);
  return true;
}

bool Start(jpeg_decompress_struct* info, JpegError* error) {
  if (setjmp(error->jump)) return false;
  // Must be set between reading the header and starting. Gray output makes libjpeg do the colour
  // conversion and gives one byte a pixel; CMYK and YCCK keep libjpeg's default output, CMYK.
  if (info->jpeg_color_space != JCS_CMYK && info->jpeg_color_space != JCS_YCCK) info->out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(info);
  return true;
}

bool ReadLine(jpeg_decompress_struct* info, JpegError* error, std::uint8_t* row) {
  if (setjmp(error->jump)) return false;
  JSAMPROW rows[1] = {row};
  return jpeg_read_scanlines(info, rows, 1) == 1;
}

class JpegReader : public RasterReader {
 public:
  JpegReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits)
      : cursor_(std::move(bytes)), limits_(limits), buffer_(kChunk) {
    info_.err = jpeg_std_error(&error_.manager);
    error_.manager.error_exit = ErrorExit;
    error_.manager.output_message = DropMessage;
    error_.manager.emit_message = KeepDamage;
    jpeg_create_decompress(&info_);
    // Progressive images are held whole by libjpeg; this bounds them.
    info_.mem->max_memory_to_use = static_cast<long>(limits.decodeBufferBytes);
    scans_.manager.progress_monitor = WatchScans;
    scans_.mostScans = limits.jpegScans;
    info_.progress = &scans_.manager;
    source_.cursor = &cursor_;
    source_.buffer = &buffer_;
    source_.manager.init_source = InitSource;
    source_.manager.fill_input_buffer = FillBuffer;
    source_.manager.skip_input_data = SkipInput;
    source_.manager.resync_to_restart = jpeg_resync_to_restart;
    source_.manager.term_source = TermSource;
    info_.src = &source_.manager;
    // The EXIF segment, for its orientation.
    info_.client_data = &exif_;
    jpeg_set_marker_processor(&info_, JPEG_APP0 + 1, ReadApp1);
  }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;
  ~JpegReader() override { jpeg_destroy_decompress(&info_); }

  std::optional<std::size_t> SheetCount() override { return 1; }

  bool NextSheet(RasterSheet& sheet) override {
    if (started_) return false;
    started_ = true;
    if (!ReadHeader(&info_, &error_)) Fail("its JPEG header cannot be read");
    CheckSheetSize(info_.image_width, info_.image_height, 1, limits_);
    // The segment starts "Exif\0\0", then the TIFF header.
    const std::size_t header = exif_.bytes.empty() ? 0 : 6;
    if (const auto orientation = ExifOrientation(exif_.bytes.data() + header, exif_.bytes.size() - header)) {
      CheckOrientationTag(*orientation, "EXIF Orientation", "sheet 1");
    }
    const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    const auto rowBytes = static_cast<std::uint64_t>(info_.image_width) * (cmyk ? 4u : 1u);
    CheckBufferSize(rowBytes, "one JPEG row", limits_);
    if (info_.progressive_mode) {
      CheckBufferSize(static_cast<std::uint64_t>(info_.image_width) * info_.image_height * 2u *
                          static_cast<unsigned>(info_.num_components),
                      "the progressive JPEG, held whole,", limits_);
    }
    sheet.width = info_.image_width;
    sheet.height = info_.image_height;
    sheet.storedBytes =
        std::uint64_t{info_.image_width} * info_.image_height * static_cast<unsigned>(info_.num_components);
    sheet.description = std::string(cmyk ? "CMYK" : "gray") + " JPEG";
    if (info_.saw_JFIF_marker && (info_.density_unit == 1 || info_.density_unit == 2) && info_.X_density > 0 &&
        info_.Y_density > 0) {
      const double perInch = info_.density_unit == 2 ? 2.54 : 1.0;
      sheet.dpiX = info_.X_density * perInch;
      sheet.dpiY = info_.Y_density * perInch;
      sheet.resolutionSource = "JPEG JFIF density";
    } else {
      sheet.resolutionSource = info_.saw_JFIF_marker ? "the JPEG's JFIF density gives no unit, only an aspect ratio"
                                                     : "the JPEG has no JFIF density";
    }
    return true;
  }

  void ReadRows(const RowSink& sink) override {
    if (!Start(&info_, &error_)) Fail("its JPEG data cannot be decoded");
    const PixelLayout layout{info_.out_color_space == JCS_CMYK ? Tone::kCmyk : Tone::kLightness, 8,
                             info_.output_components};
    if (!IsSupported(layout) || info_.output_width != info_.image_width) {
      throw UnreadableFile("its JPEG colour space cannot be converted");
    }
    // Adobe's CMYK JPEGs store the inks inverted.
    const bool inverted = layout.tone == Tone::kCmyk && info_.saw_Adobe_marker;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(RowBytes(layout, info_.output_width)));
    std::vector<std::uint8_t> darkness(info_.output_width);
    for (JDIMENSION y = 0; y < info_.output_height; ++y) {
      if (!ReadLine(&info_, &error_, row.data())) Fail("JPEG row " + std::to_string(y) + " cannot be decoded");
      if (inverted) {
        for (auto& sample : row) sample = static_cast<std::uint8_t>(255 - sample);
      }
      ToDarkness(layout, row.data(), info_.output_width, darkness.data());
      sink(y, darkness.data());
    }
    if (error_.damage[0] != '\0') {
      throw UnreadableFile(std::string("its JPEG data is damaged, so rows past the damage are filled in, not the "
                                       "picture's: libjpeg: ") +
                           error_.damage);
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) {
    // The message is empty when libjpeg failed without calling ErrorExit, as when
    // jpeg_read_scanlines returns no row.
    throw UnreadableFile(what + ": " + (error_.message[0] != '\0' ? error_.message : "libjpeg gives no reason"));
  }

  ByteCursor cursor_;
  RasterLimits limits_;
  std::vector<std::uint8_t> buffer_;
  JpegError error_;
  ScanWatch scans_;
  ExifSegment exif_;
  JpegSource source_;
  jpeg_decompress_struct info_{};
  bool started_ = false;
};

}  // namespace

// No header is read yet: a damaged one is reported by NextSheet.
std::unique_ptr<RasterReader> OpenJpegReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits) {
  return std::make_unique<JpegReader>(std::move(bytes), limits);
}

}  // namespace measure
