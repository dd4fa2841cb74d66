/*
 * Finds out before writing whether the geometry cases push a page beyond the side lengths PDF
 * allows. Each requested case is laid out for each size of the run, starting from the media with
 * print production included. The first combination that does not fit ends the search and becomes
 * the message.
 */
#include "GeometryCheck.h"

#include <algorithm>
#include <vector>

#include "PrintProduction.h"

namespace {

// In points, both limits included; the refusal text repeats them as 1.06 and 5080 mm, so they
// change together.
constexpr double kSmallestSide = 3.0;
constexpr double kLargestSide = 14400.0;

std::string Mm(double points) { return FixedTwoDecimals(points / kPointsPerMm); }

// The plain page's media, print production included, in points.
std::pair<double, double> PlainMedia(const PageSetup& setup, const PageGeometry& size) {
  const double width = setup.chopDecimals != 0 ? WholePoints(size.outerWidth) : size.outerWidth * kPointsPerMm;
  const double height = setup.chopDecimals != 0 ? WholePoints(size.outerHeight) : size.outerHeight * kPointsPerMm;
  if (!setup.PrintProduction()) return {width, height};
  // Bleed and slug lie on all four sides: 3 mm and 10 mm make a 210 mm width 236 mm.
  const double margin = (setup.bleed + setup.slug.value_or(DefaultSlugMm(setup))) * kPointsPerMm;
  return {width + 2 * margin, height + 2 * margin};
}

bool Fits(double width, double height) {
  return std::min(width, height) >= kSmallestSide && std::max(width, height) <= kLargestSide;
}

// The 10 mm and the 2 are written out here and must follow kCutAwayBandMm and kGeometryUserUnit.
std::string Why(GeometryCase kind) {
  return kind == GeometryCase::CropBox ? "its MediaBox reaches 10 mm beyond the page on every side"
                                       : "/UserUnit 2 halves the page's numbers";
}

}  // namespace

std::string GeometryRefusal(const PageSetup& setup) {
  const std::vector<PageGeometry> sizes = SizesOf(setup);
  for (const GeometryCase kind : setup.geometry) {
    for (const PageGeometry& size : sizes) {
      const auto [width, height] = PlainMedia(setup, size);
      // Only these two change the page's size; a plain page too large is refused where it is written.
      if ((kind != GeometryCase::CropBox && kind != GeometryCase::UserUnit) || !Fits(width, height)) continue;
      // Only the size is read, so no boxes are passed. A 5070 mm side grows to 5090 mm under
      // cropbox and is refused.
      const GeometryPage page = LayOutGeometryPage(kind, width, height, {});
      if (Fits(page.width, page.height)) continue;
      const bool larger = std::max(page.width, page.height) > kLargestSide;
      return "--geometry " + std::string(InfoOf(kind).name) + ": the " + FixedTwoDecimals(size.outerWidth) + " x " +
             FixedTwoDecimals(size.outerHeight) + " mm page would be written " + Mm(page.width) + " x " +
             Mm(page.height) + " mm (" + Why(kind) + "), and PDF allows sides of 1.06 to 5080 mm; " +
             (larger ? "use a smaller page" : "use a larger page") + " or leave " + std::string(InfoOf(kind).name) +
             " out";
    }
  }
  return {};
}
