#pragma once

// A fast 64-bit summary of every byte a PDF/X file holds, for its identifier:
// hashing the whole file with MD5 cost more than writing it, so the bytes
// pass through this word-at-a-time mix and only the summary goes into MD5.
// Not for security: equal files give equal summaries, and a changed byte
// changes the summary but for a chance of one in 2^64.

#include <array>
#include <cstdint>
#include <string_view>

namespace varnholt::pdf {

class ContentSummary {
 public:
  void Add(std::string_view bytes);
  // The summary of everything added, with the count of bytes folded in.
  std::uint64_t Finish() const;
  std::uint64_t Size() const { return size_; }

 private:
  void Mix(std::uint64_t word) {
    state_ = (state_ ^ word) * 0x9E3779B97F4A7C15ull;
    state_ ^= state_ >> 29;
  }

  std::uint64_t state_ = 0x6A09E667F3BCC908ull;
  std::array<unsigned char, 8> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace varnholt::pdf
