/*
 * Finds QR codes on a raster sheet and hands the values written in them to the test pages they
 * belong to. The constructor sets up a reduced copy of the sheet, its size checked against the
 * limits first; Apply then decodes what that copy holds, places each code in mm on the sheet,
 * parses its text and picks the nearest page. Pages and codes are compared in the same sheet
 * millimetres, so the scale passed to Apply must be the one the pages' corners were measured with.
 * Each code found leaves a note, whether used or not.
 */
#include "PageCodes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

// text() as UTF-8, the return type zxing-cpp moves to.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "MeasureFile.h"
#include "PageCodeText.h"
#include "RasterReader.h"

namespace measure {
namespace {

constexpr double kCodeDpi = 300.0;

// Rounds to the nearest whole factor and never goes below 1, so a coarse raster is not enlarged:
// 600 dpi gives 2, 400 dpi gives 1, 72 dpi rounds to 0 and is raised to 1.
int ReductionFor(double dpi) { return std::max(1, static_cast<int>(std::lround(dpi / kCodeDpi))); }

// The added 1 leaves room for a partly filled last column and row: 5101 pixels at factor 2 count
// as 2551. The factor is a size_t so that the product is not worked out in 32 bits.
std::size_t ReducedPixels(std::uint32_t width, std::uint32_t height, double dpi) {
  const auto factor = static_cast<std::size_t>(ReductionFor(dpi));
  return (width / factor + 1) * (height / factor + 1);
}

CoarseImage CodeImageFor(std::uint32_t width, std::uint32_t height, double dpi, const RasterLimits& limits,
                         const std::string& sheetName) {
  // Must come before the image is constructed, so that the size is checked before the memory is
  // taken.
  CheckBufferSize(ReducedPixels(width, height, dpi), sheetName + ": the copy read for page codes", limits);
  // Codes are read from the mean alone: a module is many pixels wide.
  return CoarseImage(width, height, ReductionFor(dpi), CoarseImage::Darkest::NotKept);
}

struct FoundCode {
  Point centre;  // mm on the sheet
  std::string text;
  bool mirrored = false;  // read mirror-wise: the sheet shows the page as film, or from its back
};

std::vector<FoundCode> ReadCodes(const CoarseImage& image, const SheetScale& scale) {
  // zxing reads dark modules on light paper; the image holds darkness.
  cv::Mat luminance;
  cv::subtract(cv::Scalar(255), image.image(), luminance);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryRotate(true);
  hints.setTryHarder(true);
  // The view only points into luminance, which must outlive the decoding; the row step is passed
  // because rows may be padded.
  const ZXing::ImageView view(luminance.data, luminance.cols, luminance.rows, ZXing::ImageFormat::Lum,
                              static_cast<int>(luminance.step[0]));
  std::vector<FoundCode> codes;
  const double factor = image.factor();
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (!result.isValid()) continue;
    // The mean of the four corners, each weighted 0.25. At factor 2 a corner at reduced pixel 10
    // lies at (10 + 0.5) * 2 = 21 in the sheet's pixels.
    Point centre{};
    for (const auto& corner : result.position()) {
      // A reduced pixel's centre in the sheet's pixels.
      centre = centre + 0.25 * Point{(corner.x + 0.5) * factor, (corner.y + 0.5) * factor};
    }
    codes.push_back({scale.Mm(centre), result.text(), result.isMirrored()});
  }
  return codes;
}

double DistanceToSegment(Point p, Point a, Point b) {
  const Point ab = b - a;
  const double lengthSquared = ab.x * ab.x + ab.y * ab.y;
  // Clamping keeps the nearest point between a and b; a segment of no length falls back to a,
  // which avoids dividing by zero.
  const double t =
      lengthSquared > 0.0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared, 0.0, 1.0) : 0.0;
  return Length(p - (a + t * ab));
}

// 0 inside the page's outer frame, else the distance to its nearest side.
double DistanceToPage(Point p, const TestPage& page) {
  bool inside = true;
  double nearest = std::numeric_limits<double>::infinity();
  double turn = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    const Point a = page.corners[i], b = page.corners[(i + 1) % 4];
    nearest = std::min(nearest, DistanceToSegment(p, a, b));
    // The sign tells on which side of this edge p lies. Signs are compared with the first edge's,
    // so the corners may run either way round.
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (i == 0) turn = cross;
    if (cross * turn < 0.0) inside = false;
  }
  return inside ? 0.0 : nearest;
}

std::string Where(const FoundCode& code) {
  return "the QR code at " + PageCodeLength(code.centre.x) + ", " + PageCodeLength(code.centre.y) + " mm";
}

void GivePage(const PageCodeText& text, TestPage& page) {
  page.page = text.page;
  page.pageCount = text.pageCount;
  page.writtenBy = WrittenBy::Code;
  page.writtenWidth = text.trimWidth;
  page.writtenHeight = text.trimHeight;
  page.writtenInner = InnerFrame{text.offsetX, text.offsetY, text.innerWidth, text.innerHeight};
  page.writtenBleed = text.bleed;
}

}  // namespace

PageCodeReader::PageCodeReader(std::uint32_t width, std::uint32_t height, double dpi, const RasterLimits& limits,
                               const std::string& sheetName)
    : image_(CodeImageFor(width, height, dpi, limits, sheetName)) {}

void PageCodeReader::Apply(const SheetScale& scale, std::vector<TestPage>& pages, std::vector<std::string>& notes,
                           std::vector<std::optional<bool>>* mirrored) const {
  // Done before the early return, so the caller gets one entry for each page even when nothing is
  // read; a page without a code keeps nullopt.
  if (mirrored != nullptr) mirrored->assign(pages.size(), std::nullopt);
  if (pages.empty()) return;
  std::vector<bool> given(pages.size(), false);
  for (const FoundCode& code : ReadCodes(image_, scale)) {
    const std::optional<PageCodeText> text = ParsePageCodeText(code.text);
    if (!text) {
      notes.push_back(Where(code) + " is not a page code (\"" + code.text.substr(0, 80) + "\"): not used");
      continue;
    }
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < pages.size(); ++i) {
      // The strict comparison leaves a tie with the earlier page, as when a code lies inside two
      // overlapping frames and both distances are 0.
      if (DistanceToPage(code.centre, pages[i]) < DistanceToPage(code.centre, pages[nearest])) nearest = i;
    }
    if (given[nearest]) {
      notes.push_back(Where(code) + " is a second code beside one test page: not used");
      continue;
    }
    // Marked only once the text has parsed, so an unrelated QR code does not use up the page's
    // place; of several page codes the first one decoded wins.
    given[nearest] = true;
    GivePage(*text, pages[nearest]);
    if (mirrored != nullptr) (*mirrored)[nearest] = code.mirrored;
    notes.push_back(Where(code) + " names page " + std::to_string(text->page) + " of " +
                    std::to_string(text->pageCount) + ": trim " + PageCodeLength(text->trimWidth) + " x " +
                    PageCodeLength(text->trimHeight) + " mm, inner frame " + PageCodeLength(text->innerWidth) + " x " +
                    PageCodeLength(text->innerHeight) + " mm at " + PageCodeLength(text->offsetX) + ", " +
                    PageCodeLength(text->offsetY) + " mm, bleed " + PageCodeLength(text->bleed) + " mm");
  }
}

}  // namespace measure
