// The data exchange's number and integer scanners on any bytes, against an
// independent reading of the same grammar: a regular expression picks the
// prefix, std::from_chars (strtod beyond double's range) gives its value.
// The field is an exact-size heap copy, so a read past it is caught.

#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "ClassicLocale.h"
#include "FuzzCheck.h"
#include "NumberText.h"

namespace {

// Longer fields add nothing to the grammar and slow the regular expression.
constexpr std::size_t kLongestField = 600;

const std::regex& NumberPrefix() {
  // Group 1 is the sign, group 2 the digits with an exponent only if that has digits: " +1.5e+x"
  // gives "1.5", "5." matches whole, and "." alone does not match. Static, so the pattern is
  // compiled once.
  static const std::regex pattern(R"(^[ \t\n\v\f\r]*([+-]?)((?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?))");
  return pattern;
}

const std::regex& IntegerPrefix() {
  static const std::regex pattern(R"(^[ \t\n\v\f\r]*([+-]?)([0-9]+))");
  return pattern;
}

// Compares bits because == takes -0.0 and 0.0 for equal, and the scanner has to keep the sign of
// "-0".
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::optional<double> ExpectedNumber(std::string_view field) {
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(field.begin(), field.end(), match, NumberPrefix())) return std::nullopt;
  // from_chars accepts neither leading blanks nor a plus sign, so only a minus is put back:
  // "\t+2.50x" is read as "2.50".
  const std::string number = (match[1].str() == "-" ? "-" : "") + match[2].str();
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  FUZZ_CHECK(end == number.data() + number.size(), "from_chars stopped early in '%s'", number.c_str());
  // On this error from_chars leaves value at 0.0. strtod gives the limit instead, such as infinity
  // for "1e400", but takes its decimal point from the locale, hence the C locale around it.
  if (error == std::errc::result_out_of_range) {
    const testsupport::ClassicLocale classic;
    value = std::strtod(number.c_str(), nullptr);
  }
  return value;
}

// A number beyond 32 bits counts as no integer, not as a clamped one: "2147483647" has a value,
// "2147483648" has none. The sign is parsed with the digits, so "-2147483648" still fits.
std::optional<std::int32_t> ExpectedInteger(std::string_view field) {
  std::match_results<std::string_view::const_iterator> match;
  if (!std::regex_search(field.begin(), field.end(), match, IntegerPrefix())) return std::nullopt;
  const std::string number = (match[1].str() == "-" ? "-" : "") + match[2].str();
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

void CheckScans(std::string_view field) {
  const auto number = framework::ScanNumber(field);
  const auto expectedNumber = ExpectedNumber(field);
  FUZZ_CHECK(number.has_value() == expectedNumber.has_value(), "number found: %d, expected: %d", number.has_value(),
             expectedNumber.has_value());
  if (number) {
    FUZZ_CHECK(SameDouble(*number, *expectedNumber), "scanned %.17g, expected %.17g", *number, *expectedNumber);
  }

  // The two scans may rightly differ on one field: "1e5" is the number 100000 but the integer 1.
  const auto integer = framework::ScanInteger(field);
  const auto expectedInteger = ExpectedInteger(field);
  FUZZ_CHECK(integer.has_value() == expectedInteger.has_value(), "integer found: %d, expected: %d", integer.has_value(),
             expectedInteger.has_value());
  if (integer) FUZZ_CHECK(*integer == *expectedInteger, "scanned %d, expected %d", *integer, *expectedInteger);
}

// A field written at precision 15 reads back as the value of the text shown,
// and shows what "%.15g" shows in the C locale.
void CheckShownNumber(double value) {
  // The bytes may form an infinity or a NaN, for which the scanned grammar has no text.
  if (!std::isfinite(value)) return;
  const std::string shown = framework::FormatNumber(value);
  const testsupport::ClassicLocale classic;
  char printed[64];
  std::snprintf(printed, sizeof printed, "%.*g", 15, value);
  FUZZ_CHECK(shown == printed, "%.17g shows as '%s', printf gives '%s'", value, shown.c_str(), printed);
  const auto readBack = framework::ScanNumber(shown);
  FUZZ_CHECK(readBack.has_value(), "'%s' does not read back", shown.c_str());
  // Compared with the printed text's value, not with the original, since 15 digits do not identify
  // every double: 0.30000000000000004 shows as 0.3 and reads back as 0.3.
  FUZZ_CHECK(SameDouble(*readBack, std::strtod(printed, nullptr)), "'%s' reads back as %.17g", shown.c_str(),
             *readBack);
}

void CheckShownInteger(std::int32_t value) {
  const std::string shown = framework::FormatInteger(value);
  FUZZ_CHECK(shown == std::to_string(static_cast<long long>(value)), "%d shows as '%s'", value, shown.c_str());
  const auto readBack = framework::ScanInteger(shown);
  FUZZ_CHECK(readBack && *readBack == value, "'%s' does not read back as %d", shown.c_str(), value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  size = std::min(size, kLongestField);
  // An empty input still gets one allocated byte, but the view over it has length 0.
  const auto field = std::make_unique<char[]>(size == 0 ? 1 : size);
  // The data pointer may be null for an empty input, and memcpy must not be given a null pointer
  // even for zero bytes.
  if (size != 0) std::memcpy(field.get(), data, size);
  CheckScans(std::string_view(field.get(), size));

  if (size >= sizeof(double)) {
    double value;
    // Copied rather than cast because the input need not be aligned for a double. The same leading
    // bytes serve as text, as a double and as an integer, so an input of 8 bytes runs all the
    // checks.
    std::memcpy(&value, data, sizeof value);
    CheckShownNumber(value);
  }
  if (size >= sizeof(std::int32_t)) {
    std::int32_t value;
    std::memcpy(&value, data, sizeof value);
    CheckShownInteger(value);
  }
  return 0;
}
