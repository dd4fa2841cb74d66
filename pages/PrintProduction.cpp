#include "PrintProduction.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "MarkText.h"
#include "PageCode.h"
#include "TestPageLayout.h"
#include "pdflib.h"

namespace {

constexpr double kMarkLineWidth = 0.25;
using varnholt::layout::kLadderFontSize;
constexpr double kTickLineWidth = varnholt::layout::kLadderTickStroke;  // the scale bars' ticks as the ladders'
constexpr std::array<double, 3> kScaleBarsMm{100.0, 50.0, 20.0};        // the longest that fits is drawn
constexpr double kBarInsetMm = 8.0;  // the bars' corner from the inner frame's lower left
constexpr double kBarLongTickMm = 2.5;
constexpr double kBarLabelOffsetMm = 3.2;  // from the bar to its label, beyond the longest tick
constexpr double kLabelGapMm = 0.3;        // the least room between a label and any line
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

// Where a ladder's number sits along the ladder (mm from the trim edge,
// inward positive): centred on its tick, or moved just clear of a frame line
// it would touch (the outer frame on the trim inward, the inner frame's line
// outward) and of the sheet's edge. half is half its extent along the ladder.
double LadderLabelCentre(double tickMm, double half, const std::array<double, 2>& innerLines, double frameHalfMm,
                         double edgeMm) {
  const double clear = frameHalfMm + kLabelGapMm;
  double centre = tickMm;
  if (std::abs(centre) < half + clear) centre = half + clear;
  for (const double line : innerLines) {
    if (std::abs(centre - line) < half + clear) centre = line - half - clear;
  }
  return std::max(centre, edgeMm + half + kLabelGapMm);
}

// One ladder at the middle of a side. The side is given by where its trim edge
// lies (edge), which way is inward (inX, inY: a unit vector) and which way the
// ticks run (alongX, alongY). Numbers every millimetre, even ones on one side
// of the ticks and odd ones on the other, so that each has 2 mm of room to
// move clear of the lines that cross the ladder.
void DrawLadder(PDF* p, const ProductionLayout& layout, int font, double edgeX, double edgeY, double inX, double inY) {
  // Ticks lie along the edge, across the ladder's rail; a mirror turns their numbers to the other side.
  const bool mirrored = layout.mirror.Any();
  const double alongX = mirrored ? -inY : inY;
  const double alongY = mirrored ? inX : -inX;
  const int outwardHalves = varnholt::layout::LadderOutwardSteps(layout.bleed);
  // Short of the middle on a small page, clear of the ladders of the sides beside it.
  const double across = (inX != 0.0 ? layout.trimWidth : layout.trimHeight) / kPointsPerMm;
  const int inwardHalves = varnholt::layout::LadderInwardSteps(across);
  PDF_setlinewidth(p, kTickLineWidth);
  Line(p, edgeX - inX * outwardHalves * kHalfPointsPerMm, edgeY - inY * outwardHalves * kHalfPointsPerMm,
       edgeX + inX * inwardHalves * kHalfPointsPerMm, edgeY + inY * inwardHalves * kHalfPointsPerMm);
  // The inner frame's lines across this ladder, as distances inward from the trim edge (mm).
  const double innerA = inX != 0.0 ? layout.innerLeft : layout.innerBottom;
  const double innerB = inX != 0.0 ? layout.innerRight : layout.innerTop;
  const double edge = inX != 0.0 ? edgeX : edgeY;
  const double inward = inX != 0.0 ? inX : inY;
  const std::array<double, 2> innerLines{(innerA - edge) * inward / kPointsPerMm,
                                         (innerB - edge) * inward / kPointsPerMm};
  const double frameHalfMm = layout.frameLineWidth / 2 / kPointsPerMm;
  const double sheetEdgeMm = -layout.margin / kPointsPerMm;
  PDF_setfont(p, font, kLadderFontSize);
  for (int half = -outwardHalves; half <= inwardHalves; ++half) {
    const double d = half * kHalfPointsPerMm;
    const bool whole = half % 2 == 0;
    const double reach =
        (whole ? varnholt::layout::kLadderWholeTickMm : varnholt::layout::kLadderHalfTickMm) * kPointsPerMm;
    const double x = edgeX + inX * d;
    const double y = edgeY + inY * d;
    Line(p, x - alongX * reach, y - alongY * reach, x + alongX * reach, y + alongY * reach);
    if (!whole) continue;
    const double gap = reach + 0.3 * kPointsPerMm;
    const std::string number = LadderNumber(half);
    const double side = (half / 2) % 2 == 0 ? 1.0 : -1.0;
    // Along the ladder a number spans its cap height (across a side ladder: its width).
    const double extent = alongX != 0.0 ? MarkCapHeight(kLadderFontSize) : MarkTextWidth(number, kLadderFontSize);
    const double centreMm =
        LadderLabelCentre(half / 2.0, extent / 2 / kPointsPerMm, innerLines, frameHalfMm, sheetEdgeMm);
    const double cx = edgeX + inX * centreMm * kPointsPerMm;
    const double cy = edgeY + inY * centreMm * kPointsPerMm;
    if (alongX != 0.0) {
      PDF_fit_textline(p, number.c_str(), 0, cx + side * alongX * gap, cy,
                       side * alongX > 0 ? "position {0 50}" : "position {100 50}");
    } else {
      PDF_fit_textline(p, number.c_str(), 0, cx, cy + side * alongY * gap,
                       side * alongY > 0 ? "position {50 0}" : "position {50 100}");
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

std::string BarLabel(double lengthMm) { return std::to_string(static_cast<int>(lengthMm)) + " mm"; }

// A bar of lengthMm from (x, y) along (dx, dy) with ticks every mm to the side
// (sx, sy), and its length as a label beyond the ticks at its middle: above a
// level bar, to the right of an upright one (below, to the left, on a back
// mirrored that way).
void DrawScaleBar(PDF* p, int font, double x, double y, double dx, double dy, double sx, double sy, double lengthMm) {
  PDF_setlinewidth(p, kTickLineWidth);
  Line(p, x, y, x + dx * lengthMm * kPointsPerMm, y + dy * lengthMm * kPointsPerMm);
  for (int mm = 0; mm <= static_cast<int>(lengthMm); ++mm) {
    const double length = (mm % 10 == 0 ? kBarLongTickMm : mm % 5 == 0 ? 1.5 : 1.0) * kPointsPerMm;
    const double tx = x + dx * mm * kPointsPerMm;
    const double ty = y + dy * mm * kPointsPerMm;
    Line(p, tx, ty, tx + sx * length, ty + sy * length);
  }
  PDF_setfont(p, font, kScaleFontSize);
  const double mid = lengthMm / 2 * kPointsPerMm;
  const double off = kBarLabelOffsetMm * kPointsPerMm;
  PDF_fit_textline(p, BarLabel(lengthMm).c_str(), 0, x + dx * mid + sx * off, y + dy * mid + sy * off,
                   sy != 0.0 ? (sy > 0.0 ? "position {50 0}" : "position {50 100}")
                             : (sx > 0.0 ? "position {0 50}" : "position {100 50}"));
}

// The part of the inner frame on the sheet, in trim coordinates.
struct Area {
  double left, bottom, right, top;
};

Area VisibleInner(const ProductionLayout& layout) {
  return {std::max(std::min(layout.innerLeft, layout.innerRight), 0.0),
          std::max(std::min(layout.innerBottom, layout.innerTop), 0.0),
          std::min(std::max(layout.innerLeft, layout.innerRight), layout.trimWidth),
          std::min(std::max(layout.innerBottom, layout.innerTop), layout.trimHeight)};
}

// The same as its front has it: a back's inner frame is the front's mirrored,
// and what is placed for the front is mirrored when drawn.
Area FrontVisibleInner(const ProductionLayout& layout) {
  Area area = VisibleInner(layout);
  if (layout.mirror.leftRight)
    area = {layout.trimWidth - area.right, area.bottom, layout.trimWidth - area.left, area.top};
  if (layout.mirror.topBottom)
    area = {area.left, layout.trimHeight - area.top, area.right, layout.trimHeight - area.bottom};
  return area;
}

}  // namespace

namespace {

std::string InfoAfterNumber(const PageSetup& setup, double trimW, double trimH) {
  return " | trim " + FixedTwoDecimals(trimW / kPointsPerMm) + " x " + FixedTwoDecimals(trimH / kPointsPerMm) +
         " mm (" + FixedTwoDecimals(trimW) + " x " + FixedTwoDecimals(trimH) + " pt) | bleed " +
         FixedTwoDecimals(setup.bleed) + " mm | boxes " +
         (setup.pdfx    ? "Trim Bleed"
          : setup.boxes ? "Trim Bleed Art"
                        : "none");
}

// The longest info line of the run, at a size of 1 point.
double InfoLineWidth(const PageSetup& setup, const std::string& afterNumber) {
  const std::string count = std::to_string(std::max(setup.pageCount, 1));
  return MarkTextWidth("Page " + count + " of " + count + afterNumber, 1.0);
}

}  // namespace

double DefaultSlugMm(const PageSetup& setup) {
  // Trim marks, targets and centre marks live beyond the bleed; 12 mm holds the
  // 6 mm targets with room on either side, and the info line under them.
  const PrintMarks& marks = setup.marks;
  double slug = (marks.trim || marks.registration || marks.centre) ? 12.0 : 0.0;
  // The code with a gap on either side: 20 mm for a version 3 code, which most pages' texts need.
  if (marks.code) slug = std::max(slug, PageCodeSideMm(PageCodeVersionFor(setup)) + 2 * kCodeGapMm);
  if (marks.info && slug > 0.0) {
    // A slug wide enough for the whole info line at its smallest size, on a narrow page
    // (a millimetre more than it needs: a page cut to whole points is a little narrower).
    const double trimW = setup.outerWidth * kPointsPerMm;
    const double lineMm = InfoLineWidth(setup, InfoAfterNumber(setup, trimW, setup.outerHeight * kPointsPerMm)) *
                          kSmallestInfoSize / kPointsPerMm;
    slug = std::max(slug, (lineMm + 2 * kLabelGapMm + 1.0 - setup.outerWidth) / 2 - setup.bleed);
  }
  return slug;
}

ProductionLayout::ProductionLayout(const PageSetup& setup, double trimW, double trimH, double left, double bottom,
                                   double right, double top, BackMirror backMirror)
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
      mediaHeight(trimH + 2 * margin),
      frameLineWidth(setup.lineWidth * kPointsPerMm) {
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
  infoAfterNumber = InfoAfterNumber(setup, trimW, trimH);
  if (marks.code) PlaceCode(setup);
  if (marks.scale) PlaceScaleBars();
  if (marks.info) PlaceInfoLine(setup);
}

void ProductionLayout::PlaceScaleBars() {
  const Area area = VisibleInner(*this);
  const double gap = kLabelGapMm * kPointsPerMm;
  const double x = std::min(innerLeft, innerRight) + besideCode + kBarInsetMm * kPointsPerMm;
  const double y = std::min(innerBottom, innerTop) + kBarInsetMm * kPointsPerMm;
  if (x < area.left || y < area.bottom) return;
  const double labelTop = y + kBarLabelOffsetMm * kPointsPerMm + MarkCapHeight(kScaleFontSize);
  for (const double length : kScaleBarsMm) {
    if (x + length * kPointsPerMm <= area.right - gap && labelTop <= area.top - gap) {
      horizontalBarMm = length;
      break;
    }
  }
  for (const double length : kScaleBarsMm) {
    const double labelRight = x + kBarLabelOffsetMm * kPointsPerMm + MarkTextWidth(BarLabel(length), kScaleFontSize);
    if (y + length * kPointsPerMm <= area.top - gap && labelRight <= area.right - gap) {
      verticalBarMm = length;
      break;
    }
  }
}

void ProductionLayout::PlaceInfoLine(const PageSetup& setup) {
  const double width = InfoLineWidth(setup, infoAfterNumber);
  const double height = MarkCapHeight(1.0) + MarkDescent(1.0);
  const double gap = kLabelGapMm * kPointsPerMm;
  struct Room {
    double left, bottom, right, top;  // media coordinates
  };
  std::vector<Room> rooms;
  if (slug > 0.0) {
    // Trim, registration and centre marks keep the outer quarter of the slug free.
    const double band = (marks.trim || marks.registration || marks.centre) ? slug / 4 : slug;
    const double afterCode = code && code->inSlug ? margin + code->frontX + code->side + gap : gap;
    rooms.push_back({afterCode, gap, mediaWidth - gap, band - gap});
    rooms.push_back({gap, mediaHeight - band + gap, mediaWidth - gap, mediaHeight - gap});
  }
  // Inside the inner frame's lower edge, under the scale bars.
  const Area area = FrontVisibleInner(*this);
  const double frontLeft =
      mirror.leftRight ? trimWidth - std::max(innerLeft, innerRight) : std::min(innerLeft, innerRight);
  const double frontBottom =
      mirror.topBottom ? trimHeight - std::max(innerBottom, innerTop) : std::min(innerBottom, innerTop);
  const double barsAt = frontBottom + kBarInsetMm * kPointsPerMm;
  const double roof =
      marks.scale && (horizontalBarMm > 0.0 || verticalBarMm > 0.0) ? std::min(barsAt, area.top) : area.top;
  rooms.push_back({margin + frontLeft + besideCode + 2.0 * kPointsPerMm,
                   margin + area.bottom + 2.0 * kPointsPerMm - MarkDescent(kInfoFontSize), margin + area.right - gap,
                   margin + roof - gap});
  for (const Room& room : rooms) {
    const double size = std::min({kInfoFontSize, (room.right - room.left) / width, (room.top - room.bottom) / height});
    if (size >= kSmallestInfoSize && (!info || size > info->size)) {
      info = Info{room.left, room.bottom + MarkDescent(size), size};
      if (size == kInfoFontSize) return;
    }
  }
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
    placed.frontX = Inward(false, -margin, trimWidth + margin - placed.side, in);
    placed.y = Inward(mirror.topBottom, -margin, trimHeight + margin - placed.side, in);
  } else {
    const double gap = kCodeGapMm * kPointsPerMm;
    placed.x =
        Inward(mirror.leftRight, std::min(innerLeft, innerRight), std::max(innerLeft, innerRight) - placed.side, gap);
    placed.frontX = Inward(false, std::min(innerLeft, innerRight), std::max(innerLeft, innerRight) - placed.side, gap);
    placed.y =
        Inward(mirror.topBottom, std::min(innerBottom, innerTop), std::max(innerBottom, innerTop) - placed.side, gap);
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
    // Short of the slug's outer quarter, where the info line runs.
    const double near = b + s * 0.1;
    const double far = b + s * 0.75;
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
    const double low = std::min(layout.innerLeft, layout.innerRight),
                 high = std::max(layout.innerLeft, layout.innerRight);
    const double bottom = std::min(layout.innerBottom, layout.innerTop),
                 top = std::max(layout.innerBottom, layout.innerTop);
    const double x = Inward(mirror.leftRight, low, high, layout.besideCode, kBarInsetMm * kPointsPerMm);
    const double y = Inward(mirror.topBottom, bottom, top, kBarInsetMm * kPointsPerMm);
    const double across = mirror.leftRight ? -1.0 : 1.0;
    const double up = mirror.topBottom ? -1.0 : 1.0;
    if (layout.horizontalBarMm > 0.0) DrawScaleBar(p, font, x, y, across, 0.0, 0.0, up, layout.horizontalBarMm);
    if (layout.verticalBarMm > 0.0) DrawScaleBar(p, font, x, y, 0.0, up, across, 0.0, layout.verticalBarMm);
  }
  PDF_end_template_ext(p, 0.0, 0.0);
  return form;
}

void DrawInfoLine(PDF* p, const ProductionLayout& layout, int font, std::int64_t page, std::int64_t pageCount) {
  if (!layout.info) return;
  const std::string line = "Page " + std::to_string(page) + " of " + std::to_string(pageCount) + layout.infoAfterNumber;
  const int all = PDF_makespotcolor(p, "All", 0);
  PDF_setcolor(p, "fillstroke", "spot", all, 1.0, 0.0, 0.0);
  PDF_setfont(p, font, layout.info->size);
  // Placed for a front; a back's is its mirror, anchored at the mirrored corner of the text.
  const BackMirror& mirror = layout.mirror;
  const double x = mirror.leftRight ? layout.mediaWidth - layout.info->x : layout.info->x;
  const double y = mirror.topBottom ? layout.mediaHeight - layout.info->baseline : layout.info->baseline;
  PDF_fit_textline(p, line.c_str(), 0, x, y, Anchored(mirror, 0, 0).c_str());
}

void DrawPageCodeMark(PDF* p, const PageSetup& setup, const ProductionLayout& layout, std::int64_t page) {
  const ProductionLayout::Code& placed = *layout.code;
  const QrModules code = EncodePageCode(FormatPageCodeText(PageCodeTextOf(setup, page)), placed.version);
  const int all = PDF_makespotcolor(p, "All", 0);
  PDF_setcolor(p, "fillstroke", "spot", all, 1.0, 0.0, 0.0);
  DrawPageCode(p, code, layout.margin + placed.x, layout.margin + placed.y);
}
