/*
 * Holds the table of geometry cases and works out how each one writes a plain page. Names from the
 * command line are looked up in the table, and the layout step then gives the page's size, its
 * option text and the matrices to concatenate. Those matrices are also multiplied into one, which
 * carries the trim, bleed and art boxes to where the drawn content lands.
 */
#include "GeometryCases.h"

#include <algorithm>

#include "PageSetup.h"

namespace {

constexpr std::string_view kUpright = "A correct device shows this page upright, as the plain page";

// Every GeometryCase needs a row here, since InfoOf dereferences its search result unchecked. The
// texts must stay string literals: DrawGeometryNote hands their data() to PDF_stringwidth, which
// reads up to the terminating zero.
constexpr GeometryCaseInfo kCases[] = {
    {GeometryCase::Rotate90, "rotate90", "Geometry test: /Rotate 90", kUpright},
    {GeometryCase::Rotate180, "rotate180", "Geometry test: /Rotate 180", kUpright},
    {GeometryCase::Rotate270, "rotate270", "Geometry test: /Rotate 270", kUpright},
    {GeometryCase::Origin, "origin", "Geometry test: MediaBox from 100 200 pt, not 0 0",
     "A correct device shows the plain page, both frames whole"},
    {GeometryCase::CropBox, "cropbox", "Geometry test: CropBox 10 mm inside the MediaBox",
     "A correct device shows the plain page and no stripes"},
    {GeometryCase::UserUnit, "userunit", "Geometry test: /UserUnit 2, every number halved",
     "A correct device shows the plain page at full size"},
    {GeometryCase::Matrix, "cm", "Geometry test: cm turned 90\xC2\xB0 at scale 2, then back",
     "A correct device shows the plain page"},
};

// Multiplies as PDF does: a point goes through first, then second.
Matrix Then(const Matrix& first, const Matrix& second) {
  const auto& [a, b, c, d, e, f] = first;
  const auto& [A, B, C, D, E, F] = second;
  return {a * A + b * C, a * B + b * D, c * A + d * C, c * B + d * D, e * A + f * C + E, e * B + f * D + F};
}

PageBox Moved(const Matrix& m, const PageBox& box) {
  // Two opposite corners are enough because the cases only shift, scale and turn by quarters. A
  // turn can swap them, so they are sorted again: under rotate180 on a 100 x 200 page, 10 20 90
  // 190 maps to 90 180 and 10 10, giving 10 10 90 180.
  const auto low = Apply(m, box[0], box[1]);
  const auto high = Apply(m, box[2], box[3]);
  return {std::min(low[0], high[0]), std::min(low[1], high[1]), std::max(low[0], high[0]), std::max(low[1], high[1])};
}

std::optional<PageBox> Moved(const Matrix& m, const std::optional<PageBox>& box) {
  if (!box) return std::nullopt;
  return Moved(m, *box);
}

}  // namespace

std::span<const GeometryCaseInfo> GeometryCases() { return kCases; }

const GeometryCaseInfo& InfoOf(GeometryCase kind) {
  return *std::find_if(std::begin(kCases), std::end(kCases), [kind](const auto& info) { return info.kind == kind; });
}

std::string GeometryCaseNames() {
  std::string names;
  for (const GeometryCaseInfo& info : kCases) names.append(info.name).append(", ");
  // Drops the last ", "; this relies on the table having at least one row.
  names.resize(names.size() - 2);
  return names + " or all";
}

// Appends to cases without clearing it or dropping duplicates, and names found before an unknown
// one stay in it. Matching is exact, case included. A trailing comma, as in "cm,", leaves an empty
// last name, which is refused.
bool ParseGeometryList(std::string_view list, std::vector<GeometryCase>& cases, std::string& unknown) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string_view name = list.substr(start, end - start);
    const auto found = std::find_if(std::begin(kCases), std::end(kCases),
                                    [name](const GeometryCaseInfo& info) { return info.name == name; });
    if (found != std::end(kCases)) {
      cases.push_back(found->kind);
    } else if (name == "all") {
      for (const GeometryCaseInfo& info : kCases) cases.push_back(info.kind);
    } else {
      unknown = name;
      return false;
    }
    if (end == list.size()) return true;
    start = end + 1;
  }
}

std::array<double, 2> Apply(const Matrix& m, double x, double y) {
  return {m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
}

GeometryPage LayOutGeometryPage(GeometryCase kind, double width, double height, const PageBoxes& boxes) {
  GeometryPage page{width, height, {}, {}, false};
  switch (kind) {
    // /Rotate turns the page clockwise for display: its content is drawn turned
    // the other way on a MediaBox of the turned size, so that it comes out upright.
    case GeometryCase::Rotate90: page = {height, width, "rotate 90", {{0, 1, -1, 0, height, 0}}, false}; break;
    case GeometryCase::Rotate180:
      page.options = "rotate 180";
      page.matrices = {{-1, 0, 0, -1, width, height}};
      break;
    case GeometryCase::Rotate270: page = {height, width, "rotate 270", {{0, -1, 1, 0, 0, width}}, false}; break;
    case GeometryCase::Origin: {
      const auto [x, y] = kGeometryOrigin;
      page.options = "origin {" + ShortestNumber(x) + " " + ShortestNumber(y) + "}";
      page.matrices = {{1, 0, 0, 1, x, y}};
      break;
    }
    case GeometryCase::CropBox: {
      // The band is added on both sides, so a 210 x 297 mm page gets a 230 x 317 mm MediaBox, and
      // the content is shifted by one band to sit inside the CropBox.
      const double band = kCutAwayBandMm * kPointsPerMm;
      page = {width + 2 * band,
              height + 2 * band,
              BoxOption("cropbox", {band, band, band + width, band + height}),
              {{1, 0, 0, 1, band, band}},
              true};
      break;
    }
    case GeometryCase::UserUnit: {
      const double scale = 1.0 / kGeometryUserUnit;
      const std::string unit = "userunit " + ShortestNumber(kGeometryUserUnit);
      page = {width * scale, height * scale, unit, {{scale, 0, 0, scale, 0, 0}}, false};
      break;
    }
    case GeometryCase::Matrix:
      // Turned a quarter counter-clockwise at twice the size, then exactly back:
      // the numbers are powers of two, so the product is the identity to the last bit.
      page.matrices = {{0, 2, -2, 0, width, 0}, {0, -0.5, 0.5, 0, 0, width / 2}};
      break;
  }
  Matrix whole{1, 0, 0, 1, 0, 0};
  // The matrix concatenated last is the first a point meets, so each new one goes in front of the
  // product so far. Swapping the arguments would misplace the boxes wherever there is more than
  // one matrix.
  for (const Matrix& m : page.matrices) whole = Then(m, whole);
  const std::string boxOptions =
      PageBoxOptions({Moved(whole, boxes.trim), Moved(whole, boxes.bleed), Moved(whole, boxes.art)});
  if (!boxOptions.empty()) page.options += " " + boxOptions;
  return page;
}
