#pragma once

// The Orientation (tag 274) of an EXIF block's first directory: a JPEG's
// APP1 segment ("Exif\0\0" then a TIFF header) or a PNG's eXIf chunk (the
// TIFF header alone).

#include <cstddef>
#include <cstdint>
#include <optional>

namespace measure {

// From the TIFF header on; none where the block has no orientation or is cut short.
std::optional<int> ExifOrientation(const std::uint8_t* tiff, std::size_t size);

}  // namespace measure
