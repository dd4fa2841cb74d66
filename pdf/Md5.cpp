/*
 * Computes an MD5 digest over bytes that arrive in pieces of any length. Add folds full 64-byte
 * blocks into state_ through Block and keeps the remainder in pending_ for the next call. Finish
 * sends the padding through Add as well, which alters state_ and length_, so one object yields one
 * digest.
 */
#include "Md5.h"

#include <algorithm>
#include <cstring>

namespace varnholt::pdf {
namespace {

constexpr std::array<std::uint32_t, 64> kSine = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Four amounts for each round of sixteen steps, used in turn: step 17 takes entry 1 * 4 + 1 = 5, a
// shift of 9.
constexpr std::array<unsigned, 16> kShift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// `by` must lie between 1 and 31, since shifting 32 bits by 32 is undefined.
std::uint32_t RotateLeft(std::uint32_t value, unsigned by) { return (value << by) | (value >> (32 - by)); }

}  // namespace

void Md5::Block(const std::uint8_t* block) {
  std::array<std::uint32_t, 16> words{};
  for (std::size_t i = 0; i < 16; ++i) {
    // Low byte first whatever the machine's byte order: 01 02 03 04 becomes 0x04030201. The casts
    // come before the shifts so that a high byte does not reach the sign bit of an int.
    words[i] = static_cast<std::uint32_t>(block[i * 4]) | static_cast<std::uint32_t>(block[i * 4 + 1]) << 8 |
               static_cast<std::uint32_t>(block[i * 4 + 2]) << 16 | static_cast<std::uint32_t>(block[i * 4 + 3]) << 24;
  }
  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (std::size_t i = 0; i < 64; ++i) {
    std::uint32_t f = 0;
    std::size_t g = 0;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    const std::uint32_t next = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + kSine[i] + words[g], kShift[(i / 16) * 4 + i % 4]);
    a = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::Add(std::string_view bytes) {
  length_ += bytes.size();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t size = bytes.size();
  if (pendingSize_ != 0) {
    const std::size_t take = std::min(size, pending_.size() - pendingSize_);
    std::memcpy(pending_.data() + pendingSize_, data, take);
    pendingSize_ += take;
    data += take;
    size -= take;
    // The block is still short, so pendingSize_ must survive; the assignment at the end would set
    // it to 0.
    if (pendingSize_ < pending_.size()) return;
    Block(pending_.data());
    pendingSize_ = 0;
  }
  for (; size >= 64; data += 64, size -= 64) Block(data);
  if (size != 0) std::memcpy(pending_.data(), data, size);
  pendingSize_ = size;
}

Md5::Digest Md5::Finish() {
  // Taken before the padding goes through Add, which raises length_.
  const std::uint64_t bits = length_ * 8;
  std::array<char, 72> padding{};
  padding[0] = static_cast<char>(0x80);
  // Pads to 8 bytes short of a block end: 10 pending bytes get 46, 60 get 60 and spill into a
  // second block. The extreme is 56 pending, which needs 64 + 8 = 72 bytes, the size of the array.
  const std::size_t padTo = pendingSize_ < 56 ? 56 - pendingSize_ : 120 - pendingSize_;
  for (std::size_t i = 0; i < 8; ++i) padding[padTo + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  Add(std::string_view(padding.data(), padTo + 8));
  Digest digest{};
  for (std::size_t i = 0; i < 16; ++i) digest[i] = static_cast<std::uint8_t>((state_[i / 4] >> (8 * (i % 4))) & 0xFF);
  return digest;
}

}  // namespace varnholt::pdf
