/*
 * Carries the print settings between a PageSetup and the form they are edited in, and words the
 * complaint about a bleed or slug that is not a usable length.
 */
#include "PrintSettings.h"

#include <array>
#include <charconv>
#include <cmath>

PrintSettings PrintSettings::Of(const PageSetup& setup) {
  // Filled by position: the order must stay that of the struct's fields, since two swapped bools
  // would still compile.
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

namespace {

// As the dialog's fields show a number ("%.15g", with a full stop under every locale): 3 gives "3".
std::string LengthText(double millimetres) {
  // Fifteen digits with sign, point and exponent stay well under 32 characters.
  std::array<char, 32> text{};
  const auto end =
      std::to_chars(text.data(), text.data() + text.size(), millimetres, std::chars_format::general, 15).ptr;
  return std::string(text.data(), end);
}

}  // namespace

// NaN fails the comparison, and infinity, which passes it, is stopped by isfinite.
bool PrintLengthAccepted(double millimetres) { return millimetres >= 0.0 && std::isfinite(millimetres); }

std::string PrintSettingsProblem(const PrintSettings& settings, const std::string& bleedName,
                                 const std::string& slugName) {
  const auto problem = [](const std::string& name, double millimetres) {
    return name + ": \"" + LengthText(millimetres) + "\" is not " + kPrintLengthRule;
  };
  // Bleed goes first and only one problem is reported; an unset slug has nothing to check.
  if (!PrintLengthAccepted(settings.bleed)) return problem(bleedName, settings.bleed);
  if (settings.slug && !PrintLengthAccepted(*settings.slug)) return problem(slugName, *settings.slug);
  return {};
}
