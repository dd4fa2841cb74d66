/*
 * Opens a path once and does the rest through its descriptor: the type and size checks, the reads,
 * and the hand-over to libqpdf. `open_` says whether this object still owns the descriptor;
 * TakeAsSource passes it on, so any Read has to come before that.
 */
#include "OpenFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <qpdf/FileInputSource.hh>

#include "Measurement.h"

namespace measure {
namespace {

int Descriptor(std::intptr_t file) { return static_cast<int>(file); }

}  // namespace

OpenFile::OpenFile(const std::string& path) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer before its type could be
  // checked.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) throw UnreadableFile(std::strerror(errno));
  file_ = descriptor;
  open_ = true;
  struct stat status {};
  // Asks the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(descriptor, &status) != 0) throw UnreadableFile(std::strerror(errno));
  if (S_ISDIR(status.st_mode)) throw UnreadableFile("it is a folder, not a file");
  if (S_ISFIFO(status.st_mode)) throw UnreadableFile("it is a named pipe, not a file");
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) throw UnreadableFile("it is a device, not a file");
  if (!S_ISREG(status.st_mode)) throw UnreadableFile("it is not a regular file");
  size_ = static_cast<std::uint64_t>(status.st_size);
  if (size_ == 0) throw UnreadableFile("the file is empty");
}

OpenFile::~OpenFile() {
  if (open_) ::close(Descriptor(file_));
}

std::string OpenFile::Read(std::size_t count) const {
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    // pread leaves the file position alone, so every Read starts at byte 0. It may return less
    // than asked, hence the loop.
    const ssize_t got = ::pread(Descriptor(file_), bytes.data() + done, count - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw UnreadableFile(std::string("it cannot be read: ") + std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

std::shared_ptr<InputSource> OpenFile::TakeAsSource(const std::string& path) {
  FILE* file = ::fdopen(Descriptor(file_), "rb");
  if (file == nullptr) throw UnreadableFile(std::strerror(errno));
  // From here the stream owns the descriptor, and closing it in the destructor too would be a
  // second close.
  open_ = false;
  auto source = std::make_shared<FileInputSource>();
  source->setFile(path.c_str(), file, true);
  return source;
}

}  // namespace measure
