/*
 * Looks up paper sizes by name in one constant table, prints that table, and builds page frames
 * from a width, height and margin. FindPaperSize deals with Ledger first, then takes off a
 * landscape suffix and searches for what is left, swapping the sides of the entry it finds. The
 * table holds upright sizes only, so turned ones are made on request and don't appear in the
 * listing as rows.
 */
#include "PaperSizes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace {

// The ISO sizes are whole millimetres by definition; the North American ones
// whole or half inches, written here as the millimetres a user types (215.9
// for 8.5 in), so that a size gives the same file as its numbers typed out.
constexpr std::array kSizes = {
    PaperSize{"A0", 841, 1189, "ISO 216"},
    PaperSize{"A1", 594, 841, "ISO 216"},
    PaperSize{"A2", 420, 594, "ISO 216"},
    PaperSize{"A3", 297, 420, "ISO 216"},
    PaperSize{"A4", 210, 297, "ISO 216"},
    PaperSize{"A5", 148, 210, "ISO 216"},
    PaperSize{"A6", 105, 148, "ISO 216"},
    PaperSize{"A7", 74, 105, "ISO 216"},
    PaperSize{"A8", 52, 74, "ISO 216"},
    PaperSize{"A9", 37, 52, "ISO 216"},
    PaperSize{"A10", 26, 37, "ISO 216"},
    PaperSize{"B0", 1000, 1414, "ISO 216"},
    PaperSize{"B1", 707, 1000, "ISO 216"},
    PaperSize{"B2", 500, 707, "ISO 216"},
    PaperSize{"B3", 353, 500, "ISO 216"},
    PaperSize{"B4", 250, 353, "ISO 216"},
    PaperSize{"B5", 176, 250, "ISO 216"},
    PaperSize{"B6", 125, 176, "ISO 216"},
    PaperSize{"B7", 88, 125, "ISO 216"},
    PaperSize{"B8", 62, 88, "ISO 216"},
    PaperSize{"B9", 44, 62, "ISO 216"},
    PaperSize{"B10", 31, 44, "ISO 216"},
    PaperSize{"C4", 229, 324, "ISO 269"},
    PaperSize{"C5", 162, 229, "ISO 269"},
    PaperSize{"C6", 114, 162, "ISO 269"},
    PaperSize{"DL", 110, 220, "ISO 269"},
    PaperSize{"RA0", 860, 1220, "ISO 217"},
    PaperSize{"RA1", 610, 860, "ISO 217"},
    PaperSize{"RA2", 430, 610, "ISO 217"},
    PaperSize{"RA3", 305, 430, "ISO 217"},
    PaperSize{"RA4", 215, 305, "ISO 217"},
    PaperSize{"SRA0", 900, 1280, "ISO 217"},
    PaperSize{"SRA1", 640, 900, "ISO 217"},
    PaperSize{"SRA2", 450, 640, "ISO 217"},
    PaperSize{"SRA3", 320, 450, "ISO 217"},
    PaperSize{"SRA4", 225, 320, "ISO 217"},
    PaperSize{"Letter", 215.9, 279.4, "North American"},
    PaperSize{"Legal", 215.9, 355.6, "North American"},
    PaperSize{"Tabloid", 279.4, 431.8, "North American"},
    PaperSize{"Executive", 184.15, 266.7, "North American"},
    PaperSize{"ANSI-A", 215.9, 279.4, "ANSI"},
    PaperSize{"ANSI-B", 279.4, 431.8, "ANSI"},
    PaperSize{"ANSI-C", 431.8, 558.8, "ANSI"},
    PaperSize{"ANSI-D", 558.8, 863.6, "ANSI"},
    PaperSize{"ANSI-E", 863.6, 1117.6, "ANSI"},
};

constexpr std::string_view kLandscape = "-landscape";

// The lengths are compared first, since std::equal is given no end for b. The casts matter because
// tolower is undefined for negative char values other than EOF.
bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Answers a pointer into the constant table, valid for the whole run, or null when no name
// matches. Where two entries share measures, as Letter and ANSI-A do, the name alone decides.
const PaperSize* Portrait(std::string_view name) {
  const auto found = std::find_if(kSizes.begin(), kSizes.end(),
                                  [name](const PaperSize& size) { return SameLetters(size.name, name); });
  return found == kSizes.end() ? nullptr : &*found;
}

// Four decimals, full stop whatever the locale.
std::string FourDecimals(double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 4);
  return std::string(buffer.data(), result.ptr);
}

// Pads on the left to line numbers up at their right edge; a text already wider than the column is
// kept whole and pushes the rest along.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

std::span<const PaperSize> PaperSizes() { return kSizes; }

std::optional<PaperSize> FindPaperSize(std::string_view name) {
  // Ledger has no row of its own, so it must be caught before the search.
  if (SameLetters(name, "Ledger")) {
    // Dereferenced without a null test: this relies on kSizes keeping an entry named Tabloid. The
    // result is 431.8 x 279.4.
    PaperSize ledger = *Portrait("Tabloid");
    return PaperSize{"Ledger", ledger.height, ledger.width, ledger.standard};
  }
  // The length test comes first so that the subtraction can't wrap below zero. Being strict, it
  // also leaves a bare "-landscape" whole, which then matches no entry.
  const bool landscape =
      name.size() > kLandscape.size() && SameLetters(name.substr(name.size() - kLandscape.size()), kLandscape);
  // For "a4-LANDSCAPE" the search is for "a4"; the entry found, 210 x 297, goes back as 297 x 210
  // under the name "A4".
  const PaperSize* size = Portrait(landscape ? name.substr(0, name.size() - kLandscape.size()) : name);
  if (size == nullptr) return std::nullopt;
  if (!landscape) return *size;
  return PaperSize{size->name, size->height, size->width, size->standard};
}

std::string PaperSizeTable() {
  std::string table = "Name        Width mm  Height mm   Width pt  Height pt  Standard\n";
  for (const PaperSize& size : kSizes) {
    std::string name(size.name);
    // Ten characters hold the longest name, Executive, with one space to spare; a name longer than
    // that would be cut. The widths here and below match the header line, so change them together.
    name.resize(10, ' ');
    table += name + Padded(FixedTwoDecimals(size.width), 10) + Padded(FixedTwoDecimals(size.height), 11) +
             Padded(FourDecimals(size.width * kPointsPerMm), 11) +
             Padded(FourDecimals(size.height * kPointsPerMm), 11) + "  " + std::string(size.standard) + "\n";
  }
  table += "Ledger is Tabloid turned; add -landscape to any name to turn it.\n";
  return table;
}

// The margin comes off both sides: A4 with 10 mm gives an inner frame of 190 x 277 at offset 10,
// 10. The values follow the field order of PageGeometry.
PageGeometry FramesWithMargin(double width, double height, double margin) {
  return {width, height, width - 2 * margin, height - 2 * margin, margin, margin};
}
