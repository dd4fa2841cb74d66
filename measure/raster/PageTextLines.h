#pragma once

// Where a test page's two text lines lie down a frame, read from their ink on
// the coarse sheet. The writer centres the "<text> Page n" line on the outer
// frame, half its height down, and the "W x H" line 2/3 of the height down,
// so the distance D between the lines' centres is a sixth of the OUTER
// frame's height, whichever frame they are seen inside: H = 6 D. A lone
// rectangle much lower than 6 D is an inner frame whose outer frame is not
// on the sheet.

#include <array>
#include <optional>
#include <string>

#include <opencv2/core.hpp>

#include "Geometry.h"

namespace measure {

struct PageTextLines {
  double pageLineCentre = 0.0;  // mm down the frame from its top side, along the page
  double sizeLineCentre = 0.0;
  double error = 0.0;  // mm either way that OuterHeight() may be off by
  double OuterHeight() const { return 6.0 * (sizeLineCentre - pageLineCentre); }
};

// `frame`: reduced pixels, the test page's top-left corner first and then
// clockwise as the page stands (its quarter turn applied); mmPerPixel the
// reduced pixel's size along x and y. None, with `why` said, where the ink
// shows no page line with a size line below it.
std::optional<PageTextLines> FindPageTextLines(const cv::Mat& ink, const std::array<Point, 4>& frame, Point mmPerPixel,
                                               std::string& why);

}  // namespace measure
