#pragma once

// What counts as ink on the reduced sheet, from the sheet's own paper and
// noise rather than a fixed level: a faint or thin line on a clean render
// stands a few levels above the paper, a scan's grain several. The paper is
// the most common darkness among the lightest part of the sheet (so a
// scanner's dark lid, or a shadow along the paper's edge, never sets it), its
// noise the spread of the pixels lighter than that, where no ink lies.

#include <opencv2/core.hpp>

#include "CoarseImage.h"

namespace measure {

struct InkLevel {
  int paper = 0;       // darkness, 0 to 255
  double noise = 0.0;  // the paper's standard deviation, levels
  int threshold = 0;   // darkness above which a pixel is ink
};

// Of an 8-bit darkness image.
InkLevel InkLevelOf(const cv::Mat& darkness);

// 255 where the blocks' mean darkness, their darkest pixel, or the mean
// averaged along a row or a column stands out from its own paper level (faint
// ink kept only where it runs long), 0 elsewhere.
cv::Mat InkOf(const CoarseImage& coarse);

}  // namespace measure
