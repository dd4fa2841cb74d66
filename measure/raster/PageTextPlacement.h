#pragma once

// Where the writer puts a test page's two text lines, as the raster front
// needs it to tell which way up a page stands. The one place these numbers
// live on the measure's side, until the test page's shared description in
// pages/ carries them.

#include <cmath>

namespace measure {

struct TextBlock {
  double top = 0.0, bottom = 0.0;     // mm down from the outer frame's top side, the ink's extent
  double left = 0.0, right = 0.0;     // mm from its left side; the page line's width is not known: 0 and the width
};

// Helvetica-Bold, as the writer sets the lines.
constexpr double kCapHeightEm = 0.718;
constexpr double kDescenderEm = 0.21;
constexpr double kPageLinePoints = 40.0;  // "<text> Page n", centred on the outer frame
constexpr double kSizeLinePoints = 20.0;  // "W x H", centred across, 1/3 of the height above the bottom
constexpr double kMmPerPoint = 25.4 / 72.0;

// Each line is centred on half its cap height at its place; its ink runs from
// the cap height above the baseline to the descender below it.
inline TextBlock LineAround(double centreDown, double points) {
  const double em = points * kMmPerPoint;
  const double baseline = centreDown + kCapHeightEm * em / 2.0;
  return {baseline - kCapHeightEm * em, baseline + kDescenderEm * em, 0.0, 0.0};
}

inline TextBlock PageLineBlock(double width, double height) {
  TextBlock block = LineAround(height / 2.0, kPageLinePoints);
  block.right = width;
  return block;
}

// The size line's width is known from its text, "%.2f x %.2f" of the outer
// frame's sides: digits and "x" 0.556 em, "." and " " 0.278 em.
inline int WholeDigits(double value) {
  int digits = 1;
  for (double rest = std::floor(std::abs(value) + 0.005); rest >= 10.0; rest /= 10.0) ++digits;
  return digits;
}

inline double SizeLineWidth(double width, double height) {
  const int digits = WholeDigits(width) + WholeDigits(height) + 4;
  const double ems = 0.556 * digits + 0.278 * 4 + 0.556;  // two ".", two " " and the "x"
  return ems * kSizeLinePoints * kMmPerPoint;
}

inline TextBlock SizeLineBlock(double width, double height) {
  TextBlock block = LineAround(height * 2.0 / 3.0, kSizeLinePoints);
  const double half = SizeLineWidth(width, height) / 2.0;
  block.left = width / 2.0 - half;
  block.right = width / 2.0 + half;
  return block;
}

}  // namespace measure
