#pragma once

// The stroked frames of a test page, as the points the writer must pass to
// moveto/lineto, and as read back from a page's content stream.

#include <iosfwd>
#include <string>
#include <vector>

#include "PdfReadBack.h"

namespace framepagetest {

struct Point {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Point&) const = default;
};

// Printed with every digit, so a failure shows a one-unit difference.
std::ostream& operator<<(std::ostream& out, const Point& point);

// Where the two frames lie, in points, y up: the outer frame from (0, 0) to
// (outerWidth, outerHeight), the inner frame from its left, top, right and
// bottom sides. Tests give these as numbers worked out from the millimetres.
struct Frames {
  double outerWidth = 0.0;
  double outerHeight = 0.0;
  double innerLeft = 0.0;
  double innerTop = 0.0;
  double innerRight = 0.0;
  double innerBottom = 0.0;
};

// The default page: 230 x 317 mm, inner 210 x 297 mm at 10 mm from the left
// and the top, at 72/25.4 points a millimetre.
inline constexpr Frames kDefaultFrames{651.96850393700788, 898.58267716535431, 28.346456692913385,
                                       870.23622047244089, 623.62204724409446, 28.346456692913385};

// Outer frame then inner frame, five points each, in the order they are stroked:
// outer from the origin up, inner from its top-left corner down.
std::vector<Point> FramePath(const Frames& frames);

// The operands of every m and l operation, in order.
std::vector<Point> StrokedPath(const std::vector<testsupport::ContentOperation>& operations);

// Empty when every point lies within 1e-9 pt of the expected one, else what
// differs. The worked numbers are the true values rounded to double; the
// writer's arithmetic may land a unit away.
std::string PathDifference(const std::vector<Point>& actual, const std::vector<Point>& expected);

}  // namespace framepagetest
