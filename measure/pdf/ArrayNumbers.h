#pragma once

// A PDF array of numbers as a matrix or a box is written, read in one place.

#include <cmath>

#include "PdfObject.h"

namespace measure {

// False unless `array` holds exactly `count` numbers; `values` gets them.
inline bool ArrayNumbers(const PdfObject& array, int count, double* values) {
  if (!array.IsArray() || array.Size() != count) return false;
  for (int i = 0; i < count; ++i) {
    if (!array.At(i).Number(values[i])) return false;
  }
  return true;
}

inline bool AllFinite(const double* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (!std::isfinite(values[i])) return false;
  }
  return true;
}

}  // namespace measure
