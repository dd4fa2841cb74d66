#include "TiffTagFilter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace measure {
namespace {

// The tags measure reads: the image's structure, its resolution and orientation.
constexpr std::array<std::uint16_t, 31> kUsedTags{254, 256, 257, 258, 259, 262, 266, 273, 274, 277, 278,
                                                  279, 282, 283, 284, 292, 293, 296, 317, 320, 322, 323,
                                                  324, 325, 332, 338, 339, 347, 529, 530, 532};
// Where the strips and tiles lie: as long as the image has strips, and bounded by libtiff by their count.
constexpr std::array<std::uint16_t, 4> kPlacementTags{273, 279, 324, 325};
constexpr std::uint64_t kMostUsedValueBytes = 1u << 20;  // a colour map or JPEG tables; far more is no image's
constexpr std::uint64_t kMostEntries = 4096;

// Bytes a value of each TIFF field type takes; 0 for a type libtiff ignores.
std::uint64_t TypeBytes(std::uint16_t type) {
  constexpr std::array<std::uint64_t, 19> kBytes{0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
  return type < kBytes.size() ? kBytes[type] : 0;
}

// The source with some of its bytes replaced, as read.
class PatchedBytes : public ByteSource {
 public:
  PatchedBytes(std::shared_ptr<const ByteSource> base, std::map<std::uint64_t, std::vector<std::uint8_t>> patches)
      : base_(std::move(base)), patches_(std::move(patches)) {}

  std::uint64_t Size() const override { return base_->Size(); }

  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const override {
    const std::size_t got = base_->ReadAt(offset, buffer, length);
    const std::uint64_t end = offset + got;
    // A patch is a few bytes long: one starting up to 16 bytes before the range may reach into it.
    for (auto at = patches_.lower_bound(offset >= 16 ? offset - 16 : 0); at != patches_.end() && at->first < end;
         ++at) {
      for (std::size_t i = 0; i < at->second.size(); ++i) {
        const std::uint64_t position = at->first + i;
        if (position >= offset && position < end) buffer[position - offset] = at->second[i];
      }
    }
    return got;
  }

 private:
  std::shared_ptr<const ByteSource> base_;
  std::map<std::uint64_t, std::vector<std::uint8_t>> patches_;
};

class DirectoryWalk {
 public:
  explicit DirectoryWalk(const ByteSource& bytes) : bytes_(bytes) {}

  bool Header(std::uint64_t& first) {
    std::array<std::uint8_t, 16> head{};
    if (bytes_.ReadAt(0, head.data(), head.size()) < 8) return false;
    bigEndian_ = head[0] == 'M';
    const std::uint64_t version = Number(head.data() + 2, 2);
    big_ = version == 43;
    if (version != 42 && !big_) return false;
    first = big_ ? Number(head.data() + 8, 8) : Number(head.data() + 4, 4);
    return true;
  }

  // Patches the directory at `offset`; answers the next one's offset, 0 at the end.
  std::uint64_t Filter(std::uint64_t offset, std::map<std::uint64_t, std::vector<std::uint8_t>>& patches) {
    const std::size_t countBytes = big_ ? 8 : 2, entryBytes = big_ ? 20 : 12, inlineBytes = big_ ? 8 : 4;
    std::array<std::uint8_t, 8> field{};
    if (bytes_.ReadAt(offset, field.data(), countBytes) < countBytes) return 0;
    const std::uint64_t entries = std::min(Number(field.data(), countBytes), kMostEntries);
    std::vector<std::uint8_t> table(static_cast<std::size_t>(entries) * entryBytes);
    const std::size_t got = bytes_.ReadAt(offset + countBytes, table.data(), table.size());
    for (std::size_t i = 0; (i + 1) * entryBytes <= got; ++i) {
      const std::uint8_t* entry = table.data() + i * entryBytes;
      const auto tag = static_cast<std::uint16_t>(Number(entry, 2));
      const auto type = static_cast<std::uint16_t>(Number(entry + 2, 2));
      const std::uint64_t count = big_ ? Number(entry + 4, 8) : Number(entry + 4, 4);
      const std::uint64_t bytes = count > (std::uint64_t{1} << 56) ? ~std::uint64_t{0} : TypeBytes(type) * count;
      if (bytes <= inlineBytes || Kept(tag, bytes)) continue;
      // One BYTE, read from the entry itself: libtiff skips a value it does not know, or warns of its type.
      std::vector<std::uint8_t> patch(2 + (big_ ? 8 : 4), 0);
      Put(patch.data(), 1, 2);
      Put(patch.data() + 2, 1, big_ ? 8 : 4);
      patches[offset + countBytes + i * entryBytes + 2] = patch;
    }
    std::array<std::uint8_t, 8> next{};
    const std::uint64_t at = offset + countBytes + entries * entryBytes;
    if (bytes_.ReadAt(at, next.data(), big_ ? 8 : 4) < (big_ ? 8u : 4u)) return 0;
    return Number(next.data(), big_ ? 8 : 4);
  }

 private:
  static bool Kept(std::uint16_t tag, std::uint64_t bytes) {
    if (std::find(kPlacementTags.begin(), kPlacementTags.end(), tag) != kPlacementTags.end()) return true;
    return bytes <= kMostUsedValueBytes && std::find(kUsedTags.begin(), kUsedTags.end(), tag) != kUsedTags.end();
  }

  std::uint64_t Number(const std::uint8_t* p, std::size_t size) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      value |= std::uint64_t{p[bigEndian_ ? size - 1 - i : i]} << (8 * i);
    }
    return value;
  }

  void Put(std::uint8_t* p, std::uint64_t value, std::size_t size) const {
    for (std::size_t i = 0; i < size; ++i) {
      p[bigEndian_ ? size - 1 - i : i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }

  const ByteSource& bytes_;
  bool bigEndian_ = false, big_ = false;
};

}  // namespace

std::shared_ptr<const ByteSource> WithoutUnusedTiffTags(std::shared_ptr<const ByteSource> bytes,
                                                        std::size_t directories) {
  DirectoryWalk walk(*bytes);
  std::uint64_t offset = 0;
  if (!walk.Header(offset)) return bytes;
  std::map<std::uint64_t, std::vector<std::uint8_t>> patches;
  std::set<std::uint64_t> seen;
  // One more than the limit, so that the count that passes it still reads as too many.
  for (std::size_t n = 0; n <= directories && offset != 0 && seen.insert(offset).second; ++n) {
    offset = walk.Filter(offset, patches);
  }
  if (patches.empty()) return bytes;
  return std::make_shared<PatchedBytes>(std::move(bytes), std::move(patches));
}

}  // namespace measure
