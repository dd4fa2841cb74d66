#pragma once

// Which way up a test page stands, from its text: the "… Page n" line is
// centred on the frame and the "W x H" line lies below it, so the text's ink
// is wider along the reading direction and its centre lies below the frame's.

#include <array>

#include <opencv2/core.hpp>

#include "Geometry.h"

namespace measure {

// Quarter turns counter-clockwise as seen (0 to 3) of the test page whose
// frame has these corners (reduced pixels, labelled top-left, top-right,
// bottom-right, bottom-left as the sheet stands); 0 when its text says too little.
int QuarterTurns(const cv::Mat& ink, const std::array<Point, 4>& frame);

}  // namespace measure
