#pragma once

// The faults devices are known for, told from how a processed page differs
// from the original's: a /UserUnit ignored shows the page at 1/UserUnit of its
// size, a /Rotate ignored shows it turned by that much, a CropBox ignored moves
// it by the band the CropBox cut away, a MediaBox origin ignored moves it by
// that origin. Pure: no file is read here.

#include <string>
#include <vector>

#include "Comparison.h"
#include "SheetGeometry.h"

namespace measure {

// The faults whose signature the page's difference shows, in words
// ("/UserUnit ignored (half size)"); none where the page matches.
std::vector<std::string> KnownDeviceFaults(const SheetGeometry& originalSheet, const PageComparison& page);

}  // namespace measure
