/*
 * Sums up a byte stream eight bytes at a time, carrying up to seven left over from one Add to the
 * next, so the result doesn't depend on how the bytes were split.
 */
#include "ContentSummary.h"

namespace varnholt::pdf {
namespace {

// Little-endian whatever the machine, so the same bytes give the same file everywhere.
std::uint64_t Word(const unsigned char* bytes) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = word << 8 | bytes[i];
  return word;
}

}  // namespace

void ContentSummary::Add(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  size_ += left;
  while (pendingSize_ != 0 && left != 0) {
    pending_[pendingSize_++] = *bytes++;
    --left;
    if (pendingSize_ == pending_.size()) {
      Mix(Word(pending_.data()));
      pendingSize_ = 0;
    }
  }
  for (; left >= 8; bytes += 8, left -= 8) Mix(Word(bytes));
  for (; left != 0; --left) pending_[pendingSize_++] = *bytes++;
}

std::uint64_t ContentSummary::Finish() const {
  // Works on a copy, so more can be added afterwards. Mixing in size_ tells a zero byte at the end
  // from the padding.
  ContentSummary last = *this;
  std::array<unsigned char, 8> tail{};
  for (std::size_t i = 0; i < last.pendingSize_; ++i) tail[i] = last.pending_[i];
  last.Mix(Word(tail.data()));
  last.Mix(size_);
  return last.state_;
}

}  // namespace varnholt::pdf
