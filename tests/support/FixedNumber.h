#pragma once

// A number as text for a flag, a tool's argument or a PDF content stream:
// fixed notation with a full stop, the fewest digits that read back as the
// same double. std::to_string and printf follow the C locale and would write
// "210,000000" under de_DE.

#include <array>
#include <charconv>
#include <string>

namespace testsupport {

inline std::string FixedNumber(double value) {
  std::array<char, 400> text{};  // fixed notation of the largest double fits
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed).ptr;
  return std::string(text.data(), end);
}

}  // namespace testsupport
