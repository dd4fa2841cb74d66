#pragma once

// The pixels of a generated scan: the pages printed onto the paper, the paper
// on the scanner's lid, area-reduced from the working resolution, then the
// scanner's blur and noise. Saving them is ScanFile's.

#include <filesystem>

#include <opencv2/core.hpp>

#include "SheetTruth.h"

namespace truth {

struct GeneratedScan {
  cv::Mat gray;  // 8-bit, at the scanner's resolution
  SheetTruth truth;
};

// Renders the case's pages with framepages and Ghostscript (in folder) and
// makes its scan, before blur and noise are added.
GeneratedScan ComposeScan(const Case& testCase, const std::filesystem::path& framepages,
                          const std::filesystem::path& folder);

// The scanner's optics and sensor on a composed scan: blur, then noise (seeded by the case).
cv::Mat Degraded(const cv::Mat& composed, const Scanner& scanner);

// The factor the working image is made at, bounded so it holds at most `workingMegapixels`.
int SupersamplingFor(const Case& testCase, cv::Size scanPixels, bool& capped);

}  // namespace truth
