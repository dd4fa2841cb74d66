#pragma once

// The file to measure, opened without waiting on a pipe and refused unless it
// is a regular file: a device or a pipe could be read forever. POSIX calls on
// Linux (OpenFilePosix.cpp), Win32 on Windows (OpenFileWindows.cpp).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <qpdf/InputSource.hh>

namespace measure {

class OpenFile {
 public:
  // Throws UnreadableFile saying why the file cannot be measured.
  explicit OpenFile(const std::string& path);
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  std::uint64_t Size() const { return size_; }

  // Up to `count` bytes from the start; fewer where the file has shrunk since.
  std::string Read(std::size_t count) const;

  // The file for qpdf to read from disk; the file then belongs to it.
  std::shared_ptr<InputSource> TakeAsSource(const std::string& path);

 private:
  std::intptr_t file_;  // a descriptor, or a HANDLE on Windows
  bool open_ = false;
  std::uint64_t size_ = 0;
};

}  // namespace measure
