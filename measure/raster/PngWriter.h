#pragma once

// An 8-bit RGB picture written as PNG with libpng: to a temporary file beside
// the target, renamed over it once whole, so a failure leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace measure {

class PictureNotWritten : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RgbPicture {
  std::uint32_t width = 0, height = 0;
  std::size_t rowBytes = 0;  // from one row's start to the next, at least 3 * width
  const std::uint8_t* pixels = nullptr;
};

// Throws PictureNotWritten naming why.
void WritePng(const RgbPicture& picture, const std::string& path);

}  // namespace measure
