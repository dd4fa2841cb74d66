#pragma once

// Named paper sizes, as print people ask for them: ISO 216 A and B, ISO 269
// envelopes, ISO 217 RA and SRA, and the North American sizes. Portrait,
// in millimetres.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "PageSetup.h"

// Where the inner frame sits inside a named size when nothing else says.
inline constexpr double kDefaultPaperMarginMm = 10.0;

struct PaperSize {
  std::string_view name;  // as listed: "A4", "Letter"
  double width;           // mm, the shorter side unless turned
  double height;
  std::string_view standard;  // "ISO 216", "ANSI", "North American"
};

// Every size, in the order framepages --list-sizes shows them.
std::span<const PaperSize> PaperSizes();

// A size by its name, any case, turned with a "-landscape" suffix (width and
// height swapped, the table's name kept); Ledger is Tabloid turned.
std::optional<PaperSize> FindPaperSize(std::string_view name);

// The frames of a width x height page with the inner frame margin mm inside
// the outer; whether that leaves an inner frame is the caller's to check.
PageGeometry FramesWithMargin(double width, double height, double margin);

// The table for --list-sizes: one line a size, in mm and in points.
std::string PaperSizeTable();
