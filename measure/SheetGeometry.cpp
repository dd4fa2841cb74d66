/*
 * Turns user space points and crop box sizes into millimetres on the sheet as shown.
 */
#include "SheetGeometry.h"

namespace measure {

Point SheetGeometry::Seen(Point p) const {
  const Box& c = crop;
  Point seen;
  switch (rotate) {
    // At 90 the lower left crop corner (x0, y0) gives (0, 0), the shown top left.
    case 90: seen = {p.y - c.y0, p.x - c.x0}; break;
    case 180: seen = {c.x1 - p.x, p.y - c.y0}; break;
    case 270: seen = {c.y1 - p.y, c.x1 - p.x}; break;
    default: seen = {p.x - c.x0, c.y1 - p.y}; break;
  }
  return MmPerUnit() * seen;
}

double SheetGeometry::SeenWidth() const {
  return MmPerUnit() * (rotate % 180 == 0 ? crop.x1 - crop.x0 : crop.y1 - crop.y0);
}

double SheetGeometry::SeenHeight() const {
  return MmPerUnit() * (rotate % 180 == 0 ? crop.y1 - crop.y0 : crop.x1 - crop.x0);
}

}  // namespace measure
