#pragma once

// The bytes of a raster file, read at any offset: from a file with pread, so
// that a large uncompressed raster is never held in memory whole, or from
// memory, as the fuzz target and tests hand it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace measure {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to `length` bytes from `offset`; answers how many (0 at the end). Throws on a read error.
  virtual std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const = 0;
};

// Throws UnreadableFile naming the system's reason when the file cannot be opened.
std::shared_ptr<const ByteSource> OpenFileBytes(const std::string& path);
std::shared_ptr<const ByteSource> MemoryBytes(std::vector<std::uint8_t> bytes);

// A sequential reader over a source, for the libraries that read as a stream.
class ByteCursor {
 public:
  explicit ByteCursor(std::shared_ptr<const ByteSource> source) : source_(std::move(source)) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t length) {
    const std::size_t got = source_->ReadAt(offset_, buffer, length);
    offset_ += got;
    return got;
  }
  std::uint64_t offset() const { return offset_; }
  void Seek(std::uint64_t offset) { offset_ = offset; }
  const ByteSource& source() const { return *source_; }

 private:
  std::shared_ptr<const ByteSource> source_;
  std::uint64_t offset_ = 0;
};

}  // namespace measure
