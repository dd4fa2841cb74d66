/*
 * Checks the byte-order mark, follows the offset at byte 4 to the first directory and scans its
 * 12-byte entries for tag 274 stored as type 3.
 */
#include "ExifOrientation.h"

namespace measure {

std::optional<int> ExifOrientation(const std::uint8_t* tiff, std::size_t size) {
  if (tiff == nullptr || size < 8 || !((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M'))) {
    return std::nullopt;
  }
  const bool big = tiff[0] == 'M';
  const auto number = [&](std::size_t at, std::size_t bytes) {
    std::uint32_t value = 0;
    // After "MM" the bytes 01 12 give 274; after "II" it is stored as 12 01.
    for (std::size_t i = 0; i < bytes; ++i) value |= std::uint32_t{tiff[at + (big ? bytes - 1 - i : i)]} << (8 * i);
    return value;
  };
  const std::size_t directory = number(4, 4);
  if (directory > size - 2) return std::nullopt;
  const std::size_t entries = number(directory, 2);
  // The bytes left bound the loop too, so an overstated entry count cannot lead past size.
  for (std::size_t i = 0; i < entries && (size - directory - 2) / 12 > i; ++i) {
    const std::size_t entry = directory + 2 + i * 12;
    if (number(entry, 2) == 274 && number(entry + 2, 2) == 3) return static_cast<int>(number(entry + 8, 2));
  }
  return std::nullopt;
}

}  // namespace measure
