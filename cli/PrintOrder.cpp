/*
 * Compares and words sheet sizes, names the job from them, and looks up the options that may not
 * be set by hand. SizeText and SameSize are the shared ground: JobNameOf asks SameSize which sizes
 * are new and SizeText how to write them. No state changes between calls.
 */
#include <cmath>
#include <utility>

#include "PrintJob.h"

// What the print flags decide without a print server, in every build.

namespace {

// A sheet takes a medium within this much on each side: whole points round
// 210 mm to 209.9, and PWG names round to tenths of a millimetre.
constexpr double kMediaToleranceMm = 1.0;

std::string MillimetresText(double mm) {
  // Rounding to whole tenths comes before the split, so a carry reaches the millimetres: 209.96
  // gives 2100 tenths and "210", 209.94 gives 2099 and "209.9".
  const double tenths = std::round(mm * 10.0);
  const long long whole = static_cast<long long>(tenths) / 10;
  const long long tenth = static_cast<long long>(std::fabs(tenths)) % 10;
  return std::to_string(whole) + (tenth != 0 ? "." + std::to_string(tenth) : "");
}

}  // namespace

std::string SizeText(const SheetSize& size) {
  return MillimetresText(size.width) + " x " + MillimetresText(size.height) + " mm";
}

bool SameSize(const SheetSize& sheet, const SheetSize& medium) {
  return std::fabs(sheet.width - medium.width) <= kMediaToleranceMm &&
         std::fabs(sheet.height - medium.height) <= kMediaToleranceMm;
}

std::string PrintOptionRefusal(const std::string& name) {
  static const std::vector<std::pair<std::string, std::string>> kSetByFlags{
      {"print-scaling", "it is none, which keeps the page at 100 %"},
      {"fit-to-page", "it is off, which keeps the page at 100 %"},
      {"fitplot", "it is off, which keeps the page at 100 %"},
      {"scaling", "the page prints at 100 %"},
      {"media", "the medium is the page's own size"},
      {"PageSize", "the medium is the page's own size"},
      {"sides", "give --duplex long or short"},
      {"Duplex", "give --duplex long or short"},
      {"copies", "give --copies N"},
      {"job-name", "the job is named after the page set"},
  };
  // Names match exactly, case included; an empty result means the option may be passed on.
  for (const auto& [option, why] : kSetByFlags) {
    if (name == option) return "--print-option " + name + ": framepages sets this option itself: " + why;
  }
  return {};
}

std::string JobNameOf(const std::vector<SheetSize>& sheets) {
  std::string sizes;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    bool earlier = false;
    // Looks at all earlier sheets, not just the previous one, so sheets of A4, A3, A4 name two
    // sizes but count 3 pages.
    for (std::size_t j = 0; j < i; ++j) earlier = earlier || SameSize(sheets[i], sheets[j]);
    if (!earlier) sizes += (sizes.empty() ? " " : ", ") + SizeText(sheets[i]);
  }
  const std::size_t pages = sheets.size();
  return "Varnholt test page" + sizes + ", " + std::to_string(pages) + (pages == 1 ? " page" : " pages");
}
