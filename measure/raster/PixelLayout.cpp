/*
 * Turns one decoded row of gray, RGB or CMYK samples into one byte of darkness per pixel. A caller
 * checks the layout first, sizes its row buffer next and then converts row by row, because the
 * conversion checks neither the layout nor the buffers' lengths. Nothing is kept between calls but
 * a constant lookup table for 1-bit rows.
 */
#include "PixelLayout.h"

#include <array>
#include <cstring>

namespace measure {
namespace {

int Channels(Tone tone) {
  switch (tone) {
    case Tone::kRgb: return 3;
    case Tone::kCmyk: return 4;
    default: return 1;
  }
}

std::uint8_t Luma(unsigned r, unsigned g, unsigned b) {
  // The weights add up to 256, so the shift divides by their sum: 255, 255, 255 gives 65280 >> 8 =
  // 255, and white stays exactly white.
  return static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
}

std::uint8_t Sample(const std::uint8_t* samples, int bits, std::size_t index) {
  if (bits == 8) return samples[index];
  std::uint16_t wide = 0;
  // Copied because a row's bytes need not be aligned for 16-bit access. Only the high half is
  // kept: 0x12ff becomes 0x12.
  std::memcpy(&wide, samples + 2 * index, 2);
  return static_cast<std::uint8_t>(wide >> 8);
}

}  // namespace

bool IsSupported(const PixelLayout& layout) {
  const int channels = Channels(layout.tone);
  if (layout.samplesPerPixel < channels || layout.samplesPerPixel > 8) return false;
  if (layout.bitsPerSample == 1) return channels == 1 && layout.samplesPerPixel == 1;
  return layout.bitsPerSample == 8 || layout.bitsPerSample == 16;
}

std::uint64_t RowBytes(const PixelLayout& layout, std::uint64_t width) {
  const auto bitsPerPixel = static_cast<std::uint64_t>(layout.bitsPerSample * layout.samplesPerPixel);
  // Tested by division, before the product could wrap. A layout with zero bits per pixel would
  // divide by zero here, so IsSupported comes first.
  if (width > (UINT64_MAX - 7) / bitsPerPixel) return 0;
  // Adding 7 rounds up to whole bytes: ten 1-bit pixels take 17 / 8 = 2 bytes.
  return (width * bitsPerPixel + 7) / 8;
}

void ToDarkness(const PixelLayout& layout, const std::uint8_t* samples, std::uint32_t width, std::uint8_t* darkness) {
  if (layout.bitsPerSample == 1) {
    // A 2400 dpi sheet has over half a billion of these: eight at a time from a table.
    static const auto kExpanded = [] {
      std::array<std::array<std::uint8_t, 8>, 256> table{};
      for (unsigned byte = 0; byte < 256; ++byte) {
        // The highest bit is the leftmost pixel: 0x80 expands to 255 and then seven zeros.
        for (unsigned bit = 0; bit < 8; ++bit) table[byte][bit] = ((byte >> (7 - bit)) & 1) != 0 ? 255 : 0;
      }
      return table;
    }();
    // In lightness a set bit is white, so all bits are flipped to make a set bit mean ink before
    // the lookup.
    const std::uint8_t flip = layout.tone == Tone::kDarkness ? 0 : 0xff;
    const std::uint32_t whole = width / 8;
    for (std::uint32_t i = 0; i < whole; ++i) {
      std::memcpy(darkness + 8 * i, kExpanded[static_cast<std::uint8_t>(samples[i] ^ flip)].data(), 8);
    }
    // Copying eight here would run past the row's end. For width 10, pixels 8 and 9 take entries 0
    // and 1 of the last byte, and its padding bits are ignored.
    if (width % 8 != 0) {
      const auto& last = kExpanded[static_cast<std::uint8_t>(samples[whole] ^ flip)];
      for (std::uint32_t x = 8 * whole; x < width; ++x) darkness[x] = last[x - 8 * whole];
    }
    return;
  }
  const auto step = static_cast<std::size_t>(layout.samplesPerPixel);
  const int bits = layout.bitsPerSample;
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::size_t at = x * step;
    switch (layout.tone) {
      case Tone::kLightness: darkness[x] = static_cast<std::uint8_t>(255 - Sample(samples, bits, at)); break;
      case Tone::kDarkness: darkness[x] = Sample(samples, bits, at); break;
      case Tone::kRgb:
        darkness[x] = static_cast<std::uint8_t>(
            255 - Luma(Sample(samples, bits, at), Sample(samples, bits, at + 1), Sample(samples, bits, at + 2)));
        break;
      case Tone::kCmyk: {
        // Black scales what the other inks leave: with K at 255 this is 0, so r, g and b are 0 and
        // the darkness is 255 whatever the other inks are.
        const unsigned white = 255u - Sample(samples, bits, at + 3);
        const unsigned r = (255u - Sample(samples, bits, at)) * white / 255u;
        const unsigned g = (255u - Sample(samples, bits, at + 1)) * white / 255u;
        const unsigned b = (255u - Sample(samples, bits, at + 2)) * white / 255u;
        darkness[x] = static_cast<std::uint8_t>(255 - Luma(r, g, b));
        break;
      }
    }
  }
}

}  // namespace measure
