#pragma once

// A test page's verdict in plain words, as a print technician would say it:
// "printed at 96.80 % x 96.90 %, moved 2.30 mm right and 1.10 mm down, turned
// 0.20° counter-clockwise". Only what lies beyond its figure's uncertainty is
// said to have moved or turned.

#include <optional>
#include <string>

#include "Measurement.h"
#include "Verdict.h"

namespace measure {

struct Diagnosis {
  std::optional<double> scaleXPercent, scaleYPercent;
  // mm the outer frame's top-left corner lies right of and below where it
  // belongs; only for a page alone on its sheet, where that place is known.
  std::optional<double> movedRight, movedDown;
  double turned = 0.0;  // degrees counter-clockwise as seen, in (-180, 180]
  bool mirrored = false;
  std::string text;
};

// Where a page alone on its sheet belongs: a PDF's where its sheet's TrimBox
// says (the visible sheet without one); a raster's at the sheet's corner, or
// the bleed's width in from it where the page's code gives the bleed, but only
// where the sheet is the page's nominal size (with that bleed): a larger sheet
// may hold the page anywhere.
enum class Place { Unknown, TrimBox, SheetCorner };

struct SheetSize {
  double width = 0.0, height = 0.0;  // mm, as seen
};

Diagnosis Diagnose(const TestPage& page, const Verdict& verdict, Place place, SheetSize sheet = {});

}  // namespace measure
