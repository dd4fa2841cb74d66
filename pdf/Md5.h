#pragma once

// MD5 (RFC 1321), for the file identifier PDF asks for. Not for security:
// the identifier only has to tell files apart. Written here because the
// library has no other dependency and this needs a few dozen lines.

#include <array>
#include <cstdint>
#include <string_view>

namespace varnholt::pdf {

class Md5 {
 public:
  using Digest = std::array<std::uint8_t, 16>;

  void Add(std::string_view bytes);
  // The digest of everything added; the object is spent afterwards.
  Digest Finish();

 private:
  void Block(const std::uint8_t* block);

  std::array<std::uint32_t, 4> state_{0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingSize_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace varnholt::pdf
