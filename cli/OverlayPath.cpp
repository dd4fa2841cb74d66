/*
 * Refuses an overlay path by the type of what already stands there, with an empty string as the
 * answer that lets it through.
 */
#include "OverlayPath.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string KindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::fifo: return "a named pipe (FIFO)";
    case fs::file_type::socket: return "a socket";
    default: return "not a regular file";
  }
}

}  // namespace

std::string WhyOverlayPathRefused(const std::string& path) {
  if (path.empty()) return "the path is empty: give the PNG file to write, such as --overlay out.png";
  std::error_code error;
  // Followed through a symbolic link: a link to /dev/null is a device as far as the rename goes.
  const fs::file_status status = fs::status(path, error);
  // Tested before error because the library may set error for a missing path too; the other order
  // would refuse a new file. Permission trouble on the way still reaches the next line and is
  // reported.
  if (status.type() == fs::file_type::not_found) return {};
  if (error) return error.message();
  if (status.type() == fs::file_type::regular) return {};
  return "it is " + KindOf(status.type()) + ", and only a regular file or a new path is replaced by the picture";
}
