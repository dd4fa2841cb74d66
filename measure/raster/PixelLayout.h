#pragma once

// How a decoded row's samples are laid out, and their conversion to darkness
// (0 white .. 255 full ink), the one tone every finder step works on.

#include <array>
#include <cstddef>
#include <cstdint>

namespace measure {

enum class Tone {
  kLightness,  // one channel, 0 = black (gray, MinIsBlack)
  kDarkness,   // one channel, 0 = white (MinIsWhite, CUPS K)
  kRgb,
  kCmyk,
};

// A format's code for a colour space, the tone it means, and its name in messages.
struct ToneName {
  unsigned code = 0;
  Tone tone = Tone::kLightness;
  const char* name = "";
};

// The entry for `code`, or nullptr when the format's colour space is not one of them.
template <std::size_t N>
const ToneName* FindTone(const std::array<ToneName, N>& names, unsigned code) {
  for (const ToneName& entry : names) {
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

struct PixelLayout {
  Tone tone = Tone::kLightness;
  int bitsPerSample = 8;    // 1, 8 or 16 (16 in the host's byte order)
  int samplesPerPixel = 1;  // the channels the tone needs, plus extra ones (alpha) that are ignored
};

// Whether the layout is one this converter handles.
bool IsSupported(const PixelLayout& layout);

// Bytes of one row of `width` pixels, 0 when that does not fit in 64 bits.
std::uint64_t RowBytes(const PixelLayout& layout, std::uint64_t width);

void ToDarkness(const PixelLayout& layout, const std::uint8_t* samples, std::uint32_t width, std::uint8_t* darkness);

}  // namespace measure
