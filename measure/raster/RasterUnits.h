#pragma once

// What every part of the raster front counts in: millimetres from inches, and
// the names of a frame's sides in the order its corners go round (top-left first).

#include <array>

namespace measure {

inline constexpr double kMmPerInch = 25.4;
inline constexpr std::array<const char*, 4> kSideNames{"top", "right", "bottom", "left"};

}  // namespace measure
