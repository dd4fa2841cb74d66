#include "StandardInputFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

#ifdef _WIN32
int OpenNew(const std::filesystem::path& path) {
  return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int WriteSome(int fd, const char* data, std::size_t size) { return _write(fd, data, static_cast<unsigned>(size)); }
int CloseFile(int fd) { return _close(fd); }
#else
int OpenNew(const std::filesystem::path& path) {
  // Only this user may read it: a scan may be private.
  return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
}
int WriteSome(int fd, const char* data, std::size_t size) { return static_cast<int>(write(fd, data, size)); }
int CloseFile(int fd) { return close(fd); }
#endif

// A new file of a name no one else holds: O_EXCL refuses one that exists, so
// another user's file or link planted at the name is never written through.
int CreateUnique(std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) throw StandardInputNotCopied{"no temporary folder to copy standard input to: " + error.message()};
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = folder / ("framepages-stdin-" + std::to_string(random()));
    const int fd = OpenNew(path);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      throw StandardInputNotCopied{"cannot create '" + path.string() + "' to copy standard input to: " + Reason(errno)};
    }
  }
  throw StandardInputNotCopied{"cannot find a free name in '" + folder.string() + "' to copy standard input to"};
}

#ifndef _WIN32
// A copy no signal can leave behind: a file without a name in the temporary
// folder (O_TMPFILE), or one whose name is removed at once where the folder's
// file system has no such files, read back through /proc/self/fd. Where /proc
// is missing, -1: the named file stays until the copy goes.
int CreateNameless(std::filesystem::path& path) {
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  int fd = error ? -1 : open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    fd = CreateUnique(path);
    unlink(path.c_str());
  }
  path = "/proc/self/fd/" + std::to_string(fd);
  return fd;
}
#endif

}  // namespace

StandardInputFile::StandardInputFile() {
#ifdef _WIN32
  const int fd = CreateUnique(path_);
#else
  int fd = CreateNameless(path_);
  nameless_ = fd >= 0;
  if (!nameless_) fd = CreateUnique(path_);
#endif
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  std::array<char, 1 << 16> buffer{};
  std::string failure;
  for (;;) {
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), stdin);
    for (std::size_t done = 0; done < got;) {
      const int wrote = WriteSome(fd, buffer.data() + done, got - done);
      if (wrote <= 0) {
        failure = "cannot copy standard input to '" + path_.string() + "': " + Reason(errno);
        break;
      }
      done += static_cast<std::size_t>(wrote);
    }
    if (!failure.empty() || got < buffer.size()) break;
  }
  if (failure.empty() && std::ferror(stdin)) failure = "cannot read standard input: " + Reason(errno);
  // A nameless copy lives as long as its descriptor: it is closed with the copy.
  if (nameless_) {
    descriptor_ = fd;
  } else if (CloseFile(fd) != 0 && failure.empty()) {
    failure = "cannot copy standard input to '" + path_.string() + "': " + Reason(errno);
  }
  if (!failure.empty()) {
    Remove();
    throw StandardInputNotCopied{failure};
  }
}

StandardInputFile::~StandardInputFile() { Remove(); }

void StandardInputFile::Remove() {
  if (descriptor_ >= 0) {
    CloseFile(descriptor_);
    descriptor_ = -1;
  }
  if (!nameless_) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
}
