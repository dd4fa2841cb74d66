#pragma once

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes (also when a test made parts of it read-only).

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

class TempFolder {
 public:
  TempFolder();  // throws std::runtime_error when the folder cannot be made
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // path / name, for a file in the folder.
  std::filesystem::path File(const std::string& name) const { return path_ / name; }

  // The names of everything in the folder, hidden files included, sorted;
  // to assert that no temporary file is left behind.
  std::vector<std::string> FileNames() const;

 private:
  std::filesystem::path path_;
};

// True when the process can write to files whatever their permission bits say
// (root, or CAP_DAC_OVERRIDE): permission tests then cannot show a refusal.
bool PermissionBitsAreIgnored();

}  // namespace testsupport
