/*
 * Carries the print production fields out of a PageSetup and back, and checks the two lengths
 * among them.
 */
#include "PrintSettings.h"

#include <cmath>

#include "NumberText.h"

PrintSettings PrintSettings::Of(const PageSetup& setup) {
  // Filled by position, so the order must match the members of PrintSettings; a field added here
  // belongs in ApplyTo too.
  return {setup.bleed, setup.slug, setup.boxes, setup.marks, setup.actualSize, setup.pdfx};
}

void PrintSettings::ApplyTo(PageSetup& setup) const {
  setup.bleed = bleed;
  setup.slug = slug;
  setup.boxes = boxes;
  setup.marks = marks;
  setup.actualSize = actualSize;
  setup.pdfx = pdfx;
}

// NaN fails the comparison and infinity the second test; zero passes.
bool PrintLengthAccepted(double millimetres) { return millimetres >= 0.0 && std::isfinite(millimetres); }

std::string PrintSettingsProblem(const PrintSettings& settings, const std::string& bleedName,
                                 const std::string& slugName) {
  const auto problem = [](const std::string& name, double millimetres) {
    return name + ": \"" + framework::FormatNumber(millimetres) + "\" is not " + kPrintLengthRule;
  };
  if (!PrintLengthAccepted(settings.bleed)) return problem(bleedName, settings.bleed);
  // An unset slug is no problem.
  if (settings.slug && !PrintLengthAccepted(*settings.slug)) return problem(slugName, *settings.slug);
  return {};
}
