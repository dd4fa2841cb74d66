#pragma once

// The output file, written atomically: bytes go to a temporary file beside the
// target, which takes the target's place only on Commit. Until then an older
// file at the path stays as it was, and a discarded or unfinished file leaves
// nothing behind.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace varnholt::pdf {

// The path that means standard output: the PDF goes there as it is written.
inline constexpr std::string_view kStandardOutputName = "-";

class OutputFile {
 public:
  // Checks that `path` can be created or replaced and opens the temporary
  // file. Throws Failure(kPdfErrorFile) naming the path and the system's reason.
  // Offset() counts from `firstOffset`: 0 but for tests of very large files.
  explicit OutputFile(std::string path, std::uint64_t firstOffset = 0);
  ~OutputFile();  // discards the file unless it was committed
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Buffered; throws Failure(kPdfErrorFile) when the system refuses the bytes.
  void Write(std::string_view bytes);

  // Bytes written so far: the offset of the next byte.
  std::uint64_t Offset() const { return flushed_ + used_; }

  // Writes out the rest, syncs it to the disk and puts it in place of the target.
  void Commit();

  // Removes the temporary file at once; later calls do nothing.
  void Discard() noexcept;

 private:
  // Big enough that a page costs a fraction of a system call.
  static constexpr std::size_t kBufferSize = 256 * 1024;

  void OpenTemporary();
  // Shared by every system (OutputFileBuffer.cpp); WriteAll is the system's own.
  void AllocateBuffer();
  void ReleaseBuffer() noexcept;
  void Flush();
  void WriteAll(const char* data, std::size_t size);
#ifdef _WIN32
  [[noreturn]] void FailWith(const std::string& action, unsigned long error);
#else
  void StartWriteBack() noexcept;
  [[noreturn]] void FailWith(const std::string& action, int error);
  [[noreturn]] void FailToCreate(int error);
#endif

  std::string path_;    // as the caller spelled it, for messages
  std::string target_;  // the file that is replaced: the path, or where its link points
  std::string folder_;
#ifdef _WIN32
  std::wstring targetWide_;  // full path, long-path form, for the system calls
  void* handle_ = nullptr;   // the temporary file, deleted by the system unless renamed; or standard output
#else
  std::string temporaryPath_;  // empty while the file has no name (O_TMPFILE)
  int temporarySlot_ = -1;     // where the signal handler finds temporaryPath_
  int fd_ = -1;
  bool replacesExisting_ = false;
  unsigned existingMode_ = 0;
  unsigned existingOwner_ = 0;
  unsigned existingGroup_ = 0;
#endif
  bool toStandardOutput_ = false;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t flushed_ = 0;        // Offset() of the buffer's first byte
  std::uint64_t fileSize_ = 0;       // bytes handed to the system
  std::uint64_t writeBackFrom_ = 0;  // where the system has not yet been asked to write back
};

}  // namespace varnholt::pdf
