#pragma once

// `framepages measure -`: the fronts read a file by its path (libqpdf seeks,
// libtiff maps), so standard input is copied into a temporary file first, made
// for this run alone and gone when the copy goes out of scope. On Linux the
// file has no name from the start, so that not even a signal leaves it behind.

#include <filesystem>
#include <string>

class StandardInputFile {
 public:
  // Copies all of standard input; throws StandardInputNotCopied when it cannot.
  StandardInputFile();
  ~StandardInputFile();
  StandardInputFile(const StandardInputFile&) = delete;
  StandardInputFile& operator=(const StandardInputFile&) = delete;

  // Where the fronts read it: /proc/self/fd/N for a nameless copy.
  const std::filesystem::path& Path() const { return path_; }

 private:
  void Remove();

  std::filesystem::path path_;
  bool nameless_ = false;
  int descriptor_ = -1;  // held open while a nameless copy is read
};

struct StandardInputNotCopied {
  std::string why;  // names the temporary file or standard input, and the system's reason
};
