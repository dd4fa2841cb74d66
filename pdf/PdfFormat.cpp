#include "PdfFormat.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace varnholt::pdf {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr double kLargestPdfInteger = 2147483647.0;

// Delimiters, white space and '#' cannot stand bare in a name.
bool IsRegularNameByte(unsigned char byte) {
  if (byte <= 0x20 || byte >= 0x7F) return false;
  switch (byte) {
    case '(': case ')': case '<': case '>': case '[': case ']':
    case '{': case '}': case '/': case '%': case '#':
      return false;
    default:
      return true;
  }
}

}  // namespace

void AppendNumber(std::string& out, double value) {
  if (std::fabs(value) < std::numeric_limits<float>::min()) value = 0.0;  // also turns -0 into 0
  // Fixed notation with no precision: the shortest digits that round-trip.
  // The widest finite double needs 309 digits before the point.
  std::array<char, 330> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed);
  out.append(buffer.data(), result.ptr);
  // Readers hold integers in 32 bits; a whole number beyond that must read as a real.
  if (std::fabs(value) > kLargestPdfInteger && std::string_view(buffer.data(), result.ptr).find('.') ==
                                                  std::string_view::npos) {
    out += ".0";
  }
}

void AppendInteger(std::string& out, unsigned long long value) {
  std::array<char, 24> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

void AppendLiteralString(std::string& out, std::string_view bytes) {
  out.push_back('(');
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '(' || byte == ')' || byte == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte >= 0x20 && byte < 0x7F) {
      out.push_back(c);
    } else {
      out.push_back('\\');
      out.push_back(static_cast<char>('0' + (byte >> 6)));
      out.push_back(static_cast<char>('0' + ((byte >> 3) & 7)));
      out.push_back(static_cast<char>('0' + (byte & 7)));
    }
  }
  out.push_back(')');
}

void AppendHexString(std::string& out, std::string_view bytes) {
  out.push_back('<');
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 15]);
  }
  out.push_back('>');
}

void AppendName(std::string& out, std::string_view name) {
  out.push_back('/');
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsRegularNameByte(byte)) {
      out.push_back(c);
    } else {
      out.push_back('#');
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 15]);
    }
  }
}

}  // namespace varnholt::pdf
