/*
 * Measures text with the built-in Helvetica-Bold metrics, no document needed; the text must
 * already be WinAnsi codes.
 */
#include "pdffontwidths.h"

#include "Font.h"

namespace varnholt::pdf {

double HelveticaBoldWidth(std::string_view text, double fontSize) {
  return TextWidth(kHelveticaBoldMetrics, text, fontSize);
}

double HelveticaBoldCapHeight(double fontSize) { return CapHeight(kHelveticaBoldMetrics, fontSize); }

}  // namespace varnholt::pdf
