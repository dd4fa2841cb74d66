#pragma once

// The one place where values become PDF syntax: numbers, strings and names.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnholt::pdf {

// Appends a real number in plain decimal notation (PDF knows no exponent):
// the shortest digits that read back as the same double, with a full stop
// whatever the locale. -0 is written as 0, and magnitudes below the smallest
// normal float (about 1.2e-38), which PDF readers treat as 0, as 0; a whole
// number beyond the 32-bit integers gets ".0" so that it reads as a real.
// The value must be finite.
void AppendNumber(std::string& out, double value);

// Remembers the text AppendNumber gave for recent values, keyed on their
// exact bit pattern, so a number that recurs (the same frame on every page) is
// formatted once: the output is byte for byte what AppendNumber writes.
class NumberCache {
 public:
  void Append(std::string& out, double value);

 private:
  static constexpr std::size_t kSlots = 256;  // a power of two
  static constexpr std::size_t kProbes = 4;
  struct Entry {
    std::uint64_t bits = 0;
    std::uint8_t size = 0;  // 0: empty; every number has at least one character
    char text[23];          // longer numbers are formatted every time
  };
  std::array<Entry, kSlots> entries_{};
};

// Appends an unsigned integer, e.g. an object number or an offset.
void AppendInteger(std::string& out, unsigned long long value);

// Appends bytes as a literal string "(...)": parentheses and the backslash are
// escaped, and every byte outside printable ASCII is written as \ooo, so no
// byte of the text can end the string or change the file's structure.
void AppendLiteralString(std::string& out, std::string_view bytes);

// Appends bytes as a hexadecimal string "<...>".
void AppendHexString(std::string& out, std::string_view bytes);

// Appends a name "/Name"; bytes outside the regular characters are written as #xx.
void AppendName(std::string& out, std::string_view name);

}  // namespace varnholt::pdf
