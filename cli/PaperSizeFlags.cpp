/*
 * Turns --size and --margin into the frames of a PageSetup. Validators reject bad text while the
 * command line is parsed, the option functions then store the parsed values in a shared SizeFlags,
 * and the app's callback runs Apply once parsing is over. Apply refuses clashing flags by throwing
 * a CLI::ValidationError, then writes the first page's frames and, for a longer list, the cycle.
 * The app and setup are held by reference, so both must outlive the parse.
 */
#include "PaperSizeFlags.h"

#include <CLI/Error.hpp>
#include <CLI/Option.hpp>
#include <CLI/Validators.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FlagNumbers.h"
#include "PaperSizes.h"

namespace {

// Looked up by name with app.count, which throws for an option the app does not have, so these
// must be registered on the same app.
constexpr const char* kInnerFlags[] = {"--inner-width", "--inner-height", "--offset-x", "--offset-y"};

struct SizeFlags {
  std::vector<PaperSize> sizes;
  std::optional<double> margin;
};

// The names of a comma-separated list, or the first that is not a size.
std::vector<PaperSize> ReadSizeList(const std::string& list, std::string& unknown) {
  std::vector<PaperSize> sizes;
  std::size_t start = 0;
  for (;;) {
    // The min turns npos into the list's length, so the last name needs no special case:
    // "a4,letter" gives ends 2 and 9. Spaces are not trimmed, and an empty item is looked up like
    // any other name.
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, end - start);
    const std::optional<PaperSize> size = FindPaperSize(name);
    if (!size) {
      unknown = name;
      // An empty result means failure, since a list that passes holds at least one size.
      return {};
    }
    sizes.push_back(*size);
    if (end == list.size()) return sizes;
    start = end + 1;
  }
}

bool InnerGiven(const CLI::App& app) {
  for (const char* flag : kInnerFlags) {
    if (app.count(flag) > 0) return true;
  }
  return false;
}

std::string Mm(double value) { return FixedTwoDecimals(value); }

// The inner frame margin mm inside an outer frame of width x height.
PageGeometry WithMargin(double width, double height, double margin) {
  // Written as a negated test so that NaN is refused too. On a 210 x 297 page a margin of 105
  // leaves a width of 0 and is refused, while 104 leaves 2.
  if (!(width - 2 * margin > 0.0 && height - 2 * margin > 0.0)) {
    throw CLI::ValidationError("--margin " + Mm(margin) + " mm leaves no inner frame on a " + Mm(width) + " x " +
                               Mm(height) + " mm page: a margin must be under half the shorter side");
  }
  return FramesWithMargin(width, height, margin);
}

PageGeometry Keeping(const PageSetup& setup, double width, double height) {
  return {width, height, setup.innerWidth, setup.innerHeight, setup.offsetX, setup.offsetY};
}

void Apply(const CLI::App& app, const SizeFlags& flags, PageSetup& setup) {
  if (!flags.sizes.empty() && (app.count("--outer-width") > 0 || app.count("--outer-height") > 0)) {
    throw CLI::ValidationError(
        "--size sets the outer frame; give either it or --outer-width and --outer-height, not both");
  }
  if (flags.margin && InnerGiven(app)) {
    throw CLI::ValidationError(
        "--margin sets the inner frame; give either it or --inner-width, --inner-height, --offset-x and "
        "--offset-y, not both");
  }
  // With neither flag the setup stays exactly as the other options left it.
  if (flags.sizes.empty() && !flags.margin) return;
  // With a size and no inner values the margin is 10 mm; an inner frame the user gave is kept.
  const std::optional<double> margin =
      flags.margin ? flags.margin : (InnerGiven(app) ? std::nullopt : std::optional(kDefaultPaperMarginMm));
  std::vector<PageGeometry> cycle;
  if (flags.sizes.empty()) {
    // Dereferencing is sound here: without sizes, the return above has already ruled out a missing
    // margin.
    cycle.push_back(WithMargin(setup.outerWidth, setup.outerHeight, *margin));
  }
  for (const PaperSize& size : flags.sizes) {
    cycle.push_back(margin ? WithMargin(size.width, size.height, *margin) : Keeping(setup, size.width, size.height));
  }
  // The setup's own frames are those of the first size, even when a cycle follows. This must come
  // before the move below empties the vector.
  SetFrames(setup, cycle.front());
  // One size is an ordinary job, written as if its numbers had been typed.
  if (cycle.size() > 1) setup.sizeCycle = std::move(cycle);
}

}  // namespace

void AddPaperSizeFlags(CLI::App& app, PageSetup& setup) {
  // Shared ownership keeps the values alive in the lambdas, which run after this function has
  // returned.
  auto flags = std::make_shared<SizeFlags>();
  app.add_option_function<std::string>(
         "--size",
         [flags](const std::string& text) {
           std::string unknown;
           flags->sizes = ReadSizeList(text, unknown);
         },
         "Page size (the outer frame) by name, such as a4, letter or a3-landscape; a "
         "comma-separated list cycles its sizes page by page (see --list-sizes)")
      ->check(CLI::Validator(
          [](std::string& text) {
            std::string unknown;
            if (!ReadSizeList(text, unknown).empty()) return std::string();
            return "\"" + unknown + "\" is not a paper size; framepages --list-sizes shows them";
          },
          ""))
      ->type_name("NAME[,NAME...]");
  app.add_option_function<std::string>(
         "--margin", [flags](const std::string& text) { flags->margin = *ParseMillimetres(text); },
         "Put the inner frame this far inside the outer on every side [10 with --size]")
      ->check(CLI::Validator(
          [](std::string& text) {
            const auto mm = ParseMillimetres(text);
            return mm && *mm >= 0.0 ? std::string() : "\"" + text + "\" is not a number of millimetres of 0 or more";
          },
          ""))
      ->type_name("MM");
  // An app holds one such callback, so setting another on it later would replace this one and the
  // two flags would have no effect.
  app.callback([&app, flags, &setup] { Apply(app, *flags, setup); });
}
