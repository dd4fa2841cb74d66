#include "ReadSheetGeometry.h"

#include <algorithm>
#include <cmath>

#include "ArrayNumbers.h"

namespace measure {
namespace {

bool ReadBox(QPDFObjectHandle array, Box& box) {
  double v[4];
  if (!ArrayNumbers(array, 4, v) || !AllFinite(v, 4)) return false;
  box = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  return true;
}

bool Intersect(const Box& a, const Box& b, Box& out) {
  out = {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return out.x0 < out.x1 && out.y0 < out.y1;
}

// The page's own value, or what it inherits while it still has its /Parent;
// a null object when there is none. Keys that are not there are common (most
// boxes), and qpdf makes a new null object for each one looked up.
QPDFObjectHandle NoValue() {
  static const QPDFObjectHandle kNull = QPDFObjectHandle::newNull();
  return kNull;
}

QPDFObjectHandle Attribute(QPDFObjectHandle page, const std::string& key) {
  if (page.hasKey(key)) return page.getKey(key);
  if (page.hasKey("/Parent")) return QPDFPageObjectHelper(page).getAttribute(key, false);
  return NoValue();
}

QPDFObjectHandle OwnValue(QPDFObjectHandle page, const std::string& key) {
  return page.hasKey(key) ? page.getKey(key) : NoValue();
}

}  // namespace

SheetGeometry ReadSheetGeometry(QPDFObjectHandle page) {
  SheetGeometry g;
  if (!ReadBox(Attribute(page, "/MediaBox"), g.media) || g.media.x0 == g.media.x1 ||
      g.media.y0 == g.media.y1) {
    g.media = {0.0, 0.0, 612.0, 792.0};
    g.notes.push_back("no usable /MediaBox: US Letter taken, as viewers do");
  }
  Box box;
  g.crop = g.media;
  if (ReadBox(Attribute(page, "/CropBox"), box)) {
    if (Intersect(box, g.media, g.crop)) {
      g.hasCropBox = true;
    } else {
      g.crop = g.media;
      g.notes.push_back("/CropBox lies outside the /MediaBox: the MediaBox taken");
    }
  }
  const struct {
    const char* key;
    Box* box;
    bool* given;
  } others[] = {{"/BleedBox", &g.bleed, &g.hasBleedBox},
                {"/TrimBox", &g.trim, &g.hasTrimBox},
                {"/ArtBox", &g.art, &g.hasArtBox}};
  for (const auto& other : others) {
    *other.box = g.crop;
    if (ReadBox(OwnValue(page, other.key), box)) {
      if (Intersect(box, g.media, *other.box)) {
        *other.given = true;
      } else {
        *other.box = g.crop;
        g.notes.push_back(std::string(other.key) + " lies outside the /MediaBox: the CropBox taken");
      }
    }
  }

  QPDFObjectHandle rotate = Attribute(page, "/Rotate");
  if (rotate.isInteger()) {
    const long long degrees = rotate.getIntValue();
    if (degrees % 90 == 0) {
      g.rotate = static_cast<int>(((degrees % 360) + 360) % 360);
    } else {
      g.notes.push_back("/Rotate " + std::to_string(degrees) + " is not a multiple of 90: read as 0");
    }
  } else if (!rotate.isNull()) {
    g.notes.push_back("/Rotate is not a whole number: read as 0");
  }

  QPDFObjectHandle userUnit = OwnValue(page, "/UserUnit");
  double unit = 0.0;
  if (userUnit.getValueAsNumber(unit) && std::isfinite(unit) && unit > 0.0) {
    g.userUnit = unit;
  } else if (!userUnit.isNull()) {
    g.notes.push_back("/UserUnit is not a positive number: read as 1");
  }
  return g;
}

}  // namespace measure
