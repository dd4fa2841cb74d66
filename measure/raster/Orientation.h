#pragma once

// Which way up a test page stands, tested against where its text must lie:
// the "<text> Page n" line across the outer frame's centre and the "W x H"
// line, of a width its digits give, 2/3 of the height down, both reading
// along the page's top side (PageTextPlacement.h). Each of the four quarter
// turns predicts two narrow bands; the turn whose bands hold clearly the most
// of the ink inside the frame is the page's. Text alone never says which
// rectangle is which frame, only which way up a frame stands.

#include <array>
#include <vector>

#include <opencv2/core.hpp>

#include "Geometry.h"

namespace measure {

struct PageOrientation {
  int quarterTurns = 0;            // counter-clockwise as seen, 0 to 3; 0 when not known
  bool known = false;              // one turn's bands held clearly more of the ink than any other's
  std::array<double, 4> scores{};  // of the ink inside the frame, the share in each turn's bands
};

// `frame` is the outer frame (reduced pixels, top-left first and clockwise as
// the sheet stands); `lines` are outlines whose ink is no text (the frames'
// own lines); mmPerPixel the reduced pixel's size along x and y.
PageOrientation OrientationOf(const cv::Mat& ink, const std::array<Point, 4>& frame,
                              const std::vector<std::array<Point, 4>>& lines, Point mmPerPixel);

}  // namespace measure
