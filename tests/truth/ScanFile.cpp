/*
 * Makes the files of one case: the degraded scan as JPEG or PNG, and beside it the truth as JSON.
 * Generate composes the scan, degrades its pixels and passes them to WriteScan, where the JPEG
 * quality chooses the format. Both encoders take 8-bit gray rows and store the resolution in the
 * file.
 */
#include "ScanFile.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include "ScanImage.h"

namespace truth {
namespace {

namespace fs = std::filesystem;

// unique_ptr does not call this for a null pointer, so Open can wrap the result of fopen before
// checking it.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File Open(const fs::path& path) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) throw std::runtime_error("cannot create '" + path.string() + "'");
  return file;
}

void WriteJpeg(const cv::Mat& gray, int dpi, int quality, const fs::path& path) {
  const File file = Open(path);
  const std::vector<std::uint8_t> bytes = JpegBytes(gray, dpi, quality);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    throw std::runtime_error("cannot write '" + path.string() + "'");
  }
}

// libpng reports failure by longjmp: nothing here may need destroying between setjmp and it.
bool WritePngRows(std::FILE* file, const cv::Mat& gray, int dpi) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // The test of info comes first, so png_jmpbuf is not reached without a png struct. setjmp
  // returns 0 at first; a later libpng error returns here with another value and takes the same
  // cleanup path.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(gray.cols), static_cast<png_uint_32>(gray.rows), 8,
               PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // PNG stores whole pixels per metre: 300 dpi is 11811.02, written as 11811.
  const auto perMetre = static_cast<png_uint_32>(std::lround(dpi / 0.0254));
  png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
  // The fastest level: a larger file, but the same pixels.
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  for (int y = 0; y < gray.rows; ++y) png_write_row(png, gray.ptr<std::uint8_t>(y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The file is owned here, outside the function that longjmp may cut short, and the false from
// there becomes an exception.
void WritePng(const cv::Mat& gray, int dpi, const fs::path& path) {
  const File file = Open(path);
  if (!WritePngRows(file.get(), gray, dpi)) throw std::runtime_error("libpng could not write '" + path.string() + "'");
}

}  // namespace

std::vector<std::uint8_t> JpegBytes(const cv::Mat& gray, int dpi, int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  // The error handler has to be in place before jpeg_create_compress, which can already report
  // errors.
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Given a null buffer, libjpeg allocates one itself and replaces it as the data grows. Pointer
  // and size are final only after jpeg_finish_compress, and the caller must free the buffer.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(gray.cols);
  info.image_height = static_cast<JDIMENSION>(gray.rows);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  // Reads the colour space set above and resets the density, so the first must be set before this
  // call and the density after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  info.density_unit = 1;  // dots per inch, in the JFIF header
  info.X_density = info.Y_density = static_cast<UINT16>(dpi);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < gray.rows; ++y) {
    JSAMPROW row = const_cast<JSAMPROW>(gray.ptr<std::uint8_t>(y));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_destroy_compress leaves the output buffer alone, so it can still be copied here.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  std::free(buffer);
  return bytes;
}

void WriteScan(const cv::Mat& gray, int dpi, int jpegQuality, const fs::path& path) {
  if (jpegQuality > 0) {
    WriteJpeg(gray, dpi, jpegQuality, path);
  } else {
    WritePng(gray, dpi, path);
  }
}

GeneratedFiles Generate(const Case& testCase, const fs::path& framepages, const fs::path& folder) {
  GeneratedScan scan = ComposeScan(testCase, framepages, folder);
  GeneratedFiles files;
  // Must make the same choice as WriteScan, or the extension would not fit the contents.
  files.scan = folder / (testCase.scanner.jpegQuality > 0 ? "scan.jpg" : "scan.png");
  files.record = folder / "truth.json";
  WriteScan(Degraded(scan.gray, testCase.scanner), testCase.scanner.dpi, testCase.scanner.jpegQuality, files.scan);
  std::ofstream record(files.record);
  record << TruthJson(scan.truth, files.scan) << '\n';
  if (!record) throw std::runtime_error("cannot write '" + files.record.string() + "'");
  // Moved only now, because TruthJson above still needed it.
  files.truth = std::move(scan.truth);
  return files;
}

}  // namespace truth
