/*
 * Finds the test pages on one sheet by walking its text lines and outlines together in drawing
 * order. A line ending in "Page" and a number opens a page, a later "width x height" line gives
 * its written size, the first fitting outline centred on the page line becomes the outer frame,
 * and the next outline is taken as the inner one. The page line's own direction tells the frame's
 * corners apart, so turned and mirrored pages are read too. Measuring is done in seen mm with y
 * flipped to point up, and the corners are flipped back when stored.
 */
#include "FindTestPages.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace measure {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The whole trimmed text must be one number: "297 mm" fails because characters are left over, and
// so does "2e3", since the fixed format takes no exponent. from_chars also reads "inf" and "nan",
// which the finite test turns away.
std::optional<double> DecimalOf(std::string_view text) {
  text = Trimmed(text);
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// In the y-up form of seen space, where angles count counter-clockwise.
Point Up(Point seen) { return {seen.x, -seen.y}; }

// A vector of no length stays zero instead of being divided by zero.
Point Unit(Point p) {
  const double length = Length(p);
  return length > 0.0 ? (1.0 / length) * p : Point{};
}

// The page line is centred on the outer frame: the frame's centre lies ahead
// of the line's start, about half a cap height above its baseline.
bool CentredOn(const TextLine& line, const Outline& outline) {
  Point centre{};
  for (const Point corner : outline.corners) centre = centre + 0.25 * corner;
  const double em = Length(line.up);
  const Point along = Unit(line.along);
  const Point offset = centre - line.origin;
  // In a mirrored text the up vector lies on the other side of the baseline; the sign makes above
  // positive towards the tops of the letters either way.
  const double side = Cross(line.along, line.up) < 0.0 ? -1.0 : 1.0;
  const double above = side * Cross(along, offset);
  // The band from -0.25 to 0.95 em has its middle at 0.35 em, half of a cap height of 0.7. For a
  // 12 unit em the centre may lie from 3 below to 11.4 above the baseline. Nothing limits how far
  // ahead of the line's start it lies.
  return Dot(along, offset) >= -0.5 * em && above >= -0.25 * em && above <= 0.95 * em;
}

struct Axes {
  Point origin;  // the test page's top-left corner, y-up seen mm
  Point right;   // unit vector along its top edge
  Point down;    // unit vector down its left edge
};

// Extent of points along the axes: {min along, max along, min down, max down}.
std::array<double, 4> Extent(const Axes& axes, const std::array<Point, 4>& points) {
  // The infinities let the first point set both the least and the greatest value.
  std::array<double, 4> e{INFINITY, -INFINITY, INFINITY, -INFINITY};
  for (const Point p : points) {
    const double along = Dot(p - axes.origin, axes.right);
    const double down = Dot(p - axes.origin, axes.down);
    e[0] = std::min(e[0], along);
    e[1] = std::max(e[1], along);
    e[2] = std::min(e[2], down);
    e[3] = std::max(e[3], down);
  }
  return e;
}

// The box is measured along the page's own axes: where it begins is the cut on the left or top,
// and the side's length less where it ends is the cut on the right or bottom. All four box corners
// are needed because a turned page can meet any of them first.
SideCuts CutsBy(const Box& box, const SheetGeometry& g, const Axes& axes, double width, double height) {
  const std::array<Point, 4> corners{Up(g.Seen({box.x0, box.y0})), Up(g.Seen({box.x1, box.y0})),
                                     Up(g.Seen({box.x1, box.y1})), Up(g.Seen({box.x0, box.y1}))};
  const auto e = Extent(axes, corners);
  const auto clamp = [](double v, double high) { return std::clamp(v, 0.0, std::max(high, 0.0)); };
  return {clamp(e[0], width), clamp(e[2], height), clamp(width - e[1], width), clamp(height - e[3], height)};
}

// The corners of the outer frame in the test page's bottom-left, bottom-right,
// top-right, top-left order, or none where the line's axes do not sort them.
std::optional<std::array<Point, 4>> SortedByLine(const Outline& outer, const TextLine& line, const SheetGeometry& g) {
  std::array<Point, 4> seen{};
  Point centre{};
  for (std::size_t i = 0; i < 4; ++i) {
    seen[i] = Up(g.Seen(outer.corners[i]));
    centre = centre + 0.25 * seen[i];
  }
  // Directions are taken as the difference of two mapped points, so the mapping's offset cancels
  // out and only its turn, scale and mirroring remain.
  const Point right = Up(g.Seen(line.origin + line.along)) - Up(g.Seen(line.origin));
  const Point up = Up(g.Seen(line.origin + line.up)) - Up(g.Seen(line.origin));
  std::array<int, 4> index{-1, -1, -1, -1};
  for (std::size_t i = 0; i < 4; ++i) {
    const double a = Dot(seen[i] - centre, right);
    const double b = Dot(seen[i] - centre, up);
    // A corner exactly on an axis belongs to no quadrant, and two corners in one quadrant leave
    // another empty. Both give no answer, so past this loop each index is filled.
    if (a == 0.0 || b == 0.0) return std::nullopt;
    const int quadrant = b < 0.0 ? (a < 0.0 ? 0 : 1) : (a > 0.0 ? 2 : 3);
    if (index[static_cast<std::size_t>(quadrant)] != -1) return std::nullopt;
    index[static_cast<std::size_t>(quadrant)] = static_cast<int>(i);
  }
  std::array<Point, 4> sorted{};
  // The corners are sorted by how they are seen but returned in user space, which is what
  // PageFromFrame expects.
  for (std::size_t k = 0; k < 4; ++k) sorted[k] = outer.corners[static_cast<std::size_t>(index[k])];
  return sorted;
}

}  // namespace

// The corners must come as top-left, top-right, bottom-right, bottom-left of the test page itself,
// in user space, however the page lies on the sheet. Another order would change the rotation or
// the mirroring found.
TestPage PageFromFrame(const std::array<Point, 4>& outer, const SheetGeometry& g) {
  // In y-up seen space, the test page's bottom-left corner first.
  const Point q0 = Up(g.Seen(outer[3])), q1 = Up(g.Seen(outer[2])), q2 = Up(g.Seen(outer[1])),
              q3 = Up(g.Seen(outer[0]));

  TestPage page;
  page.width = (Length(q1 - q0) + Length(q2 - q3)) / 2.0;
  page.height = (Length(q3 - q0) + Length(q2 - q1)) / 2.0;
  // Adding the two opposite sides averages their directions, so a slightly skewed frame favours
  // neither of them.
  const Point ex = (q1 - q0) + (q2 - q3);
  const Point ey = (q3 - q0) + (q2 - q1);
  // With y up, the turn from the page's right to its up is counter-clockwise and the cross product
  // positive; mirroring reverses it.
  page.mirrored = Cross(ex, ey) < 0.0;
  const double radians = std::atan2(ex.y, ex.x);
  double degrees = radians * kDegreesPerRadian;
  if (degrees < 0.0) degrees += 360.0;
  // A tiny negative angle plus 360 can round to exactly 360, which would leave the range from 0 up
  // to but not including 360.
  if (degrees >= 360.0) degrees -= 360.0;
  page.rotation = degrees;

  // Fit a rectangle of the measured sides, turned by the rotation; the
  // translation is the mean, the error the corner furthest from it.
  const double cosine = std::cos(radians), sine = std::sin(radians);
  // In a mirrored page the upward side lies clockwise from the bottom one, so the model's height
  // is negated; otherwise the fit error would come out near the page's height.
  const double sign = page.mirrored ? -1.0 : 1.0;
  const std::array<Point, 4> model{Point{0.0, 0.0}, Point{page.width, 0.0}, Point{page.width, sign * page.height},
                                   Point{0.0, sign * page.height}};
  const std::array<Point, 4> measured{q0, q1, q2, q3};
  std::array<Point, 4> turned{};
  Point translation{};
  for (std::size_t i = 0; i < 4; ++i) {
    turned[i] = {cosine * model[i].x - sine * model[i].y, sine * model[i].x + cosine * model[i].y};
    // Each corner adds a quarter of its offset, so the mean must be complete before the loop below
    // measures any error against it.
    translation = translation + 0.25 * (measured[i] - turned[i]);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    page.fitError = std::max(page.fitError, Length(measured[i] - (translation + turned[i])));
  }

  // The measured corners start at the bottom-left, so reading them backwards stores top-left,
  // top-right, bottom-right, bottom-left, with y down again.
  for (std::size_t k = 0; k < 4; ++k) page.corners[k] = {measured[3 - k].x, -measured[3 - k].y};
  page.shift = g.MmPerUnit() * outer[3];

  const Axes axes{q3, Unit(ex), Unit(-1.0 * ey)};
  page.cropCut = CutsBy(g.crop, g, axes, page.width, page.height);
  page.trimCut = CutsBy(g.trim, g, axes, page.width, page.height);
  return page;
}

// Needs the corners PageFromFrame has stored. Only extents along the page's edges are used, so the
// inner outline's corners may come in any order. An inner frame reaching from 10 to 200 along the
// top edge gets offset 10 and width 190.
void PlaceInnerFrame(TestPage& page, const std::array<Point, 4>& inner, const SheetGeometry& g) {
  const Point topLeft = Up(page.corners[0]);
  const Point right = Unit(Up(page.corners[1]) - topLeft);
  const Point down = Unit(Up(page.corners[3]) - topLeft);
  std::array<Point, 4> seen{};
  for (std::size_t i = 0; i < 4; ++i) seen[i] = Up(g.Seen(inner[i]));
  const auto e = Extent(Axes{topLeft, right, down}, seen);
  page.inner = InnerFrame{e[0], e[2], e[1] - e[0], e[3] - e[2]};
}

std::optional<long long> PageNumberOf(const std::string& line) {
  std::string_view text = Trimmed(line);
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[text.size() - 1 - digits]))) ++digits;
  // Eighteen digits always fit a long long, so the conversion below cannot overflow; a longer
  // number is not taken as a page line.
  if (digits == 0 || digits > 18) return std::nullopt;
  long long number = 0;
  std::from_chars(text.data() + text.size() - digits, text.data() + text.size(), number);
  text.remove_suffix(digits);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // Only the end of the line counts: other text may stand before "Page", and the space before the
  // number may be missing.
  if (text.size() < 4 || text.substr(text.size() - 4) != "Page") return std::nullopt;
  return number;
}

// Splits at the first x and needs a full number on both sides: "210 x 297" gives 210 and 297,
// while a unit or a word on either side gives none.
std::optional<std::pair<double, double>> SizeOf(const std::string& line) {
  const std::string_view text = Trimmed(line);
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = DecimalOf(text.substr(0, x));
  const auto height = DecimalOf(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return std::make_pair(*width, *height);
}

std::vector<TestPage> FindTestPages(const SheetDrawing& drawing, const SheetGeometry& geometry, int sheet) {
  std::vector<TestPage> found;
  const TextLine* pageLine = nullptr;
  long long pageNumber = 0;
  // Two plain values rather than an optional pair: GCC 12 misjudges the latter as uninitialised.
  bool sized = false;
  std::pair<double, double> size{0.0, 0.0};
  std::optional<TestPage> awaitingInner;
  // Moving out of the optional leaves it engaged, so the reset is needed to keep the next outline
  // from being taken as this page's inner frame.
  const auto finish = [&] {
    if (awaitingInner) found.push_back(std::move(*awaitingInner));
    awaitingInner.reset();
  };

  std::size_t nextLine = 0, nextOutline = 0;
  while (nextLine < drawing.lines.size() || nextOutline < drawing.outlines.size()) {
    const bool lineFirst =
        nextOutline == drawing.outlines.size() ||
        (nextLine < drawing.lines.size() && drawing.lines[nextLine].order < drawing.outlines[nextOutline].order);
    if (lineFirst) {
      const TextLine& line = drawing.lines[nextLine++];
      if (const auto number = PageNumberOf(line.text)) {
        // A page still waiting for its inner frame is kept without one when the next page line
        // arrives.
        finish();
        pageLine = &line;
        pageNumber = *number;
        // A size written before the page line does not count for this page.
        sized = false;
      } else if (const auto written = SizeOf(line.text)) {
        sized = true;
        size = *written;
      }
      continue;
    }
    const Outline& outline = drawing.outlines[nextOutline++];
    // This test comes first: once an outer frame is found, the very next outline is taken as the
    // inner one without a check of its place.
    if (awaitingInner) {
      PlaceInnerFrame(*awaitingInner, outline.corners, geometry);
      finish();
    } else if (pageLine != nullptr && CentredOn(*pageLine, outline)) {
      if (const auto sorted = SortedByLine(outline, *pageLine, geometry)) {
        // Sorted from the bottom-left corner: the top-left first for PageFromFrame.
        TestPage page = PageFromFrame({(*sorted)[3], (*sorted)[2], (*sorted)[1], (*sorted)[0]}, geometry);
        page.sheet = sheet;
        page.page = pageNumber;
        if (sized) {
          page.writtenWidth = size.first;
          page.writtenBy = WrittenBy::Text;
          page.writtenHeight = size.second;
        }
        awaitingInner = std::move(page);
        // A page line is used up by one outer frame. An outline that is not centred on it or
        // cannot be sorted leaves it in force for the next outline.
        pageLine = nullptr;
        sized = false;
      }
    }
  }
  // The sheet may end before an inner frame is drawn, and the waiting page would be lost without
  // this call.
  finish();
  return found;
}

}  // namespace measure
