/*
 * Gives random access to bytes held in a file or in memory behind one interface. The size is taken
 * once, when the source is made, and each read is clamped to it, so a read may return less than
 * asked and returns 0 from the end on. File reads pass their own offset to the system and loop
 * until the request is filled or the file gives no more. System failures come out as
 * UnreadableFile.
 */
#include "ByteSource.h"

#ifdef _WIN32
#include <windows.h>

#include "WideText.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "Measurement.h"

namespace measure {
namespace {

#ifdef _WIN32
// Windows: the path is UTF-8, opened by its UTF-16 name; reads at an offset
// through OVERLAPPED, as pread does on POSIX.
class FileBytes : public ByteSource {
 public:
  explicit FileBytes(const std::string& path) {
    const std::optional<std::wstring> widePath = varnholt::win32::WideFromUtf8(path);
    if (!widePath) throw UnreadableFile("its name is not valid UTF-8");
    // Backup semantics let a folder be opened too, so that the attribute check below can name it
    // as one; without the flag the open itself would fail with a less telling error.
    handle_ = CreateFileW(widePath->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) throw UnreadableFile(varnholt::win32::SystemErrorText(GetLastError()));
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(handle_, &information)) {
      // Saved first, since CloseHandle may replace the last error. The handle is closed by hand
      // because no destructor runs when a constructor throws.
      const DWORD error = GetLastError();
      CloseHandle(handle_);
      throw UnreadableFile(varnholt::win32::SystemErrorText(error));
    }
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      CloseHandle(handle_);
      throw UnreadableFile("it is a folder, not a file");
    }
    size_ = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  }
  // A copy would close the same handle a second time.
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() override { CloseHandle(handle_); }

  std::uint64_t Size() const override { return size_; }

  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const override {
    if (offset >= size_) return 0;
    // Taking the rest of the file as size_ - offset avoids offset + length, which could overflow.
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    std::size_t done = 0;
    while (done < length) {
      OVERLAPPED at{};
      const std::uint64_t position = offset + done;
      // The 64-bit position goes in as two halves: 5 GiB, 0x140000000, becomes OffsetHigh 1 and
      // Offset 0x40000000.
      at.Offset = static_cast<DWORD>(position);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      // ReadFile counts in 32 bits, so a longer request is read in pieces of at most 1 GiB.
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, buffer + done, chunk, &got, &at)) {
        const DWORD error = GetLastError();
        // With an OVERLAPPED offset, reading at the end of the file is reported as an error; here
        // it only ends the read, as when the file has shrunk since it was opened.
        if (error == ERROR_HANDLE_EOF) break;
        throw UnreadableFile("it cannot be read: " + varnholt::win32::SystemErrorText(error));
      }
      if (got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::uint64_t size_ = 0;
};
#else
class FileBytes : public ByteSource {
 public:
  explicit FileBytes(const std::string& path) {
    // A read-only open succeeds on a folder as well, so what was opened has to be asked of the
    // descriptor afterwards.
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
      // pread leaves the descriptor's own position alone, so reads at different offsets do not
      // disturb one another.
      const ssize_t got = ::pread(descriptor_, buffer + done, length - done, static_cast<off_t>(offset + done));
      // A signal came before any byte was read: the same piece is asked for again.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw UnreadableFile(std::string("it cannot be read: ") + std::strerror(errno));
      // The file is now shorter than size_ says; the caller gets the count read so far.
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int descriptor_ = -1;
  std::uint64_t size_ = 0;
};
#endif

class MemoryBytesSource : public ByteSource {
 public:
  explicit MemoryBytesSource(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t length) const override {
    if (offset >= bytes_.size()) return 0;
    // Cannot lose bits where size_t is 32 bits wide, as offset is below the vector's size here.
    const auto start = static_cast<std::size_t>(offset);
    // With 10 bytes held, a read of 5 at offset 8 gives 2.
    length = std::min(length, bytes_.size() - start);
    // A memcpy from or to a null pointer is undefined even for 0 bytes, so an empty read skips it.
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
