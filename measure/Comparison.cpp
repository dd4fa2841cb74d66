/*
 * Pairs the test pages of two measurements by page number and works out how each processed page
 * differs from the original's. Compare indexes the original first, so numbers it repeats are known
 * before any pairing starts, then walks the processed pages in their order and last collects what
 * stayed unpaired. ComparePage keeps the figures of a pair and, apart from them, lists those
 * beyond the tolerance; an empty list is what counts as a match.
 */
#include "Comparison.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace measure {
namespace {

void Check(std::vector<Difference>& out, const char* what, double by, double tolerance) {
  // Negated so that a NaN, which fails every ordered comparison, is listed as a difference. A
  // value exactly at the tolerance passes.
  if (!(std::abs(by) <= tolerance)) out.push_back({what, by});
}

PageComparison ComparePage(const TestPage& original, const TestPage& processed, double tolerance) {
  PageComparison c;
  c.page = processed.page;
  c.x = processed.corners[0].x - original.corners[0].x;
  c.y = processed.corners[0].y - original.corners[0].y;
  c.mirrorDiffers = processed.mirrored != original.mirrored;
  c.scaleX = processed.width / original.width;
  c.scaleY = (c.mirrorDiffers ? -1.0 : 1.0) * processed.height / original.height;
  // Plain subtraction can go the long way round: 1 degree against 359 gives -358, which stands for
  // a turn of 2.
  c.rotation = SignedRotation(processed.rotation - original.rotation);
  c.cut = {processed.cropCut.left - original.cropCut.left, processed.cropCut.top - original.cropCut.top,
           processed.cropCut.right - original.cropCut.right, processed.cropCut.bottom - original.cropCut.bottom};
  std::vector<Difference>& d = c.differences;
  Check(d, "x", c.x, tolerance);
  Check(d, "y", c.y, tolerance);
  // Sides are judged in mm, not by their ratio: 209.9 mm against 210 mm is listed at a tolerance
  // of 0.05, though the scale is still 0.9995.
  Check(d, "width", processed.width - original.width, tolerance);
  Check(d, "height", processed.height - original.height, tolerance);
  if (!(RotationDisplacement(c.rotation, processed.width, processed.height) <= tolerance)) {
    d.push_back({"rotation", c.rotation});
  }
  if (c.mirrorDiffers) d.push_back({"mirrored", 0.0});
  // The fit error is the processed page's own; the original's is not subtracted from it.
  if (!(processed.fitError <= tolerance)) d.push_back({"fit", processed.fitError});
  Check(d, "cut left", c.cut.left, tolerance);
  Check(d, "cut top", c.cut.top, tolerance);
  Check(d, "cut right", c.cut.right, tolerance);
  Check(d, "cut bottom", c.cut.bottom, tolerance);
  return c;
}

void AddOnce(std::vector<long long>& numbers, long long number) {
  if (std::find(numbers.begin(), numbers.end(), number) == numbers.end()) numbers.push_back(number);
}

}  // namespace

bool Comparison::AllMatch() const {
  return Paired() && std::all_of(pages.begin(), pages.end(), [](const PageComparison& p) { return p.Matches(); });
}

double RotationDisplacement(double degrees, double width, double height) {
  // Not std::numbers: the fuzz build compiles the reader at C++17 (qpdf's headers need it there).
  constexpr double kPi = 3.14159265358979323846;
  // A chord is twice the radius times the sine of half the angle. On 210 x 297 mm the diagonal is
  // about 363.7 mm, so a turn of 0.01 degrees moves the far corner about 0.063 mm.
  const double halfAngle = std::abs(degrees) * kPi / 360.0;
  return 2.0 * std::sin(halfAngle) * std::hypot(width, height);
}

Comparison Compare(const Measurement& original, const Measurement& processed, double tolerance) {
  Comparison comparison;
  std::map<long long, std::size_t> originalIndex;
  for (std::size_t i = 0; i < original.pages.size(); ++i) {
    const long long number = original.pages[i].page;
    // emplace keeps the first index when a number comes again.
    if (!originalIndex.emplace(number, i).second) AddOnce(comparison.repeated, number);
  }
  std::vector<bool> shown(original.pages.size(), false);
  for (std::size_t i = 0; i < processed.pages.size(); ++i) {
    const TestPage& page = processed.pages[i];
    const auto found = originalIndex.find(page.page);
    if (found == originalIndex.end()) {
      AddOnce(comparison.extra, page.page);
      continue;
    }
    if (std::find(comparison.repeated.begin(), comparison.repeated.end(), page.page) != comparison.repeated.end()) {
      continue;
    }
    // A number the processed file shows twice gives two pairs with the same original page.
    shown[found->second] = true;
    PageComparison paired = ComparePage(original.pages[found->second], page, tolerance);
    paired.processedIndex = i;
    paired.originalIndex = found->second;
    comparison.pages.push_back(std::move(paired));
  }
  for (std::size_t i = 0; i < original.pages.size(); ++i) {
    const long long number = original.pages[i].page;
    const bool repeated =
        std::find(comparison.repeated.begin(), comparison.repeated.end(), number) != comparison.repeated.end();
    if (!shown[i] && !repeated) comparison.missing.push_back(number);
  }
  return comparison;
}

}  // namespace measure
