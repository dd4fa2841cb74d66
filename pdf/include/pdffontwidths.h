#pragma once

// The widths of the library's font (Helvetica-Bold, and NimbusSans-Bold,
// embedded, with the same widths) for a caller that lays text out before it
// draws any: the page writer places the marks' labels clear of every line.

#include <string_view>

namespace varnholt::pdf {

// The advance width of ASCII (WinAnsi) text at fontSize points, without kerning.
double HelveticaBoldWidth(std::string_view text, double fontSize);

// The height of capital letters at fontSize points.
double HelveticaBoldCapHeight(double fontSize);

}  // namespace varnholt::pdf
