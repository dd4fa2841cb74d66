/*
 * Works out whether the print production a setup asks for can be drawn, and says in words what
 * stops it. CheckPrintProduction has LayoutOf build a ProductionLayout for each page size and
 * tests the result in turn: sheet sides, slug depth, info line. The first misfit ends the check,
 * so later sizes and later tests go unreported. Mm and SlugMarksNamed only word the message.
 */
#include "PrintProductionCheck.h"

#include <vector>

#include "MarkText.h"
#include "PrintProduction.h"

namespace {

// 3 to 14400 points, PDF's page sizes, as the page writer checks them.
constexpr double kLargestSheetSide = 14400.0;

// Rounds for the message alone: the checks compare the unrounded points.
std::string Mm(double points) { return FixedTwoDecimals(points / kPointsPerMm); }

// The layout as the page writer makes it for one size.
ProductionLayout LayoutOf(const PageSetup& setup, const PageGeometry& size) {
  // Chopping changes the trim only: the inner frame's left and top below still come from the uncut
  // size.
  const double trimWidth = setup.chopDecimals != 0 ? WholePoints(size.outerWidth) : size.outerWidth * kPointsPerMm;
  const double trimHeight = setup.chopDecimals != 0 ? WholePoints(size.outerHeight) : size.outerHeight * kPointsPerMm;
  const double left = size.offsetX * kPointsPerMm;
  const double top = (size.outerHeight - size.offsetY) * kPointsPerMm;
  PageSetup sized = setup;
  SetFrames(sized, size);
  return ProductionLayout(sized, trimWidth, trimHeight, left, top - size.innerHeight * kPointsPerMm,
                          left + size.innerWidth * kPointsPerMm, top);
}

// Three marks give "trim, registration and centre marks lie", two "trim and centre marks lie". At
// least one must be on, which the caller tests first.
std::string SlugMarksNamed(const PrintMarks& marks) {
  std::vector<std::string> names;
  if (marks.trim) names.push_back("trim");
  if (marks.registration) names.push_back("registration");
  if (marks.centre) names.push_back("centre");
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  }
  return text + " marks lie";
}

}  // namespace

ProductionFit CheckPrintProduction(const PageSetup& setup) {
  if (!setup.PrintProduction()) return {};
  const std::vector<PageGeometry> sizes = SizesOf(setup);
  for (const PageGeometry& size : sizes) {
    const ProductionLayout layout = LayoutOf(setup, size);
    // Negated rather than written with >, so that a NaN side counts as a misfit too.
    if (!(layout.mediaWidth <= kLargestSheetSide && layout.mediaHeight <= kLargestSheetSide)) {
      return {ProductionMisfit::SheetSize,
              "the sheet would be " + Mm(layout.mediaWidth) + " x " + Mm(layout.mediaHeight) + " mm (the page's " +
                  Mm(layout.trimWidth) + " x " + Mm(layout.trimHeight) + " mm with " + Mm(layout.bleed) +
                  " mm of bleed and " + Mm(layout.slug) +
                  " mm of slug on every side), and a sheet side must lie between 1.06 and 5080 mm"};
    }
    const PrintMarks& marks = layout.marks;
    // The tolerance lets a slug of just 3 mm, about 8.504 points, pass when its conversion rounds
    // a hair low.
    if ((marks.trim || marks.registration || marks.centre) && layout.slug < kMarksSlugMm * kPointsPerMm - 1e-9) {
      return {ProductionMisfit::SlugForMarks, SlugMarksNamed(marks) +
                                                  " in the slug beyond the bleed and need at least " +
                                                  std::to_string(static_cast<int>(kMarksSlugMm)) +
                                                  " mm of it, and the slug is " + Mm(layout.slug) + " mm"};
    }
    if (marks.info && !layout.info) {
      return {ProductionMisfit::InfoLine,
              "the info line fits neither in the slug clear of the marks nor inside the inner frame on the " +
                  Mm(layout.trimWidth) + " x " + Mm(layout.trimHeight) + " mm page, even at " +
                  FixedTwoDecimals(kSmallestInfoSize) + " pt; a wider slug or a larger inner frame makes room"};
    }
  }
  return {};
}
