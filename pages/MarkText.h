#pragma once

// How much room a mark's label takes, from the widths of the font the marks
// are drawn in (Helvetica-Bold, or NimbusSans-Bold with the same widths), so
// that labels can be placed clear of every line before anything is drawn.

#include <string_view>

// The advance width of ASCII text at size points.
double MarkTextWidth(std::string_view text, double size);
// From the baseline up to the top of capitals and digits, at size points.
double MarkCapHeight(double size);
// Below the baseline, as far as descenders such as "g" and "p" reach.
double MarkDescent(double size);
