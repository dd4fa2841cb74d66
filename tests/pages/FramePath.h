#pragma once

// The stroked frames of a test page, as the points the writer must pass to
// moveto/lineto, and as read back from a page's content stream.

#include <iosfwd>
#include <vector>

#include "PageSetup.h"
#include "PdfReadBack.h"

namespace framepagetest {

struct Point {
  double x = 0.0;
  double y = 0.0;
  bool operator==(const Point&) const = default;
};

// Printed with every digit, so a failure shows a one-unit difference.
std::ostream& operator<<(std::ostream& out, const Point& point);

// Outer frame then inner frame, five points each, computed the way the page
// is defined: x0 = offsetX·k, y0 = (outerHeight − offsetY)·k, and so on.
std::vector<Point> ExpectedFramePath(const PageSetup& setup);

// The operands of every m and l operation, in order.
std::vector<Point> StrokedPath(const std::vector<testsupport::ContentOperation>& operations);

}  // namespace framepagetest
