#pragma once

// A case printed and scanned by the generator in a folder of its own, then
// measured by framepages and held against its truth.

#include <filesystem>

#include "MeasureComparison.h"
#include "ScanFile.h"
#include "TempFolder.h"

namespace truth {

inline Outcome GeneratedAndMeasured(const Case& testCase, const std::filesystem::path& framepages) {
  testsupport::TempFolder folder;
  const GeneratedFiles files = Generate(testCase, framepages, folder.Path());
  return MeasureAndCompare(framepages, files.truth, files.scan);
}

}  // namespace truth
