#pragma once

// A PDF array of numbers as a matrix or a box is written, read in one place.

#include <cmath>

#include "QpdfIncludes.h"

namespace measure {

// False unless `array` holds exactly `count` numbers; `values` gets them.
inline bool ArrayNumbers(QPDFObjectHandle array, int count, double* values) {
  if (!array.isArray() || array.getArrayNItems() != count) return false;
  for (int i = 0; i < count; ++i) {
    if (!array.getArrayItem(i).getValueAsNumber(values[i])) return false;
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
