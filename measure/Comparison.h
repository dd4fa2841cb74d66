#pragma once

// A processed file's test pages held against the original's: each test page
// the processed file shows is paired with the original's of the same "Page n"
// number, and the difference is where and how it is visible there compared
// with where and how it is visible in the original. Both are measured the same
// way, so the original's boxes, /Rotate and /UserUnit are already in its
// numbers. Pure: no file is read here.

#include <cstddef>
#include <vector>

#include "Difference.h"
#include "Measurement.h"

namespace measure {

struct PageComparison {
  std::size_t processedIndex = 0, originalIndex = 0;  // into each Measurement's pages
  long long page = 0;
  // Processed minus original, mm: the outer frame's top-left corner as landed on its sheet.
  double x = 0.0, y = 0.0;
  // Processed over original: its sides' lengths; y is negative when one of the two is mirrored and the other not.
  double scaleX = 1.0, scaleY = 1.0;
  double rotation = 0.0;                // degrees counter-clockwise as seen, in (-180, 180]
  bool mirrorDiffers = false;           // mirrored in one file and not in the other
  SideCuts cut;                         // processed minus original, mm cut away from each side
  std::vector<Difference> differences;  // only those beyond the tolerance
  bool Matches() const { return differences.empty(); }
};

struct Comparison {
  std::vector<PageComparison> pages;  // in the processed file's order
  std::vector<long long> missing;     // the original's page numbers the processed file does not show
  std::vector<long long> extra;       // page numbers the processed file shows and the original does not
  std::vector<long long> repeated;    // page numbers the original shows more than once: they cannot be paired
  bool Paired() const { return missing.empty() && extra.empty() && repeated.empty(); }
  bool AllMatch() const;
};

// A turn matches when it moves the test page's far corner by no more than the
// tolerance: the angle's chord over the page's diagonal.
double RotationDisplacement(double degrees, double width, double height);

Comparison Compare(const Measurement& original, const Measurement& processed, double tolerance);

}  // namespace measure
