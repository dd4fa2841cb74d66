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

}  // namespace

std::string DescribeNumber(double value) {
  std::array<char, 32> buffer;
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return {buffer.data(), result.ptr};
}

void RefuseCoordinate(double value, std::string_view what) {
  if (!std::isfinite(value)) Refuse(what, value, "is not a finite number");
  Refuse(what, value, "lies beyond +/-3.4e38, the largest number PDF allows");
}

void CheckPageSize(double value, std::string_view what) {
  if (!std::isfinite(value)) Refuse(what, value, "is not a finite number");
  if (value < kSmallestPageSize || value > kLargestPageSize) {
    Refuse(what, value, "points lies outside 3 to 14400 points, the page sizes PDF allows");
  }
}

void CheckLineWidth(double width) {
  if (!std::isfinite(width)) Refuse("The line width", width, "is not a finite number");
  if (width < 0.0) Refuse("The line width", width, "is negative; it must be 0 or more");
  if (width > kLargestCoordinate) {
    Refuse("The line width", width, "lies beyond 3.4e38, the largest number PDF allows");
  }
}

void CheckFontSize(double size) {
  if (!std::isfinite(size)) Refuse("The font size", size, "is not a finite number");
  if (size <= 0.0) Refuse("The font size", size, "is not above 0");
  if (size > kLargestCoordinate) Refuse("The font size", size, "lies beyond 3.4e38, the largest number PDF allows");
}

}  // namespace varnholt::pdf
