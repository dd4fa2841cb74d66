/*
 * Writes doubles as text with a given number of decimals, and rounds them as doubles. Fixed and
 * Signed both go through AppendFixed, which looks in a table of recent texts, one for each thread,
 * before it writes the digits anew.
 */
#include "NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "RecentNumberTexts.h"

namespace measure {
namespace {

// The view points into buffer or to a literal. 400 characters hold the longest double, 309 digits
// with sign and point, and up to 89 decimals.
std::string_view WriteFixed(double value, int decimals, std::array<char, 400>& buffer) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  if (value == 0.0) value = 0.0;  // no "-0.000"
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  // -0.0004 at 3 decimals comes out as "-0.000" and loses its sign here; "-0.001" holds a 1 and
  // keeps it.
  if (text.find_first_not_of("-0.") == std::string_view::npos && text[0] == '-') text.remove_prefix(1);
  return text;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  // A report writes the same few values on every sheet.
  thread_local RecentNumberTexts recent;
  if (const std::string_view known = recent.Find(value, decimals); !known.empty()) {
    out += known;
    return;
  }
  std::array<char, 400> buffer{};
  const std::string_view text = WriteFixed(value, decimals, buffer);
  recent.Keep(value, decimals, text);
  out += text;
}

std::string Fixed(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

std::string Signed(double value, int decimals) {
  std::string text(value >= 0.0 ? "+" : "");
  AppendFixed(text, value, decimals);
  return text;
}

double Rounded(double value, int decimals) {
  // The powers a report uses, exact as doubles, as std::pow gives them.
  static constexpr double kPowers[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double factor = decimals >= 0 && decimals < 10 ? kPowers[decimals] : std::pow(10.0, decimals);
  const double scaled = value * factor;
  // Infinite, NaN or too large to scale: handed back unrounded.
  if (!std::isfinite(scaled)) return value;
  // Adding 0.0 turns -0.0 into 0.0: -0.0004 at 3 decimals is scaled to -0.4 and rounds to -0.0.
  return std::round(scaled) / factor + 0.0;
}

}  // namespace measure
