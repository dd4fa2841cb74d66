#pragma once

// The overlay picture: a sheet as reduced for the coarse find, made smaller
// still when its longest side passes kOverlayLongestSide, in gray, with the
// fitted frames' sides drawn over it as one-pixel lines and their corners as
// rings, in kOverlayColour, written as an 8-bit RGB PNG. People trust what
// they can see.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "MeasureRaster.h"
#include "PngWriter.h"

namespace measure {

constexpr int kOverlayLongestSide = 2000;
constexpr std::array<std::uint8_t, 3> kOverlayColour{255, 0, 0};  // red: no gray sheet shows it

// Throws PictureNotWritten naming why; nothing half-written is left at `path`.
void WriteOverlay(const SheetOverview& overview, const std::string& path);

// Sheet 1's picture is `path` itself, sheet n's has "-n" before the extension:
// out.png, out-2.png, out-3.png.
std::string OverlayPathOf(const std::string& path, std::size_t sheet);

}  // namespace measure
