#include "PrintProduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "PageCode.h"
#include "pdflib.h"

namespace {

constexpr double kMarkLineWidth = 0.25;
constexpr double kTickLineWidth = 0.15;
constexpr double kLadderDepthMm = 10.0;    // how far a ladder runs inward from the trim
constexpr double kScaleBarMm = 100.0;
constexpr double kLadderFontSize = 2.0;    // "10" stays under 1 mm wide, so numbers every 1 mm do not touch
constexpr double kScaleFontSize = 5.0;
constexpr double kInfoFontSize = 6.0;
constexpr double kCodeGapMm = 0.75;  // between the code's quiet zone and what is around it

// A place counted inward from a span's low end on a front, from its high end on a mirrored back.
double Inward(bool mirrored, double low, double high, double in) { return mirrored ? high - in : low + in; }
// The same in two steps, added in this order as a front always has.
double Inward(bool mirrored, double low, double high, double in, double further) {
  return mirrored ? high - in - further : low + in + further;
}

// A text's fit position: the side of the text at the anchor flips with the page.
std::string Anchored(const BackMirror& mirror, int x, int y) {
  return "position {" + std::to_string(mirror.leftRight ? 100 - x : x) + " " +
         std::to_string(mirror.topBottom ? 100 - y : y) + "}";
}

void Line(PDF* p, double x1, double y1, double x2, double y2) {
  PDF_moveto(p, x1, y1);
  PDF_lineto(p, x2, y2);
  PDF_stroke(p);
}

// The mm number beside a ladder tick: inward plain, outward across the bleed with "+".
std::string LadderNumber(int halfMillimetres) {
  std::string number(halfMillimetres < 0 ? "+" : "");
  return number.append(std::to_string(std::abs(halfMillimetres) / 2));
}

// One ladder at the middle of a side. The side is given by where its trim edge
// lies (edge), which way is inward (inX, inY: a unit vector) and which way the
// ticks run (alongX, alongY).
void DrawLadder(PDF* p, const ProductionLayout& layout, int font, double edgeX, double edgeY, double inX, double inY) {
  // Ticks lie along the edge, across the ladder's rail; a mirror turns their numbers to the other side.
  const bool mirrored = layout.mirror.Any();
  const double alongX = mirrored ? -inY : inY;
  const double alongY = mirrored ? inX : -inX;
  const int outwardHalves = static_cast<int>(std::floor(layout.bleed / kHalfPointsPerMm + 1e-9));
  const int inwardHalves = static_cast<int>(kLadderDepthMm * 2);
  PDF_setlinewidth(p, kTickLineWidth);
  Line(p, edgeX - inX * outwardHalves * kHalfPointsPerMm, edgeY - inY * outwardHalves * kHalfPointsPerMm,
       edgeX + inX * inwardHalves * kHalfPointsPerMm, edgeY + inY * inwardHalves * kHalfPointsPerMm);
  PDF_setfont(p, font, kLadderFontSize);
  for (int half = -outwardHalves; half <= inwardHalves; ++half) {
    const double d = half * kHalfPointsPerMm;
    const bool whole = half % 2 == 0;
    const double reach = (whole ? 1.5 : 0.75) * kPointsPerMm;
    const double x = edgeX + inX * d;
    const double y = edgeY + inY * d;
    Line(p, x - alongX * reach, y - alongY * reach, x + alongX * reach, y + alongY * reach);
    if (!whole) continue;
    const double gap = reach + 0.3 * kPointsPerMm;
    // Beside the tick's positive end, centred on it.
    const std::string number = LadderNumber(half);
    if (alongX != 0.0) {
      PDF_fit_textline(p, number.c_str(), 0, x + alongX * gap, y, alongX > 0 ? "position {0 50}" : "position {100 50}");
    } else {
      PDF_fit_textline(p, number.c_str(), 0, x, y + alongY * gap, alongY > 0 ? "position {50 0}" : "position {50 100}");
    }
  }
}

// A target: a circle drawn as a polygon fine enough to read as one, and a cross.
void DrawTarget(PDF* p, double x, double y, double radius) {
  constexpr int kSides = 48;
  PDF_moveto(p, x + radius, y);
  for (int i = 1; i <= kSides; ++i) {
    const double angle = 2.0 * 3.141592653589793 * i / kSides;
    PDF_lineto(p, x + radius * std::cos(angle), y + radius * std::sin(angle));
  }
  PDF_stroke(p);
  Line(p, x - radius * 1.4, y, x + radius * 1.4, y);
  Line(p, x, y - radius * 1.4, x, y + radius * 1.4);
}

// A 100 mm bar from (x, y) along (dx, dy) with ticks every mm to the side (sx, sy).
void DrawScaleBar(PDF* p, int font, double x, double y, double dx, double dy, double sx, double sy,
                  const std::string& labelPosition) {
  PDF_setlinewidth(p, kTickLineWidth);
  Line(p, x, y, x + dx * kScaleBarMm * kPointsPerMm, y + dy * kScaleBarMm * kPointsPerMm);
  for (int mm = 0; mm <= static_cast<int>(kScaleBarMm); ++mm) {
    const double length = (mm % 10 == 0 ? 2.5 : mm % 5 == 0 ? 1.5 : 1.0) * kPointsPerMm;
    const double tx = x + dx * mm * kPointsPerMm;
    const double ty = y + dy * mm * kPointsPerMm;
    Line(p, tx, ty, tx + sx * length, ty + sy * length);
  }
  PDF_setfont(p, font, kScaleFontSize);
  const double mid = kScaleBarMm / 2 * kPointsPerMm;
  const double off = 3.2 * kPointsPerMm;
  PDF_fit_textline(p, "100 mm", 0, x + dx * mid + sx * off, y + dy * mid + sy * off, labelPosition.c_str());
}

}  // namespace

double DefaultSlugMm(const PageSetup& setup) {
  // Trim marks, targets and centre marks live beyond the bleed; 12 mm holds the
  // 6 mm targets with room on either side, and the info line under them.
  const PrintMarks& marks = setup.marks;
  const double forMarks = (marks.trim || marks.registration || marks.centre) ? 12.0 : 0.0;
  if (!marks.code) return forMarks;
  // The code with a gap on either side: 20 mm for a version 3 code, which most pages' texts need.
  return std::max(forMarks, PageCodeSideMm(PageCodeVersionFor(setup)) + 2 * kCodeGapMm);
}

ProductionLayout::ProductionLayout(const PageSetup& setup, double trimW, double trimH, double left,
                                   double bottom, double right, double top, BackMirror backMirror)
    : marks(setup.marks),
      mirror(backMirror),
      trimWidth(trimW),
      trimHeight(trimH),
      innerLeft(left),
      innerBottom(bottom),
      innerRight(right),
      innerTop(top),
      bleed(setup.bleed * kPointsPerMm),
      slug(setup.slug.value_or(DefaultSlugMm(setup)) * kPointsPerMm),
      margin(bleed + slug),
      mediaWidth(trimW + 2 * margin),
      mediaHeight(trimH + 2 * margin) {
  // PDF/X-4 takes a TrimBox or an ArtBox, not both: the trim is the one a print shop reads.
  if (setup.boxes || setup.pdfx) {
    boxes.trim = PageBox{margin, margin, margin + trimW, margin + trimH};
    boxes.bleed = PageBox{slug, slug, mediaWidth - slug, mediaHeight - slug};
    // An inner frame reaching off the page is cut to the page: a box may not lie beyond it.
    const double artLeft = std::max(margin + std::min(left, right), 0.0);
    const double artBottom = std::max(margin + std::min(bottom, top), 0.0);
    const double artRight = std::min(margin + std::max(left, right), mediaWidth);
    const double artTop = std::min(margin + std::max(bottom, top), mediaHeight);
    if (!setup.pdfx && artLeft < artRight && artBottom < artTop) {
      boxes.art = PageBox{artLeft, artBottom, artRight, artTop};
    }
    pageOptions = PageBoxOptions(boxes);
  }
  infoAfterNumber = " | trim " + FixedTwoDecimals(trimW / kPointsPerMm) + " x " + FixedTwoDecimals(trimH / kPointsPerMm) +
                    " mm (" + FixedTwoDecimals(trimW) + " x " + FixedTwoDecimals(trimH) + " pt) | bleed " +
                    FixedTwoDecimals(setup.bleed) + " mm | boxes " + (setup.pdfx ? "Trim Bleed" : setup.boxes ? "Trim Bleed Art" : "none");
  if (marks.code) PlaceCode(setup);
}

void ProductionLayout::PlaceCode(const PageSetup& setup) {
  Code placed;
  placed.version = PageCodeVersionFor(setup);
  placed.side = PageCodeSideMm(placed.version) * kPointsPerMm;
  placed.inSlug = slug >= placed.side + 2 * kCodeGapMm * kPointsPerMm;
  if (placed.inSlug) {
    // Centred in the corner square beyond the bleed: clear of the trim marks on its edges.
    const double in = (slug - placed.side) / 2;
    placed.x = Inward(mirror.leftRight, -margin, trimWidth + margin - placed.side, in);
    placed.y = Inward(mirror.topBottom, -margin, trimHeight + margin - placed.side, in);
  } else {
    const double gap = kCodeGapMm * kPointsPerMm;
    placed.x = Inward(mirror.leftRight, std::min(innerLeft, innerRight), std::max(innerLeft, innerRight) - placed.side, gap);
    placed.y = Inward(mirror.topBottom, std::min(innerBottom, innerTop), std::max(innerBottom, innerTop) - placed.side, gap);
    besideCode = placed.side + kCodeGapMm * kPointsPerMm;
  }
  code = placed;
}

int WriteMarksTemplate(PDF* p, const ProductionLayout& layout, int font) {
  const PrintMarks& m = layout.marks;
  if (!(m.trim || m.registration || m.ladders || m.centre || m.scale)) return -1;
  const int all = PDF_makespotcolor(p, "All", 0);
  const int form = PDF_begin_template_ext(p, layout.mediaWidth, layout.mediaHeight, "");
  PDF_setcolor(p, "fillstroke", "spot", all, 1.0, 0.0, 0.0);
  // Drawn in trim coordinates, as the page's own content is.
  if (layout.margin != 0.0) PDF_translate(p, layout.margin, layout.margin);
  const double w = layout.trimWidth;
  const double h = layout.trimHeight;
  const double b = layout.bleed;
  const double s = layout.slug;
  if (m.trim) {
    // From a quarter into the slug to three quarters: clear of the bleed and of the media's edge.
    PDF_setlinewidth(p, kMarkLineWidth);
    const double near = b + s * 0.25;
    const double far = b + s * 0.75;
    for (const double x : {0.0, w}) {
      for (const double y : {0.0, h}) {
        const double outX = x == 0.0 ? -1.0 : 1.0;
        const double outY = y == 0.0 ? -1.0 : 1.0;
        Line(p, x + outX * near, y, x + outX * far, y);
        Line(p, x, y + outY * near, x, y + outY * far);
      }
    }
  }
  if (m.registration) {
    PDF_setlinewidth(p, kMarkLineWidth);
    const double radius = std::min(s * 0.25, 3.0 * kPointsPerMm) / 1.4;
    const double out = b + s / 2;
    DrawTarget(p, w / 2, -out, radius);
    DrawTarget(p, w / 2, h + out, radius);
    DrawTarget(p, -out, h / 2, radius);
    DrawTarget(p, w + out, h / 2, radius);
  }
  if (m.centre) {
    PDF_setlinewidth(p, kMarkLineWidth);
    const double near = b + s * 0.1;
    const double far = b + s * 0.9;
    Line(p, w / 2, -near, w / 2, -far);
    Line(p, w / 2, h + near, w / 2, h + far);
    Line(p, -near, h / 2, -far, h / 2);
    Line(p, w + near, h / 2, w + far, h / 2);
  }
  if (m.ladders) {
    DrawLadder(p, layout, font, w / 2, 0.0, 0.0, 1.0);
    DrawLadder(p, layout, font, w / 2, h, 0.0, -1.0);
    DrawLadder(p, layout, font, 0.0, h / 2, 1.0, 0.0);
    DrawLadder(p, layout, font, w, h / 2, -1.0, 0.0);
  }
  if (m.scale) {
    // From the inner frame's lower left corner (its mirror on a back), 8 mm in, clear of the info line below.
    const BackMirror& mirror = layout.mirror;
    const double x = Inward(mirror.leftRight, std::min(layout.innerLeft, layout.innerRight),
                            std::max(layout.innerLeft, layout.innerRight), layout.besideCode, 8.0 * kPointsPerMm);
    const double y = Inward(mirror.topBottom, std::min(layout.innerBottom, layout.innerTop),
                            std::max(layout.innerBottom, layout.innerTop), 8.0 * kPointsPerMm);
    const double across = mirror.leftRight ? -1.0 : 1.0;
    const double up = mirror.topBottom ? -1.0 : 1.0;
    const std::string label = Anchored(mirror, 50, 0);
    DrawScaleBar(p, font, x, y, across, 0.0, 0.0, up, label);
    DrawScaleBar(p, font, x, y, 0.0, up, across, 0.0, label);
  }
  PDF_end_template_ext(p, 0.0, 0.0);
  return form;
}

void DrawInfoLine(PDF* p, const ProductionLayout& layout, int font, std::int64_t page, std::int64_t pageCount) {
  const std::string line = "Page " + std::to_string(page) + " of " + std::to_string(pageCount) + layout.infoAfterNumber;
  const int all = PDF_makespotcolor(p, "All", 0);
  PDF_setcolor(p, "fillstroke", "spot", all, 1.0, 0.0, 0.0);
  PDF_setfont(p, font, kInfoFontSize);
  const BackMirror& mirror = layout.mirror;
  const std::string position = Anchored(mirror, 0, 0);
  if (layout.slug > 0.0) {
    // Low in the bottom slug: below the registration target and clear of the corner's trim mark.
    PDF_fit_textline(p, line.c_str(), 0,
                     Inward(mirror.leftRight, layout.margin, layout.mediaWidth - layout.margin, 8.0 * kPointsPerMm),
                     Inward(mirror.topBottom, 0.0, layout.mediaHeight, layout.slug * 0.12), position.c_str());
  } else {
    const double m = layout.margin;
    PDF_fit_textline(p, line.c_str(), 0,
                     Inward(mirror.leftRight, m + std::min(layout.innerLeft, layout.innerRight),
                            m + std::max(layout.innerLeft, layout.innerRight), layout.besideCode, 2.0 * kPointsPerMm),
                     Inward(mirror.topBottom, m + std::min(layout.innerBottom, layout.innerTop),
                            m + std::max(layout.innerBottom, layout.innerTop), 2.0 * kPointsPerMm),
                     position.c_str());
  }
}

void DrawPageCodeMark(PDF* p, const PageSetup& setup, const ProductionLayout& layout, std::int64_t page) {
  const ProductionLayout::Code& placed = *layout.code;
  const QrModules code = EncodePageCode(FormatPageCodeText(PageCodeTextOf(setup, page)), placed.version);
  const int all = PDF_makespotcolor(p, "All", 0);
  PDF_setcolor(p, "fillstroke", "spot", all, 1.0, 0.0, 0.0);
  DrawPageCode(p, code, layout.margin + placed.x, layout.margin + placed.y);
}
