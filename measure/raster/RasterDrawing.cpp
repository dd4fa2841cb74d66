/*
 * Carries a raster's pixel positions into the sheet's space. Pixels become millimetres by the
 * resolution and the raster's offset, pass through the paper matrix, and end as points with y up.
 * Fitted frames take the same path into a SheetDrawing, each outer frame with a text line of its
 * own, so one SheetScale must serve for the geometry and all frames of a sheet.
 */
#include "RasterDrawing.h"

namespace measure {
namespace {

constexpr double kMmPerInch = 25.4;

Outline OutlineOf(const Quad& corners, const SheetScale& scale, std::size_t order) {
  Outline outline;
  for (std::size_t i = 0; i < 4; ++i) outline.corners[i] = scale.User(corners[i]);
  outline.order = order;
  return outline;
}

// The line a PDF's test page carries, made up here so that the one finder
// measures both fronts alike: centred on the frame, along its top side.
TextLine PageLineFor(const Quad& corners, const SheetScale& scale, std::size_t order) {
  const Point topLeft = scale.User(corners[0]), topRight = scale.User(corners[1]);
  const Point bottomLeft = scale.User(corners[3]);
  const double em = 10.0 * kPointsPerMm;
  // Both vectors are cut to one em, 10 mm in points, along the frame's own sides, so they turn
  // with it. Coinciding corners would divide by zero.
  const Point along = (em / Length(topRight - topLeft)) * (topRight - topLeft);
  const Point up = (em / Length(topLeft - bottomLeft)) * (topLeft - bottomLeft);
  Point centre{};
  for (const Point corner : corners) centre = centre + 0.25 * scale.User(corner);
  // The line is set 0.4 em, 4 mm, below the centre.
  return TextLine{"Page 0", centre - 0.4 * up, along, up, order};
}

}  // namespace

SheetGeometry GeometryOf(const RasterSheet& sheet, const SheetScale& scale) {
  SheetGeometry geometry;
  // Without a placement the pixels decide: 2480 at 300 dpi make 595.2 points.
  const double width = sheet.placement ? sheet.placement->sheetWidth : sheet.width / scale.dpiX * 72.0;
  const double height = sheet.placement ? sheet.placement->sheetHeight : sheet.height / scale.dpiY * 72.0;
  geometry.media = geometry.crop = geometry.bleed = geometry.trim = geometry.art = Box{0.0, 0.0, width, height};
  return geometry;
}

Point SheetScale::Mm(Point pixel) const {
  return paper.Apply({pixel.x / dpiX * kMmPerInch + leftMm, pixel.y / dpiY * kMmPerInch + topMm});
}

// Undoes Mm in reverse order: the matrix's shift, its 2 x 2 part by determinants, then the
// raster's offset and resolution. The matrix must be invertible, so its determinant must not be 0.
Point SheetScale::Pixel(Point mm) const {
  const double determinant = paper.a * paper.d - paper.b * paper.c;
  const Point moved{mm.x - paper.e, mm.y - paper.f};
  const Point raster{(paper.d * moved.x - paper.c * moved.y) / determinant,
                     (paper.a * moved.y - paper.b * moved.x) / determinant};
  return {(raster.x - leftMm) / kMmPerInch * dpiX, (raster.y - topMm) / kMmPerInch * dpiY};
}

Point SheetScale::User(Point pixel) const {
  const Point mm = Mm(pixel);
  return {mm.x * kPointsPerMm, heightPoints - mm.y * kPointsPerMm};
}

void AddTestPage(const Quad& outer, const std::optional<Quad>& inner, const SheetScale& scale, SheetDrawing& drawing) {
  // Taken before the pushes change the sizes. Numbers run on over lines and outlines together:
  // after 2 lines and 4 outlines this page gets 6, 7 and, with an inner frame, 8.
  const std::size_t order = drawing.lines.size() + drawing.outlines.size();
  drawing.lines.push_back(PageLineFor(outer, scale, order));
  drawing.outlines.push_back(OutlineOf(outer, scale, order + 1));
  if (inner) drawing.outlines.push_back(OutlineOf(*inner, scale, order + 2));
}

}  // namespace measure
