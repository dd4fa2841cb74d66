/*
 * Gives each test a fresh directory under the system's temporary folder and removes it with its
 * contents when the object goes. Cleanup ignores errors, because a destructor must not throw.
 */
#include "TempFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testsupport {
namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::string pattern = (fs::temp_directory_path() / "varnholt-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder from " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // A test may have made the folder or files in it read-only; give them back first.
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // Deleting an entry needs write permission on its directory, not on the file itself, so only
    // directories are changed.
    if (it->is_directory(ignored)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename().string());
  // Directory iteration has no defined order.
  std::sort(names.begin(), names.end());
  return names;
}

// Tries to write to a file created with mode 0400. Success means permission bits do not bind this
// process, as for root.
bool PermissionBitsAreIgnored() {
  TempFolder folder;
  const auto probe = folder.File("read-only");
  const int created = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0400);
  if (created < 0) return false;
  close(created);
  const int reopened = open(probe.c_str(), O_WRONLY);
  if (reopened < 0) return false;
  close(reopened);
  return true;
}

}  // namespace testsupport
