#pragma once

// framepages measure run on a generated scan, and its report held against the
// truth: which pages it found, whether it knew them, how far off they lie.

#include <filesystem>
#include <string>
#include <vector>

#include "SheetTruth.h"

namespace truth {

struct Outcome {
  int truthPages = 0;
  int measuredPages = 0;
  int identityErrors = 0;     // a frame taken for another, or a page where the truth has none
  int orientationErrors = 0;  // rotation off by more than 2 degrees, or the mirroring not seen
  int countErrors = 0;        // 1 when fewer pages are reported than have a frame printed whole, or more than there are
  int orderErrors = 0;        // a page's number not the truth's
  int notFound = 0;           // a frame the truth says was printed, not reported
  int wrongVerdicts = 0;      // a page's matches where the truth differs from nominal or the other way round,
                              // and exit 0 where a page differs
  int misread = 0;            // reading only: a page whose size or number was not read from its own lines
  int exitStatus = -1;
  std::vector<double> positionErrors;  // mm, each corner of each frame found, from the paper's corner
  std::string failure;                 // why there was no report, if there was none
};

enum class Given { Nominal, Nothing };

// The framepages arguments that measure the scan, the scanner's scale given,
// against the nominal values or (Given::Nothing) against what the page says.
std::vector<std::string> MeasureArguments(const std::filesystem::path& framepages, const SheetTruth& truth,
                                          const std::filesystem::path& scan, Given given = Given::Nominal);

Outcome MeasureAndCompare(const std::filesystem::path& framepages, const SheetTruth& truth,
                          const std::filesystem::path& scan);

// The comparison alone, of a report (framepages measure --json) with the truth.
Outcome Compare(const std::string& reportJson, int exitStatus, const SheetTruth& truth);

// The reading: measured with nothing given, each page found must have read its
// size from its "W x H" line and its number from its "Page n" line.
Outcome MeasureAndCompareReading(const std::filesystem::path& framepages, const SheetTruth& truth,
                                 const std::filesystem::path& scan);
Outcome CompareReading(const std::string& reportJson, int exitStatus, const SheetTruth& truth);

}  // namespace truth
