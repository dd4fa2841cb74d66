#include "ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Measurement.h"

namespace measure {
namespace {

class FileBytes : public ByteSource {
 public:
  explicit FileBytes(const std::string& path) {
    descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) throw UnreadableFile(std::strerror(errno));
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0 || S_ISDIR(status.st_mode)) {
      const bool folder = S_ISDIR(status.st_mode);
      ::close(descriptor_);
      throw UnreadableFile(folder ? "it is a folder, not a file" : std::strerror(errno));
    }
    size_ = static_cast<std::uint64_t>(status.st_size);
  }
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() override { ::close(descriptor_); }

  std::uint64_t Size() const override { return size_; }

  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const override {
    if (offset >= size_) return 0;
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    std::size_t done = 0;
    while (done < length) {
      const ssize_t got = ::pread(descriptor_, buffer + done, length - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw UnreadableFile(std::string("it cannot be read: ") + std::strerror(errno));
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int descriptor_ = -1;
  std::uint64_t size_ = 0;
};

class MemoryBytesSource : public ByteSource {
 public:
  explicit MemoryBytesSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const override {
    if (offset >= bytes_.size()) return 0;
    const auto start = static_cast<std::size_t>(offset);
    length = std::min(length, bytes_.size() - start);
    if (length > 0) std::memcpy(buffer, bytes_.data() + start, length);
    return length;
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::shared_ptr<const ByteSource> OpenFileBytes(const std::string& path) { return std::make_shared<FileBytes>(path); }

std::shared_ptr<const ByteSource> MemoryBytes(std::vector<std::uint8_t> bytes) {
  return std::make_shared<MemoryBytesSource>(std::move(bytes));
}

}  // namespace measure
