/*
 * Carries fitted corners from raster pixels to sheet millimetres and on to points with y up, then
 * has PageFromFrame measure them. SheetScale holds the mapping: User builds on Mm, and Pixel is
 * Mm's inverse. RasterTestPage turns down a bad outer frame before it places an inner one, and
 * GeometryOf supplies the sheet boxes that both frames are measured against.
 */
#include "RasterDrawing.h"

#include <cmath>

#include "RasterUnits.h"

namespace measure {
namespace {

std::array<Point, 4> UserOf(const Quad& corners, const SheetScale& scale) {
  std::array<Point, 4> user{};
  for (std::size_t i = 0; i < 4; ++i) user[i] = scale.User(corners[i]);
  return user;
}

// Every turn from one side to the next the same way, and none straight.
bool IsConvex(const Quad& corners) {
  double first = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    const double turn = Cross(corners[(i + 1) % 4] - corners[i], corners[(i + 2) % 4] - corners[(i + 1) % 4]);
    // Written as a negated comparison so that a NaN turn is refused along with a zero one.
    if (!(std::abs(turn) > 0.0)) return false;
    if (i == 0) first = turn;
    // Corners may run either way round: only a change of sign against the first turn fails, as in
    // a bow-tie, whose sides cross.
    if ((turn > 0.0) != (first > 0.0)) return false;
  }
  return true;
}

}  // namespace

SheetGeometry GeometryOf(const RasterSheet& sheet, const SheetScale& scale) {
  SheetGeometry geometry;
  // Without a placement the raster is the whole sheet: 2480 pixels at 300 dpi are 595.2 points.
  // The resolution must be nonzero by then.
  const double width = sheet.placement ? sheet.placement->sheetWidth : sheet.width / scale.dpiX * 72.0;
  const double height = sheet.placement ? sheet.placement->sheetHeight : sheet.height / scale.dpiY * 72.0;
  geometry.media = geometry.crop = geometry.bleed = geometry.trim = geometry.art = Box{0.0, 0.0, width, height};
  return geometry;
}

Point SheetScale::Mm(Point pixel) const {
  // The raster's offset is added before the paper matrix is applied, so leftMm and topMm are in
  // the raster's own axes; Pixel has to undo the two in the opposite order.
  return paper.Apply({pixel.x / dpiX * kMmPerInch + leftMm, pixel.y / dpiY * kMmPerInch + topMm});
}

Point SheetScale::Pixel(Point mm) const {
  // Solves the 2 x 2 part of the matrix by its determinant after taking off the shift e, f. The
  // matrix must be invertible, as a zero determinant would give no finite pixel.
  const double determinant = paper.a * paper.d - paper.b * paper.c;
  const Point moved{mm.x - paper.e, mm.y - paper.f};
  const Point raster{(paper.d * moved.x - paper.c * moved.y) / determinant,
                     (paper.a * moved.y - paper.b * moved.x) / determinant};
  return {(raster.x - leftMm) / kMmPerInch * dpiX, (raster.y - topMm) / kMmPerInch * dpiY};
}

Point SheetScale::User(Point pixel) const {
  const Point mm = Mm(pixel);
  // Millimetres count down from the top and points count up, so mm.y = 0 lands at heightPoints.
  return {mm.x * kPointsPerMm, heightPoints - mm.y * kPointsPerMm};
}

std::optional<TestPage> RasterTestPage(const Quad& outer, const std::optional<Quad>& inner, const SheetScale& scale,
                                       const SheetGeometry& geometry) {
  if (!IsConvex(outer)) return std::nullopt;
  TestPage page = PageFromFrame(UserOf(outer, scale), geometry);
  // Sides fitted to next to nothing (a sliver, or lines that nearly coincide) make no frame.
  constexpr double kShortestSideMm = 1.0;
  // The negated test also turns down a page whose width or height came out as NaN.
  if (!(page.width >= kShortestSideMm && page.height >= kShortestSideMm)) return std::nullopt;
  if (inner) PlaceInnerFrame(page, UserOf(*inner, scale), geometry);
  return page;
}

}  // namespace measure
