/*
 * Computes where the test page's text lines and frames go and what the lines say. PointsOf turns
 * millimetre frames into PDF points with y up, and LinePlacesOf sets the text lines at those
 * points. DescribePage starts from the same two results and has BandOf convert each line back to
 * millimetres with y down, so both views rest on one computation. The ladder and note functions
 * stand apart and work from their arguments alone.
 */
#include "TestPageLayout.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace varnholt::layout {
namespace {

// Helvetica-Bold's widths in 1/1000 em of the characters a size line uses.
std::optional<int> SizeLineCharacterWidth(char c) {
  if (c >= '0' && c <= '9') return 556;
  switch (c) {
    case '.': return 278;
    case ' ': return 278;
    case 'x': return 556;
    case '-': return 333;
    default: return std::nullopt;
  }
}

std::string TextOf(LineRole role, std::string_view pageText, long long page, const PageFrames& frames,
                   std::optional<Binding> back) {
  switch (role) {
    case LineRole::Page: return PageLineText(pageText, page);
    case LineRole::Size: return SizeLineText(frames.outerWidth, frames.outerHeight);
    case LineRole::Back: return BackLineText(page, back.value_or(Binding::LongEdge));
  }
  return {};
}

TextLineBand BandOf(const LinePlace& place, std::string text, double pageHeight) {
  const double em = place.fontSize / kPointsPerMm;  // mm
  const double centreY = pageHeight - place.y / kPointsPerMm;
  const double baseline = centreY + kCapHeightEm * em / 2;
  TextLineBand line{place.role, std::move(text), place.fontSize, place.x / kPointsPerMm, centreY, {}, {}, {}};
  line.cap = {baseline - kCapHeightEm * em, baseline};
  // kDescenderEm is negative, so subtracting it moves the lower edge down the page, below the
  // baseline.
  line.ink = {baseline - kAscenderEm * em, baseline - kDescenderEm * em};
  // Reads line.text because text has been moved from by now.
  if (const std::optional<double> widthEm = SizeLineWidthEm(line.text)) line.width = *widthEm * em;
  return line;
}

}  // namespace

// One unknown character leaves the whole text without a width, while an empty text gives 0.
// "210.00 x 297.00" adds up to 7228 units, so 7.228 em.
std::optional<double> SizeLineWidthEm(std::string_view text) {
  std::int64_t units = 0;  // summed exactly, scaled once, as the PDF library sums them
  for (const char c : text) {
    const std::optional<int> width = SizeLineCharacterWidth(c);
    if (!width) return std::nullopt;
    units += *width;
  }
  return static_cast<double>(units) / 1000.0;
}

std::string FixedTwoDecimals(double value) {
  // Fixed notation writes out every digit: the largest double needs 309 before the point, which
  // 400 characters hold.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
  return std::string(buffer.data(), result.ptr);
}

std::string PageLineText(std::string_view pageText, long long page) {
  // Without a NUL, find returns npos and substr keeps the whole text.
  const std::string_view text = pageText.substr(0, pageText.find('\0'));
  return std::string(text).append(" Page ").append(std::to_string(page));
}

std::string SizeLineText(double outerWidthMm, double outerHeightMm) {
  return FixedTwoDecimals(outerWidthMm) + " x " + FixedTwoDecimals(outerHeightMm);
}

std::string BackLineText(long long page, Binding binding) {
  const char* edge = binding == Binding::LongEdge ? " (long edge)" : " (short edge)";
  // page is the back's own number, so page 2 reads "back of page 1".
  return "back of page " + std::to_string(page - 1) + edge;
}

PagePoints PointsOf(const PageFrames& frames) {
  PagePoints points{};
  points.frameWidth = frames.outerWidth * kPointsPerMm;
  points.frameHeight = frames.outerHeight * kPointsPerMm;
  points.textX = frames.outerWidth * kHalfPointsPerMm;
  points.pageLineY = frames.outerHeight * kHalfPointsPerMm;
  points.sizeLineY = frames.outerHeight * kThirdPointsPerMm;
  // Needs the two heights above: on a 297 mm page they are 420.94 and 280.63 points, which puts
  // the back line at 350.79.
  points.backLineY = (points.pageLineY + points.sizeLineY) / 2;
  points.lineWidth = frames.lineWidth * kPointsPerMm;
  points.innerLeft = frames.offsetX * kPointsPerMm;
  // The offset is measured down from the top edge, so it is taken from the height to get y up. The
  // right and bottom edges then build on innerLeft and innerTop.
  points.innerTop = (frames.outerHeight - frames.offsetY) * kPointsPerMm;
  points.innerRight = points.innerLeft + frames.innerWidth * kPointsPerMm;
  points.innerBottom = points.innerTop - frames.innerHeight * kPointsPerMm;
  return points;
}

std::vector<LinePlace> LinePlacesOf(const PagePoints& points, bool back) {
  std::vector<LinePlace> lines{{LineRole::Page, kPageLineSize, points.textX, points.pageLineY},
                               {LineRole::Size, kSizeLineSize, points.textX, points.sizeLineY}};
  if (back) lines.push_back({LineRole::Back, kSizeLineSize, points.textX, points.backLineY});
  return lines;
}

PageDescription DescribePage(const PageFrames& frames, std::string_view pageText, long long page,
                             std::optional<Binding> back) {
  const PagePoints points = PointsOf(frames);
  PageDescription description;
  description.width = frames.outerWidth;
  description.height = frames.outerHeight;
  for (const LinePlace& place : LinePlacesOf(points, back.has_value())) {
    description.lines.push_back(BandOf(place, TextOf(place.role, pageText, page, frames, back), frames.outerHeight));
  }
  // The frames as given, which the writer's points are these times kPointsPerMm.
  description.outer = {0.0, 0.0, frames.outerWidth, frames.outerHeight, frames.lineWidth};
  // Offsets already count from the top-left corner with y down, so they need no flip here.
  description.inner = {frames.offsetX, frames.offsetY, frames.innerWidth, frames.innerHeight, frames.lineWidth};
  return description;
}

int LadderInwardSteps(double acrossMm) {
  // Half the side less 3 mm, held between 0 and 10 mm, in half-millimetre steps: 210 mm gives 20,
  // 20 mm gives 14, and 6 mm or less gives 0.
  return static_cast<int>(std::floor(std::clamp(acrossMm / 2 - kLadderClearOfMiddleMm, 0.0, kLadderDepthMm) * 2));
}

int LadderOutwardSteps(double bleedPoints) {
  // The tolerance keeps a 3 mm bleed at 6 steps when the division lands just below 6.
  return static_cast<int>(std::floor(bleedPoints / kHalfPointsPerMm + 1e-9));
}

NotePlace NotePlaceOf(double innerLeft, double innerBottom, double innerRight, double innerTop, double pageWidth,
                      double widestEm) {
  const double inset = kNoteInsetMm * kPointsPerMm;
  const double left = std::min(innerLeft, innerRight) + inset;
  const double top = std::max(innerBottom, innerTop) - inset;
  // The nearer limit wins: the inner frame's right line less the inset, or 3 mm short of the
  // page's middle.
  const double right =
      std::min(std::max(innerLeft, innerRight) - inset, pageWidth / 2 - kNoteMiddleClearanceMm * kPointsPerMm);
  const double size = std::clamp((right - left) / widestEm, kSmallestNoteFontSize, kNoteFontSize);
  return {size, left, top, top - size * kNoteLineSpacing};
}

}  // namespace varnholt::layout
