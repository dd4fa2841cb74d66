#include "NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace measure {

std::string Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
  if (value == 0.0) value = 0.0;  // no "-0.000"
  std::array<char, 400> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  std::string text(buffer.data(), result.ptr);
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  return text;
}

std::string Signed(double value, int decimals) { return (value >= 0.0 ? "+" : "") + Fixed(value, decimals); }

double Rounded(double value, int decimals) {
  const double factor = std::pow(10.0, decimals);
  const double scaled = value * factor;
  if (!std::isfinite(scaled)) return value;
  return std::round(scaled) / factor + 0.0;
}

}  // namespace measure
