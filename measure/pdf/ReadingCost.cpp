/*
 * Keeps two running totals, one for the sheet and one for the file, and throws as soon as either
 * would pass its limit. The sheet's limit is tested first; only a refusal by the file's is marked
 * as ending the whole file.
 */
#include "ReadingCost.h"

#include <algorithm>

namespace measure {

void SheetCost::CountOperator() {
  if (++operators_ > limits_.operatorsPerSheet) {
    throw ContentRefused("more than " + std::to_string(limits_.operatorsPerSheet) +
                         " content operators (forms counted each time they are drawn)");
  }
  if (++file_.operators > limits_.operatorsPerFile) {
    throw ContentRefused("more than " + std::to_string(limits_.operatorsPerFile) +
                             " content operators in the whole file (forms counted each time they are drawn)",
                         true);
  }
}

namespace {

// Never wraps below zero: 120 used of 100 leaves 0.
std::size_t Left(std::size_t used, std::size_t limit) { return limit - std::min(used, limit); }

}  // namespace

void SheetCost::CountBytes(std::size_t bytes) {
  // Comparing with what is left avoids a sum that could overflow. Both tests come before either
  // total grows, so refused bytes are not added.
  if (bytes > Left(bytes_, limits_.contentBytesPerSheet)) {
    throw ContentRefused("more than " + std::to_string(limits_.contentBytesPerSheet) +
                         " bytes of decoded content (forms counted each time they are drawn)");
  }
  if (bytes > Left(file_.contentBytes, limits_.contentBytesPerFile)) {
    throw ContentRefused("more than " + std::to_string(limits_.contentBytesPerFile) +
                             " bytes of decoded content in the whole file (forms counted each time they are drawn)",
                         true);
  }
  bytes_ += bytes;
  file_.contentBytes += bytes;
}

std::size_t SheetCost::BytesLeft() const {
  return std::min(Left(bytes_, limits_.contentBytesPerSheet), Left(file_.contentBytes, limits_.contentBytesPerFile));
}

}  // namespace measure
