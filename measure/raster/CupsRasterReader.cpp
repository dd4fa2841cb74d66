// PWG raster and CUPS raster v1-v3 through libcups2's raster API: each page
// header starts a sheet. A CUPS raster made for a printer with hardware
// margins covers only the imageable area; its placement on the sheet comes
// from PageSize and the imaging bounding box.
#include <cups/raster.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <memory>
#include <optional>
#include <vector>

#include "CupsRasterPages.h"
#include "Measurement.h"
#include "PixelLayout.h"
#include "RasterReader.h"

namespace measure {
namespace {

// One page as libcups reads it: the file's sync word, then the file from the
// page's header on. libcups reads one header from it, the one already checked.
class PageStream {
 public:
  PageStream(const ByteSource& bytes, std::uint64_t header) : bytes_(bytes), header_(header) {}

  static ssize_t Read(void* context, unsigned char* buffer, size_t length) {
    try {
      return static_cast<ssize_t>(static_cast<PageStream*>(context)->Read(buffer, length));
    } catch (const std::exception&) {
      return -1;
    }
  }

 private:
  std::size_t Read(std::uint8_t* buffer, std::size_t length) {
    const std::uint64_t from = position_ < kSync ? position_ : header_ + (position_ - kSync);
    const std::size_t limit = position_ < kSync ? static_cast<std::size_t>(kSync - position_) : length;
    const std::size_t got = bytes_.ReadAt(from, buffer, std::min(length, limit));
    position_ += got;
    return got;
  }

  static constexpr std::uint64_t kSync = CupsRasterPages::kFirstPage;
  const ByteSource& bytes_;
  std::uint64_t header_;
  std::uint64_t position_ = 0;
};

// The header's enumerations as the file gives them: any number, not only a named one.
template <typename Enumeration>
unsigned RawValue(const Enumeration& field) {
  static_assert(sizeof(Enumeration) == sizeof(unsigned));
  unsigned value = 0;
  std::memcpy(&value, &field, sizeof value);
  return value;
}

constexpr std::array<ToneName, 7> kColourSpaceTones{{{CUPS_CSPACE_W, Tone::kLightness, "gray"},
                                                     {CUPS_CSPACE_SW, Tone::kLightness, "gray"},
                                                     {CUPS_CSPACE_K, Tone::kDarkness, "black"},
                                                     {CUPS_CSPACE_RGB, Tone::kRgb, "RGB"},
                                                     {CUPS_CSPACE_SRGB, Tone::kRgb, "RGB"},
                                                     {CUPS_CSPACE_ADOBERGB, Tone::kRgb, "RGB"},
                                                     {CUPS_CSPACE_CMYK, Tone::kCmyk, "CMYK"}}};

bool LayoutOf(const cups_page_header2_t& header, PixelLayout& layout, std::string& name) {
  const ToneName* tone = FindTone(kColourSpaceTones, RawValue(header.cupsColorSpace));
  if (tone == nullptr) return false;
  layout.tone = tone->tone;
  name = tone->name;
  layout.bitsPerSample = static_cast<int>(header.cupsBitsPerColor);
  layout.samplesPerPixel =
      layout.bitsPerSample > 0 ? static_cast<int>(header.cupsBitsPerPixel) / layout.bitsPerSample : 0;
  return RawValue(header.cupsColorOrder) == CUPS_ORDER_CHUNKED && IsSupported(layout);
}

class CupsRasterReader : public RasterReader {
 public:
  CupsRasterReader(std::shared_ptr<const ByteSource> bytes, const RasterLimits& limits, bool pwg)
      : bytes_(std::move(bytes)), pages_(*bytes_), limits_(limits), pwg_(pwg) {}
  CupsRasterReader(const CupsRasterReader&) = delete;
  CupsRasterReader& operator=(const CupsRasterReader&) = delete;
  ~CupsRasterReader() override { cupsRasterClose(raster_); }

  // A stream tells its page count only when walked; the walk reads the page headers and steps over the
  // rows, bounded by the file's size, and stops once past the limit.
  std::optional<std::size_t> SheetCount() override {
    std::size_t count = 0;
    std::uint64_t header = CupsRasterPages::kFirstPage;
    while (count <= limits_.sheets) {
      const std::optional<RasterPageSizes> sizes = pages_.SizesAt(header);
      if (!sizes) break;
      ++count;
      const std::uint64_t next = pages_.NextPage(header, *sizes);
      if (next <= header) break;
      header = next;
    }
    return count;
  }

  bool NextSheet(RasterSheet& sheet) override {
    if (number_ > 0) pageHeader_ = pages_.NextPage(pageHeader_, pageSizes_);
    const std::optional<RasterPageSizes> sizes = pages_.SizesAt(pageHeader_);
    if (!sizes) {
      if (number_ == 0) throw UnreadableFile("its first raster page header is cut short");
      if (pageHeader_ < bytes_->Size()) {
        endedShort_ = "the stream ends " + std::to_string(bytes_->Size() - pageHeader_) + " bytes into sheet " +
                      std::to_string(number_ + 1) + "'s page header";
      }
      return false;
    }
    CheckSheetSize(sizes->width, sizes->height, number_ + 1, limits_);
    CheckBufferSize(sizes->bytesPerLine, Where(number_ + 1) + "one raster row", limits_);
    CheckRowLength(*sizes, number_ + 1);
    if (!OpenPage()) {
      if (number_ == 0) throw UnreadableFile("its first raster page header cannot be read");
      return false;
    }
    ++number_;
    pageSizes_ = *sizes;
    rowsRead_ = 0;
    std::string name;
    if (!LayoutOf(header_, layout_, name)) {
      throw UnreadableFile(Where() + "colour space " + std::to_string(RawValue(header_.cupsColorSpace)) + " with " +
                           std::to_string(header_.cupsBitsPerColor) + " bits a colour, order " +
                           std::to_string(RawValue(header_.cupsColorOrder)) + ", is not supported");
    }
    if (RowBytes(layout_, header_.cupsWidth) != header_.cupsBytesPerLine) {
      throw UnreadableFile(Where() + "its header gives " + std::to_string(header_.cupsBytesPerLine) +
                           " bytes a row (cupsBytesPerLine), but " + std::to_string(header_.cupsWidth) + " pixels of " +
                           std::to_string(header_.cupsBitsPerPixel) + " bits need " +
                           std::to_string(RowBytes(layout_, header_.cupsWidth)));
    }
    CheckPlacementFields();
    sheet.width = header_.cupsWidth;
    sheet.height = header_.cupsHeight;
    sheet.storedBytes = std::uint64_t{header_.cupsBytesPerLine} * header_.cupsHeight;
    sheet.description =
        std::to_string(header_.cupsBitsPerColor) + "-bit " + name + (pwg_ ? " PWG raster" : " CUPS raster");
    if (header_.HWResolution[0] > 0 && header_.HWResolution[1] > 0) {
      sheet.dpiX = header_.HWResolution[0];
      sheet.dpiY = header_.HWResolution[1];
      sheet.resolutionSource = "raster HWResolution";
    } else {
      sheet.resolutionSource = "the raster's HWResolution is 0";
    }
    sheet.placement = Placement(sheet);
    return true;
  }

  std::string EndedShort() const override { return endedShort_; }

  void ReadRows(const RowSink& sink) override {
    std::vector<std::uint8_t> row(header_.cupsBytesPerLine);
    std::vector<std::uint8_t> darkness(header_.cupsWidth);
    for (; rowsRead_ < header_.cupsHeight; ++rowsRead_) {
      if (cupsRasterReadPixels(raster_, row.data(), header_.cupsBytesPerLine) != header_.cupsBytesPerLine) {
        throw UnreadableFile(Where() + "the raster ends at row " + std::to_string(rowsRead_) + " of " +
                             std::to_string(header_.cupsHeight));
      }
      ToDarkness(layout_, row.data(), header_.cupsWidth, darkness.data());
      sink(rowsRead_, darkness.data());
    }
  }

 private:
  static std::string Where(std::size_t sheet) { return "sheet " + std::to_string(sheet) + ": "; }
  std::string Where() const { return Where(number_); }

  // libcups takes the header's row length as it stands; a row longer than its pixels need is refused
  // before libcups allocates it.
  static void CheckRowLength(const RasterPageSizes& sizes, std::size_t sheet) {
    const std::uint64_t needed = (std::uint64_t{sizes.width} * sizes.bitsPerPixel + 7) / 8;
    if (sizes.bytesPerLine > needed) {
      throw UnreadableFile(Where(sheet) + "its header gives " + std::to_string(sizes.bytesPerLine) +
                           " bytes a row, more than " + std::to_string(sizes.width) + " pixels of " +
                           std::to_string(sizes.bitsPerPixel) + " bits need");
    }
  }

  // A fresh libcups stream for the page at pageHeader_, and its header read.
  bool OpenPage() {
    cupsRasterClose(raster_);
    raster_ = nullptr;
    stream_ = std::make_unique<PageStream>(*bytes_, pageHeader_);
    raster_ = cupsRasterOpenIO(PageStream::Read, stream_.get(), CUPS_RASTER_READ);
    return raster_ != nullptr && cupsRasterReadHeader2(raster_, &header_) != 0;
  }

  // The page size and imaging box place the raster on the sheet: a value no
  // sheet has (not a number, infinite, past a 14400-point PDF page by far) is refused by its field.
  void CheckPlacementFields() const {
    constexpr float kMostPoints = 1e6f;
    const auto check = [this](const char* field, std::initializer_list<float> values) {
      for (const float value : values) {
        if (!std::isfinite(value) || std::abs(value) > kMostPoints) {
          throw UnreadableFile(Where() + "its header's " + field + " holds " + std::to_string(value) +
                               ", not a size in points");
        }
      }
    };
    check("cupsPageSize", {header_.cupsPageSize[0], header_.cupsPageSize[1]});
    check("cupsImagingBBox", {header_.cupsImagingBBox[0], header_.cupsImagingBBox[1], header_.cupsImagingBBox[2],
                              header_.cupsImagingBBox[3]});
    check("PageSize", {static_cast<float>(header_.PageSize[0]), static_cast<float>(header_.PageSize[1])});
    check("ImagingBoundingBox",
          {static_cast<float>(header_.ImagingBoundingBox[0]), static_cast<float>(header_.ImagingBoundingBox[1]),
           static_cast<float>(header_.ImagingBoundingBox[2]), static_cast<float>(header_.ImagingBoundingBox[3])});
  }

  // Only a CUPS raster whose imaging box is smaller than the page needs placing.
  std::optional<RasterPlacement> Placement(const RasterSheet& sheet) const {
    const double pageWidth = header_.cupsPageSize[0] > 0.0f ? static_cast<double>(header_.cupsPageSize[0])
                                                            : static_cast<double>(header_.PageSize[0]);
    const double pageHeight = header_.cupsPageSize[1] > 0.0f ? static_cast<double>(header_.cupsPageSize[1])
                                                             : static_cast<double>(header_.PageSize[1]);
    std::array<double, 4> box{header_.cupsImagingBBox[0], header_.cupsImagingBBox[1], header_.cupsImagingBBox[2],
                              header_.cupsImagingBBox[3]};
    if (box[2] <= box[0] || box[3] <= box[1]) {
      box = {static_cast<double>(header_.ImagingBoundingBox[0]), static_cast<double>(header_.ImagingBoundingBox[1]),
             static_cast<double>(header_.ImagingBoundingBox[2]), static_cast<double>(header_.ImagingBoundingBox[3])};
    }
    if (pwg_ || !(pageWidth > 0.0 && pageHeight > 0.0) || box[2] <= box[0] || box[3] <= box[1]) return std::nullopt;
    if (box[0] <= 0.0 && box[1] <= 0.0 && box[2] >= pageWidth && box[3] >= pageHeight) return std::nullopt;
    // Only when the raster really is the imaging box's size: some filters set the box yet render the whole page.
    if (sheet.dpiX > 0.0 && std::abs(sheet.width - (box[2] - box[0]) * sheet.dpiX / 72.0) > 2.0) return std::nullopt;
    return RasterPlacement{box[0], pageHeight - box[3], pageWidth, pageHeight};
  }

  std::shared_ptr<const ByteSource> bytes_;
  CupsRasterPages pages_;
  std::uint64_t pageHeader_ = CupsRasterPages::kFirstPage;
  RasterPageSizes pageSizes_;
  std::unique_ptr<PageStream> stream_;
  RasterLimits limits_;
  bool pwg_ = false;
  cups_raster_t* raster_ = nullptr;
  cups_page_header2_t header_{};
  PixelLayout layout_;
  std::size_t number_ = 0;
  std::uint32_t rowsRead_ = 0;
  std::string endedShort_;
};

}  // namespace

std::unique_ptr<RasterReader> OpenCupsRasterReader(std::shared_ptr<const ByteSource> bytes,
                                                   const RasterLimits& limits) {
  std::array<std::uint8_t, 16> head{};
  const std::size_t got = bytes->ReadAt(0, head.data(), head.size());
  const bool pwg = RasterFormatOf(head.data(), got) == RasterFormat::kPwgRaster;
  return std::make_unique<CupsRasterReader>(std::move(bytes), limits, pwg);
}

}  // namespace measure
