/*
 * Keeps each file under the hash of its key. A new one is written under another name and renamed
 * when done, so a failed `make` leaves nothing under the final name.
 */
#include "RunCache.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "TempFolder.h"

namespace testsupport {
namespace {

namespace fs = std::filesystem;

fs::path CacheFolder() {
  if (const char* folder = std::getenv("VARNHOLT_TEST_CACHE"); folder != nullptr && *folder != '\0') {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) throw std::runtime_error(std::string("cannot make the test cache ") + folder + ": " + error.message());
    return folder;
  }
  // Static, so the folder lasts until the process ends.
  static const TempFolder processFolder;
  return processFolder.Path();
}

}  // namespace

fs::path CachedFile(const std::string& key, const std::function<void(const fs::path&)>& make) {
  const fs::path file = CacheFolder() / std::to_string(std::hash<std::string>{}(key));
  if (fs::exists(file)) return file;
  // The process id keeps racing processes apart, and staying in the same folder lets the rename
  // replace the file in one step.
  const fs::path made = file.string() + ".being-made-by-" + std::to_string(getpid());
  make(made);
  std::error_code error;
  fs::rename(made, file, error);
  if (error) throw std::runtime_error("cannot keep " + made.string() + " in the test cache: " + error.message());
  return file;
}

}  // namespace testsupport
