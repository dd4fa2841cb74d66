#pragma once

// Where a content stream puts its text lines, and how wide Helvetica-Bold
// draws them, to check that a line is centred where it should be.

#include <string>
#include <string_view>
#include <vector>

#include "FramePath.h"
#include "PdfReadBack.h"

namespace framepagetest {

// One Tj: its string, the font size of the Tf before it, and the baseline
// origin set by Td/Tm since its BT (an unscaled, unrotated text matrix).
struct PlacedText {
  std::string text;
  double fontSize = 0.0;
  Point origin;
};

std::vector<PlacedText> PlacedTexts(const std::vector<testsupport::ContentOperation>& operations);

// Advance width of ASCII text in Helvetica-Bold, in 1/1000 of the font size,
// from the glyph widths of NimbusSans-Bold.afm (Debian's fonts-urw-base35),
// copied here for the glyphs the tests use; any other glyph throws.
double HelveticaBoldWidth(std::string_view text);

// NimbusSans-Bold.afm's CapHeight, the height "position {50 50}" centres on.
inline constexpr double kHelveticaBoldCapHeight = 729.0;

// Where "position {50 50}" puts the middle of the line: half the advance
// width right of the origin and half the cap height up.
Point CentreOf(const PlacedText& placed);

// The origin that centres the line on reference, to the last bit: each half
// taken from the width (or cap height) scaled by the font size, then subtracted.
Point OriginCentredOn(const PlacedText& placed, Point reference);

}  // namespace framepagetest
