/*
 * Calls a measurement complete unless reading stopped early or a sheet was refused.
 */
#include "Measurement.h"

namespace measure {

bool Measurement::Complete() const {
  if (notRead) return false;
  for (const SheetReport& sheet : sheets) {
    if (!sheet.refusal.empty()) return false;
  }
  return true;
}

}  // namespace measure
