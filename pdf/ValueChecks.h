#pragma once

// The limits PDF puts on numbers, checked before anything reaches the page.
// Each check throws Failure(kPdfErrorValue) with a sentence naming the value
// and the limit.

#include <cmath>
#include <string>
#include <string_view>

namespace varnholt::pdf {

// The largest coordinate PDF readers take (a single-precision float).
inline constexpr double kLargestCoordinate = 3.4e38;
inline constexpr double kSmallestPageSize = 3.0;
inline constexpr double kLargestPageSize = 14400.0;

// A number as a person reads it in a message: shortest digits, "inf", "nan".
std::string DescribeNumber(double value);

[[noreturn]] void RefuseCoordinate(double value, std::string_view what);

// `what` names the value in the message, e.g. "The x coordinate". Inline:
// every point passes here, and NaN fails the comparison.
inline void CheckCoordinate(double value, std::string_view what) {
  if (std::fabs(value) <= kLargestCoordinate) return;
  RefuseCoordinate(value, what);
}
void CheckPageSize(double value, std::string_view what);
void CheckLineWidth(double width);
void CheckFontSize(double size);

// A text argument of the function interface: len 0 means zero-terminated,
// otherwise exactly len bytes. `what` names it, e.g. "file name".
std::string_view TextArgument(const char* text, int len, std::string_view what);

}  // namespace varnholt::pdf
