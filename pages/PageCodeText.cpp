/*
 * Turns a PageCodeText into its single line of text and back. Writing joins the prefix and five
 * tagged fields, each length going through PageCodeLength; reading splits at the spaces, checks
 * field count, prefix and tags, then converts the numbers. Both use the charconv functions for
 * lengths, so the locale has no part in it. Reading judges form alone: whether the page lies
 * within the count, or a size is positive, is not tested here.
 */
#include "PageCodeText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

namespace {

// The views point into text, so its characters must outlive them. Doubled, leading or trailing
// spaces give empty fields, which the parser then turns down.
std::vector<std::string_view> Fields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t space = text.find(' ', start);
    // With no space left, npos - start still exceeds what remains, and substr stops at the end.
    fields.push_back(text.substr(start, space - start));
    if (space == std::string_view::npos) return fields;
    start = space + 1;
  }
}

template <typename Number>
bool ReadWhole(std::string_view text, Number& value) {
  if (text.empty() || text.front() == '+') return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: from_chars reads "12x" as 12 without an error and merely stops at the
  // x.
  return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

// Fixed notation only: from_chars would also take "1e3", "inf" and "nan".
bool ReadLength(std::string_view text, double& value) {
  if (text.find_first_not_of("-.0123456789") != std::string_view::npos) return false;
  return ReadWhole(text, value) && std::isfinite(value);
}

// "<a><separator><b>" read as two numbers.
template <typename Number>
bool ReadPair(std::string_view text, char separator, Number& first, Number& second,
              bool (*read)(std::string_view, Number&)) {
  // Splits at the first separator; in "1/2/3" the second part is "2/3", which fails as a number.
  const std::size_t at = text.find(separator);
  if (at == std::string_view::npos) return false;
  return read(text.substr(0, at), first) && read(text.substr(at + 1), second);
}

bool ReadCount(std::string_view text, std::int64_t& value) { return ReadWhole(text, value); }

}  // namespace

std::string PageCodeLength(double millimetres) {
  // The largest double has 309 digits before the point; with sign, point and three decimals it
  // still fits.
  std::array<char, 400> buffer{};
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), millimetres, std::chars_format::fixed, 3).ptr;
  std::string text(buffer.data(), end);
  // Infinity and NaN come out without a point and are left alone. Otherwise 10 goes from "10.000"
  // through "10." to "10".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.0004 rounds to "-0.000" and is stripped to "-0".
  return text == "-0" ? "0" : text;
}

std::string FormatPageCodeText(const PageCodeText& code) {
  return std::string(kPageCodePrefix) + " P" + std::to_string(code.page) + "/" + std::to_string(code.pageCount) + " T" +
         PageCodeLength(code.trimWidth) + "X" + PageCodeLength(code.trimHeight) + " O" + PageCodeLength(code.offsetX) +
         "/" + PageCodeLength(code.offsetY) + " I" + PageCodeLength(code.innerWidth) + "X" +
         PageCodeLength(code.innerHeight) + " B" + PageCodeLength(code.bleed);
}

std::optional<PageCodeText> ParsePageCodeText(std::string_view text) {
  const std::vector<std::string_view> fields = Fields(text);
  if (fields.size() != 6 || fields[0] != kPageCodePrefix) return std::nullopt;
  constexpr std::string_view kTags = "PTOIB";
  for (std::size_t i = 1; i < fields.size(); ++i) {
    if (fields[i].empty() || fields[i].front() != kTags[i - 1]) return std::nullopt;
  }
  PageCodeText code;
  // Stops at the first pair that fails; code may then be half filled, and is dropped.
  const bool read = ReadPair(fields[1].substr(1), '/', code.page, code.pageCount, ReadCount) &&
                    ReadPair(fields[2].substr(1), 'X', code.trimWidth, code.trimHeight, ReadLength) &&
                    ReadPair(fields[3].substr(1), '/', code.offsetX, code.offsetY, ReadLength) &&
                    ReadPair(fields[4].substr(1), 'X', code.innerWidth, code.innerHeight, ReadLength) &&
                    ReadLength(fields[5].substr(1), code.bleed);
  if (!read) return std::nullopt;
  return code;
}
