#include "MarkText.h"

#include "pdffontwidths.h"

double MarkTextWidth(std::string_view text, double size) { return varnholt::pdf::HelveticaBoldWidth(text, size); }

double MarkCapHeight(double size) { return varnholt::pdf::HelveticaBoldCapHeight(size); }

// Helvetica-Bold's descender, 210/1000 of the size (its AFM's Descender is -207).
double MarkDescent(double size) { return 0.21 * size; }
