#pragma once

// The texts of numbers written lately, kept by the number's bits: the sheets
// of one file repeat the same few values, and looking a text up costs a small
// part of writing a double's digits again. The text is the same either way.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace measure {

class RecentNumberTexts {
 public:
  static constexpr std::size_t kMostBytes = 40;  // longer texts are not kept

  // The text kept for `value` written in `style`, or an empty view.
  std::string_view Find(double value, int style) const {
    const Entry& entry = entries_[Slot(value, style)];
    if (entry.length == 0 || entry.bits != Bits(value) || entry.style != style) return {};
    return {entry.text, entry.length};
  }

  void Keep(double value, int style, std::string_view text) {
    if (text.empty() || text.size() > kMostBytes) return;
    Entry& entry = entries_[Slot(value, style)];
    entry.bits = Bits(value);
    entry.style = style;
    entry.length = static_cast<unsigned char>(text.size());
    std::memcpy(entry.text, text.data(), text.size());
  }

 private:
  static constexpr std::size_t kSlots = 1024;

  struct Entry {
    std::uint64_t bits = 0;
    int style = 0;
    unsigned char length = 0;  // 0: empty
    char text[kMostBytes] = {};
  };

  static std::uint64_t Bits(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }

  static std::size_t Slot(double value, int style) {
    const std::uint64_t styleBits = static_cast<unsigned int>(style);
    const std::uint64_t mixed = (Bits(value) ^ styleBits) * std::uint64_t{0x9E3779B97F4A7C15};
    return static_cast<std::size_t>(mixed >> 54) % kSlots;
  }

  Entry entries_[kSlots];
};

}  // namespace measure
