/*
 * Turns flag text into numbers with std::from_chars, giving an empty optional unless the text was
 * consumed to its end.
 */
#include "FlagNumbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

std::optional<double> ParseMillimetres(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars reads "inf" and "nan" too; no page can be measured in those.
  if (error != std::errc{} || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParsePageCount(std::string_view text) {
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  // Text beyond the 32-bit range sets an error, as empty text does; digits followed by anything
  // else leave stop short of end.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Without a comma, substr(0, npos) is the whole text, so "600" gives 600 twice. "600," fails on
// its empty second half, and "1,2,3" fails because the second half is "2,3".
std::optional<std::pair<double, double>> ParseNumberPair(std::string_view text) {
  const std::size_t comma = text.find(',');
  const auto x = ParseMillimetres(text.substr(0, comma));
  if (!x) return std::nullopt;
  if (comma == std::string_view::npos) return std::make_pair(*x, *x);
  const auto y = ParseMillimetres(text.substr(comma + 1));
  if (!y) return std::nullopt;
  return std::make_pair(*x, *y);
}
