#pragma once

// Numbers as the dialog fields show and read them: a full stop as the decimal
// separator whatever the locale, and the classic scan rules ("%lf", "%d"): leading
// blanks skipped, the longest leading number taken, anything after it ignored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// How many characters of a field the scans look at.
inline constexpr std::size_t kNumberFieldScanLength = 399;
inline constexpr std::size_t kIntegerFieldScanLength = 63;

// The value of the longest leading number in `text`, or nothing when it starts
// with none. A number is an optional sign, digits with at most one full stop
// (at least one digit), then optionally e or E, an optional sign and digits.
// Magnitudes beyond double's range read as infinity or zero, as strtod gives.
std::optional<double> ScanNumber(std::string_view text);

// ScanNumber as a number field reads it: nothing also when the number is
// followed by a decimal comma and a digit ("210,7"), which the classic scan
// would read as 210 and so write a size the user did not ask for. A unit or
// other text after it ("12mm") is still ignored.
std::optional<double> ScanFieldNumber(std::string_view text);

// The leading optional sign and decimal digits as a 32-bit integer; nothing
// when there are no digits or the value lies outside the 32-bit range.
std::optional<std::int32_t> ScanInteger(std::string_view text);

// "%.*g" at precision 15: 230.0 gives "230", 0.1 gives "0.1".
std::string FormatNumber(double value);

// "%d".
std::string FormatInteger(std::int32_t value);

}  // namespace framework
