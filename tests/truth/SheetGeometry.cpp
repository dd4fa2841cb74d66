/*
 * Builds the chain of affine maps that carries a page's trim millimetres to the paper, to the
 * paper as seen on the glass, and on to scan pixels. GeometryOf settles the paper's size first,
 * because the mirror, the quarter turns and the skewed bounds all depend on it; the same bounds
 * then place the paper and size the raster. In a product of maps the rightmost acts first.
 * Printable tests points already mapped to paper mm.
 */
#include "SheetGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace truth {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kMmPerInch = 25.4;

// The paper laid on the glass: mirrored left-right first, then turned a
// quarter clockwise as seen, as often as asked; the result starts at 0 0.
Affine PaperToSeen(const Scanner& scanner, double width, double height, double& seenWidth, double& seenHeight) {
  Affine map = Affine::eye();
  if (scanner.mirrored) map = Affine(-1, 0, width, 0, 1, 0, 0, 0, 1);
  double w = width, h = height;
  // Brings negative counts into 0 to 3 as well: -1 becomes 3.
  const int turns = ((scanner.quarterTurns % 4) + 4) % 4;
  for (int i = 0; i < turns; ++i) {
    // Here h is the height before this turn, so the swap must come after: a 100 x 140 sheet turned
    // once sends (0, 0) to (140, 0) and is then seen as 140 x 100.
    map = Affine(0, -1, h, 1, 0, 0, 0, 0, 1) * map;  // (x, y) -> (h - y, x)
    std::swap(w, h);
  }
  seenWidth = w;
  seenHeight = h;
  return map;
}

}  // namespace

cv::Point2d Apply(const Affine& map, cv::Point2d point) {
  return {map(0, 0) * point.x + map(0, 1) * point.y + map(0, 2), map(1, 0) * point.x + map(1, 1) * point.y + map(1, 2)};
}

Affine Translation(double x, double y) { return Affine(1, 0, x, 0, 1, y, 0, 0, 1); }
Affine Scaling(double x, double y) { return Affine(x, 0, 0, 0, y, 0, 0, 0, 1); }

// With y down the sines carry the opposite signs to the usual matrix: at 90 degrees (1, 0) goes to
// (0, -1), which is up.
Affine Turn(double degreesCounterClockwise) {
  const double radians = degreesCounterClockwise * kPi / 180.0, c = std::cos(radians), s = std::sin(radians);
  return Affine(c, s, 0, -s, c, 0, 0, 0, 1);
}

SheetGeometry GeometryOf(const Case& testCase) {
  SheetGeometry geometry;
  // One missing dimension discards both: 172 x 0 gives the page's trim size.
  const bool ownSize = testCase.paperWidth <= 0.0 || testCase.paperHeight <= 0.0;
  geometry.paperWidth = ownSize ? testCase.page.outerWidth : testCase.paperWidth;
  geometry.paperHeight = ownSize ? testCase.page.outerHeight : testCase.paperHeight;

  const Printer& printer = testCase.printer;
  for (const Slot& slot : testCase.slots) {
    // The printer moves, turns and scales the whole imposed sheet about the paper's corner.
    geometry.pageToPaper.push_back(Translation(printer.offsetX, printer.offsetY) * Turn(printer.degrees) *
                                   Scaling(printer.scaleX, printer.scaleY) * Translation(slot.x, slot.y));
  }

  const Scanner& scanner = testCase.scanner;
  geometry.paperToSeen =
      PaperToSeen(scanner, geometry.paperWidth, geometry.paperHeight, geometry.seenWidth, geometry.seenHeight);

  // Skewed on the glass, then moved so that the lid shows all round it.
  const Affine skew = Turn(scanner.skewDegrees);
  double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const cv::Point2d corner :
       {cv::Point2d(0, 0), cv::Point2d(geometry.seenWidth, 0), cv::Point2d(geometry.seenWidth, geometry.seenHeight),
        cv::Point2d(0, geometry.seenHeight)}) {
    const cv::Point2d onGlass = Apply(skew, corner);
    minX = std::min(minX, onGlass.x), maxX = std::max(maxX, onGlass.x);
    minY = std::min(minY, onGlass.y), maxY = std::max(maxY, onGlass.y);
  }
  const double margin = scanner.lidMargin;
  const double pixelsPerMm = scanner.dpi / kMmPerInch;
  // Scaling acts after the skew, so the scanner's scale stretches along the raster's axes, not the
  // tilted paper's.
  geometry.seenToScanPixels = Scaling(scanner.scaleX * pixelsPerMm, scanner.scaleY * pixelsPerMm) *
                              Translation(margin - minX, margin - minY) * skew;
  // Rounded up so no part of the lid is cut off: 100 mm unskewed with 8 mm margins at 600 dpi is
  // 2740.16, hence 2741 pixels.
  geometry.scanPixels =
      cv::Size(static_cast<int>(std::ceil((maxX - minX + 2 * margin) * scanner.scaleX * pixelsPerMm)),
               static_cast<int>(std::ceil((maxY - minY + 2 * margin) * scanner.scaleY * pixelsPerMm)));
  return geometry;
}

bool Printable(const Case& testCase, const SheetGeometry& geometry, cv::Point2d paperMm) {
  const Printer& printer = testCase.printer;
  return paperMm.x >= printer.marginLeft && paperMm.x <= geometry.paperWidth - printer.marginRight &&
         paperMm.y >= printer.marginTop && paperMm.y <= geometry.paperHeight - printer.marginBottom;
}

}  // namespace truth
