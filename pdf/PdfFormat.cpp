#include "PdfFormat.h"

#include <array>
#include <bit>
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
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
    case '#': return false;
    default: return true;
  }
}

bool StandsInLiteralString(unsigned char byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '(' && byte != ')' && byte != '\\';
}

}  // namespace

void AppendNumber(std::string& out, double value) {
  if (std::fabs(value) < std::numeric_limits<float>::min()) value = 0.0;  // also turns -0 into 0
  // Fixed notation with no precision: the shortest digits that round-trip.
  // The widest finite double needs 309 digits before the point.
  std::array<char, 330> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  out.append(buffer.data(), result.ptr);
  // Readers hold integers in 32 bits; a whole number beyond that must read as a real.
  if (std::fabs(value) > kLargestPdfInteger &&
      std::string_view(buffer.data(), result.ptr).find('.') == std::string_view::npos) {
    out += ".0";
  }
}

void NumberCache::Append(std::string& out, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const std::size_t home = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 56) % kSlots;
  Entry* empty = nullptr;
  for (std::size_t probe = 0; probe < kProbes; ++probe) {
    Entry& entry = entries_[(home + probe) % kSlots];
    if (entry.size == 0) {
      if (empty == nullptr) empty = &entry;
    } else if (entry.bits == bits) {
      out.append(entry.text, entry.size);
      return;
    }
  }
  const std::size_t start = out.size();
  AppendNumber(out, value);
  const std::size_t size = out.size() - start;
  if (size > sizeof entries_[0].text) return;
  // With no slot free among the probes the value takes its home slot.
  Entry& slot = empty != nullptr ? *empty : entries_[home];
  slot.bits = bits;
  slot.size = static_cast<std::uint8_t>(size);
  out.copy(slot.text, size, start);
}

void AppendInteger(std::string& out, unsigned long long value) {
  std::array<char, 24> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

void AppendLiteralString(std::string& out, std::string_view bytes) {
  out.push_back('(');
  std::size_t at = 0;
  while (at < bytes.size()) {
    // Bytes that stand as they are go over a run at a time.
    std::size_t end = at;
    while (end < bytes.size() && StandsInLiteralString(static_cast<unsigned char>(bytes[end]))) ++end;
    out.append(bytes, at, end - at);
    if (end == bytes.size()) break;
    const char c = bytes[end];
    at = end + 1;
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '(' || byte == ')' || byte == '\\') {
      out.push_back('\\');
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
