#include "NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace framework {

namespace {

// The blanks "%lf" and "%d" skip, fixed so the locale cannot widen them.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipBlanks(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

std::size_t SkipDigits(std::string_view text, std::size_t position) {
  while (position < text.size() && IsDigit(text[position])) ++position;
  return position;
}

// Length of the longest leading number (sign not included), 0 when there is none.
std::size_t NumberLength(std::string_view text) {
  const std::size_t integerEnd = SkipDigits(text, 0);
  std::size_t end = integerEnd;
  std::size_t digitCount = integerEnd;
  if (end < text.size() && text[end] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, end + 1);
    digitCount += fractionEnd - (end + 1);
    end = fractionEnd;
  }
  if (digitCount == 0) return 0;
  if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
    std::size_t exponent = end + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd > exponent) end = exponentEnd;  // an e with no digits ends the number before it
  }
  return end;
}

// A number beyond double's range: from_chars leaves the value alone, strtod
// gives infinity for a huge magnitude and zero for a tiny one.
double OutOfRangeValue(std::string_view number) {
  const std::size_t exponentAt = number.find_first_of("eE");
  const std::string_view mantissa = number.substr(0, exponentAt);
  long long exponent = 0;
  if (exponentAt != std::string_view::npos) {
    std::string_view digits = number.substr(exponentAt + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (const char digit : digits) {
      exponent = std::min(exponent * 10 + (digit - '0'), 1'000'000'000LL);
    }
    if (negative) exponent = -exponent;
  }
  // Decimal position of the first significant digit.
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  const long long leading =
      first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point - 1);
  return exponent + leading > 0 ? HUGE_VAL : 0.0;
}

}  // namespace

std::optional<double> ScanNumber(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t length = NumberLength(text);
  if (length == 0) return std::nullopt;
  const std::string_view number = text.substr(0, length);

  double value = 0.0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    value = OutOfRangeValue(number);
  } else if (error != std::errc() || end != number.data() + number.size()) {
    return std::nullopt;  // cannot happen for text the grammar accepted
  }
  return negative ? -value : value;
}

std::optional<std::int32_t> ScanInteger(std::string_view text) {
  text = SkipBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::size_t length = SkipDigits(text, 0);
  if (length == 0) return std::nullopt;
  // Parsed with its sign so the most negative value fits.
  std::string digits = negative ? "-" : "";
  digits.append(text.substr(0, length));
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string FormatNumber(double value) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 15);
  return std::string(buffer.data(), result.ptr);
}

std::string FormatInteger(std::int32_t value) { return std::to_string(value); }

}  // namespace framework
