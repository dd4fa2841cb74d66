#pragma once

// `framepages measure -`: the fronts read a file by its path (libqpdf seeks,
// libtiff maps), so standard input is copied into a temporary file first, made
// for this run alone and removed when the copy goes out of scope.

#include <filesystem>
#include <string>

class StandardInputFile {
 public:
  // Copies all of standard input; throws StandardInputNotCopied when it cannot.
  StandardInputFile();
  ~StandardInputFile();
  StandardInputFile(const StandardInputFile&) = delete;
  StandardInputFile& operator=(const StandardInputFile&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct StandardInputNotCopied {
  std::string why;  // names the temporary file or standard input, and the system's reason
};
