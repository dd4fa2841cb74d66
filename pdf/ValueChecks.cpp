/*
 * Tests numbers and text arguments before they are used, and reports a bad one through Fail with a
 * message naming the argument, its value and the limit. Values that pass are not changed. The
 * numeric checks test for a finite number first, because NaN makes every range comparison false
 * and would slip through. Lengths are reported in points and millimetres, other numbers in their
 * shortest exact form.
 */
#include "ValueChecks.h"

#include <array>
#include <charconv>
#include <cmath>

#include "Failure.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

[[noreturn]] void Refuse(std::string_view what, double value, std::string_view limit) {
  Fail(kPdfErrorValue, std::string(what) + " " + DescribeNumber(value) + " " + std::string(limit) + ".");
}

// 25.4 / 72, for the millimetres a reader of the message thinks in.
constexpr double kMmPerPoint = 0.35277777777777777;

// At most four decimals, trailing zeros dropped; the shortest exact form where
// that would hide the value (very large, or rounded to nothing).
std::string FewDecimals(double value) {
  // Below 1e15 the fixed form with four decimals fits the buffer easily.
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) return DescribeNumber(value);
  std::array<char, 48> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 4);
  std::string text(buffer.data(), result.ptr);
  while (text.back() == '0') text.pop_back();
  // With four decimals there is always a point, so dropping zeros stops there at the latest:
  // 100.0000 becomes 100. and then 100.
  if (text.back() == '.') text.pop_back();
  // 0.00001 rounds to 0 and would hide why it was refused, so it is shown exactly; a true zero
  // goes on and loses its minus sign.
  if ((text == "0" || text == "-0") && value != 0.0) return DescribeNumber(value);
  return text == "-0" ? "0" : text;
}

// "2.8346 points (1 mm)".
std::string PointsAndMillimetres(double points) {
  if (!std::isfinite(points)) return DescribeNumber(points);
  return FewDecimals(points) + " points (" + FewDecimals(points * kMmPerPoint) + " mm)";
}

[[noreturn]] void RefuseLength(std::string_view what, double points, std::string_view limit) {
  Fail(kPdfErrorValue, std::string(what) + " " + PointsAndMillimetres(points) + " " + std::string(limit) + ".");
}

}  // namespace

std::string DescribeNumber(double value) {
  // The shortest form of a double takes at most 24 characters, exponent included; infinities and
  // NaN come out as words.
  std::array<char, 32> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return {buffer.data(), result.ptr};
}

// Does not test the range itself: the caller has already found the value unusable, and this picks
// the message. A finite value is reported as too large.
void RefuseCoordinate(double value, std::string_view what) {
  if (!std::isfinite(value)) Refuse(what, value, "is not a finite number");
  Refuse(what, value, "lies beyond +/-3.4e38, the largest number PDF allows");
}

void CheckPageSize(double value, std::string_view what) {
  if (!std::isfinite(value)) Refuse(what, value, "is not a finite number");
  // Both limits are themselves allowed. The message spells them out as text, so it must change
  // together with the constants.
  if (value < kSmallestPageSize || value > kLargestPageSize) {
    RefuseLength(what, value, "lies outside 3 to 14400 points (1.06 to 5080 mm), the page sizes PDF allows");
  }
}

void CheckLineWidth(double width) {
  if (!std::isfinite(width)) Refuse("The line width", width, "is not a finite number");
  // Zero passes, as PDF takes it for the thinnest line the device can draw.
  if (width < 0.0) RefuseLength("The line width", width, "is negative; it must be 0 or more");
  if (width > kLargestCoordinate) {
    Refuse("The line width", width, "lies beyond 3.4e38, the largest number PDF allows");
  }
}

void CheckFontSize(double size) {
  if (!std::isfinite(size)) Refuse("The font size", size, "is not a finite number");
  // Unlike a line width, a font size of zero is refused.
  if (size <= 0.0) Refuse("The font size", size, "is not above 0");
  if (size > kLargestCoordinate) Refuse("The font size", size, "lies beyond 3.4e38, the largest number PDF allows");
}

// A length of 0 means the text runs to its terminating zero: "abc" with 0 gives three characters,
// with 2 gives "ab". Text containing zero bytes therefore needs its length. The view borrows the
// caller's memory and must not outlive it.
std::string_view TextArgument(const char* text, int len, std::string_view what) {
  if (len < 0)
    Fail(kPdfErrorValue, "The length " + std::to_string(len) + " of the " + std::string(what) + " is negative.");
  if (text == nullptr) {
    // A null pointer with length 0 is an empty text, not an error.
    if (len == 0) return {};
    Fail(kPdfErrorValue,
         "The " + std::string(what) + " is missing (a null pointer with length " + std::to_string(len) + ").");
  }
  return len == 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(len));
}

}  // namespace varnholt::pdf
