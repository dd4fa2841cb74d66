/*
 * Works out a sheet's boxes, rotation and unit from its page dictionary, with a default for what
 * is missing or unusable. The MediaBox comes first because the other boxes are cut to it, then the
 * CropBox, which the bleed, trim and art boxes fall back to. Boxes go through the caller's
 * BoxReader, which remembers the last array from one call to the next.
 */
#include "ReadSheetGeometry.h"

#include <algorithm>
#include <cmath>

#include "ArrayNumbers.h"

namespace measure {
namespace {

// Writes `out` even when it returns false, so a caller must then put its own value back. Boxes
// that only touch do not count: 0 0 10 10 and 10 0 20 10 give x0 = x1 = 10.
bool Intersect(const Box& a, const Box& b, Box& out) {
  out = {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return out.x0 < out.x1 && out.y0 < out.y1;
}

// HasKey first: keys that are not there are common (most boxes), and libqpdf
// makes a new null object for each one looked up.
PdfObject OwnValue(const PdfObject& page, const std::string& key) {
  return page.HasKey(key) ? page.Key(key) : PdfObject();
}

// The page's own value, or what it inherits from the page tree.
PdfObject Attribute(const PdfObject& page, const std::string& key, const PdfObject& inherited) {
  return page.HasKey(key) ? page.Key(key) : inherited;
}

const std::string kMediaBox = "/MediaBox";
const std::string kCropBox = "/CropBox";
const std::string kBleedBox = "/BleedBox";
const std::string kTrimBox = "/TrimBox";
const std::string kArtBox = "/ArtBox";
const std::string kRotate = "/Rotate";
const std::string kUserUnit = "/UserUnit";

}  // namespace

bool BoxReader::Read(const PdfObject& array, Box& box) {
  if (!array.IsArray()) return false;
  if (!array.SameAs(last_)) {
    double v[4];
    // Kept before the numbers are read, so that an array that fails is not read again either.
    last_ = array;
    lastRead_ = ArrayNumbers(array, 4, v) && AllFinite(v, 4);
    // The corners may come in either order: 612 792 0 0 becomes 0 0 612 792.
    if (lastRead_) lastBox_ = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
  }
  if (lastRead_) box = lastBox_;
  return lastRead_;
}

SheetGeometry ReadSheetGeometry(const PdfObject& page, const InheritedAttributes& inherited, BoxReader& boxes) {
  SheetGeometry g;
  // Read has put the corners in order, so equal edges are the one way left to have no area.
  if (!boxes.Read(Attribute(page, kMediaBox, inherited.mediaBox), g.media) || g.media.x0 == g.media.x1 ||
      g.media.y0 == g.media.y1) {
    g.media = {0.0, 0.0, 612.0, 792.0};
    g.notes.push_back("no usable /MediaBox: US Letter taken, as viewers do");
  }
  Box box;
  g.crop = g.media;
  if (boxes.Read(Attribute(page, kCropBox, inherited.cropBox), box)) {
    if (Intersect(box, g.media, g.crop)) {
      g.hasCropBox = true;
    } else {
      g.crop = g.media;
      g.notes.push_back("/CropBox lies outside the /MediaBox: the MediaBox taken");
    }
  }
  const struct {
    const std::string& key;
    Box* box;
    bool* given;
  } others[] = {
      {kBleedBox, &g.bleed, &g.hasBleedBox}, {kTrimBox, &g.trim, &g.hasTrimBox}, {kArtBox, &g.art, &g.hasArtBox}};
  for (const auto& other : others) {
    *other.box = g.crop;
    // Not inherited, and cut to the MediaBox rather than the CropBox, so these may reach beyond
    // the crop.
    if (boxes.Read(OwnValue(page, other.key), box)) {
      if (Intersect(box, g.media, *other.box)) {
        *other.given = true;
      } else {
        *other.box = g.crop;
        g.notes.push_back(other.key + " lies outside the /MediaBox: the CropBox taken");
      }
    }
  }

  const PdfObject rotate = Attribute(page, kRotate, inherited.rotate);
  if (rotate.IsInteger()) {
    const long long degrees = rotate.Integer();
    if (degrees % 90 == 0) {
      // A C++ remainder keeps its sign, hence the added 360: -90 stays -90, then becomes 270; 450
      // becomes 90.
      g.rotate = static_cast<int>(((degrees % 360) + 360) % 360);
    } else {
      g.notes.push_back("/Rotate " + std::to_string(degrees) + " is not a multiple of 90: read as 0");
    }
  } else if (!rotate.IsNull()) {
    g.notes.push_back("/Rotate is not a whole number: read as 0");
  }

  const PdfObject userUnit = OwnValue(page, kUserUnit);
  double unit = 0.0;
  if (userUnit.Number(unit) && std::isfinite(unit) && unit > 0.0) {
    g.userUnit = unit;
  } else if (!userUnit.IsNull()) {
    g.notes.push_back("/UserUnit is not a positive number: read as 1");
  }
  return g;
}

}  // namespace measure
