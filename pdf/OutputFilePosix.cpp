#include "OutputFile.h"

#include <fcntl.h>
#include <locale.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <clocale>
#include <cstring>
#include <system_error>
#include <utility>

#include "Failure.h"
#include "TemporaryFiles.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

// Write-back of what is written is started every so many bytes, so that the
// disk works while pages are still being made and the final fsync has less
// to wait for.
constexpr std::uint64_t kWriteBackStep = 8 * 1024 * 1024;

// In English whatever the process's locale: the sentence around it is English too.
std::string SystemReason(int error) {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
  if (classic == nullptr) return std::generic_category().message(error);
  return strerror_l(error, classic);
}

// A size limit (RLIMIT_FSIZE) would otherwise kill the process with SIGXFSZ;
// ignored, the write fails with EFBIG and becomes a file error instead.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    changed_ = sigaction(SIGXFSZ, &ignore, &previous_) == 0;
  }
  ~FileSizeSignalIgnored() {
    if (changed_) sigaction(SIGXFSZ, &previous_, nullptr);
  }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
  bool changed_ = false;
};

// For the message when the path names something that is not a file.
std::string KindOfFile(mode_t mode) {
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode)) return "a character device such as a terminal";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

// The target's own name may be as long as a name can be; the temporary name
// keeps only this much of it, so that it fits too.
constexpr std::size_t kLongestNamePartInTemporaryName = 200;

// A name for the temporary file beside the target: hidden, and unlikely to
// meet another process's choice.
std::string TemporaryName(const std::string& folder, const std::string& base) {
  static std::atomic<unsigned> counter{0};
  const unsigned long long salt = (static_cast<unsigned long long>(getpid()) << 32) ^
                                  (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
                                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(&salt));
  char suffix[17];
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 0; i < 16; ++i) suffix[i] = kDigits[(salt >> (4 * i)) & 15];
  suffix[16] = '\0';
  return folder + "/." + base.substr(0, kLongestNamePartInTemporaryName) + "." + suffix + ".tmp";
}

}  // namespace

OutputFile::OutputFile(std::string path, std::uint64_t firstOffset) : path_(std::move(path)), flushed_(firstOffset) {
  if (path_.empty()) Fail(kPdfErrorFile, "Couldn't open the PDF file '': the path is empty.");
  if (path_.back() == '/') FailWith("open the PDF file", EISDIR);

  if (path_ == kStandardOutputName) {
    // "-" is standard output, written as it comes (a pipe
    // cannot be replaced atomically, nor does it need to be).
    fd_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) FailWith("write the PDF file to standard output as", errno);
    toStandardOutput_ = true;
    AllocateBuffer();
    return;
  }

  std::string target = path_;
  struct stat status {};
  // Through any link: a pipe, a terminal or a device cannot take the file's place.
  if (stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    Fail(kPdfErrorFile, "Couldn't open the PDF file '" + path_ + "': it is not a regular file but " +
                            KindOfFile(status.st_mode) + "; give the path of a file.");
  }
  if (lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    // Replace the file the link points to, not the link.
    char* resolved = realpath(target.c_str(), nullptr);
    if (resolved == nullptr) FailWith("follow the link", errno);
    target = resolved;
    std::free(resolved);
  }
  if (stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) FailWith("open the PDF file", EISDIR);
    if (!S_ISREG(status.st_mode)) {
      Fail(kPdfErrorFile, "Couldn't open the PDF file '" + path_ + "': it is not a regular file but " +
                              KindOfFile(status.st_mode) + "; give the path of a file.");
    }
    if (access(target.c_str(), W_OK) != 0) FailWith("open the PDF file", errno);
    replacesExisting_ = true;
    // Never set-user-ID, set-group-ID or sticky: a PDF has no use for them.
    existingMode_ = status.st_mode & 0777;
    existingOwner_ = status.st_uid;
    existingGroup_ = status.st_gid;
  } else if (errno != ENOENT) {
    FailWith("open the PDF file", errno);
  }

  const auto slash = target.rfind('/');
  folder_ = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
  target_ = target;
  // A file of /proc or /sys looks regular but only shows the system's state;
  // a new name there is left to the system to refuse with its own reason.
  struct statfs where {};
  if (replacesExisting_ && statfs(folder_.c_str(), &where) == 0 &&
      (where.f_type == PROC_SUPER_MAGIC || where.f_type == SYSFS_MAGIC)) {
    Fail(kPdfErrorFile, "Couldn't open the PDF file '" + path_ +
                            "': it is not a regular file but a view of the system's state; give the path of a file.");
  }
  // Before the file exists: a constructor that throws runs no destructor to close it.
  AllocateBuffer();
  OpenTemporary();
  if (replacesExisting_) {
    // As root the new file would be root's; its owner must still be able to read it.
    // Best effort: a file system without owners keeps what it has.
    if (geteuid() == 0) {
      const int ignored = fchown(fd_, existingOwner_, existingGroup_);
      static_cast<void>(ignored);
    }
    fchmod(fd_, existingMode_);
  }
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::OpenTemporary() {
  // Without a name the file vanishes with the process, however it ends.
  fd_ = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) FailToCreate(errno);

  const auto slash = target_.rfind('/');
  const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TemporaryName(folder_, base);
    const CleanupSignalsHeld held;
    fd_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      temporarySlot_ = RememberTemporaryFile(candidate.c_str(), fd_);
      temporaryPath_ = std::move(candidate);
      return;
    }
    if (errno != EEXIST) FailToCreate(errno);
  }
  FailWith("create the PDF file", EEXIST);
}

void OutputFile::WriteAll(const char* data, std::size_t size) {
  if (fd_ < 0) Fail(kPdfErrorInternal, "The PDF file '" + path_ + "' is already closed.");
  FileSizeSignalIgnored signalIgnored;
  while (size > 0) {
    const ssize_t written = write(fd_, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) FailWith("write the PDF file", written < 0 ? errno : ENOSPC);
    data += written;
    size -= static_cast<std::size_t>(written);
    fileSize_ += static_cast<std::uint64_t>(written);
  }
  StartWriteBack();
}

void OutputFile::StartWriteBack() noexcept {
#ifdef SYNC_FILE_RANGE_WRITE
  if (fileSize_ - writeBackFrom_ < kWriteBackStep) return;
  // Only a hint, returning at once: a failure to write shows in the final fsync.
  sync_file_range(fd_, static_cast<off_t>(writeBackFrom_), static_cast<off_t>(fileSize_ - writeBackFrom_),
                  SYNC_FILE_RANGE_WRITE);
  writeBackFrom_ = fileSize_;
#endif
}

void OutputFile::Commit() {
  Flush();
  if (toStandardOutput_) {
    if (close(std::exchange(fd_, -1)) != 0) FailWith("write the PDF file", errno);
    return;
  }
  if (fsync(fd_) != 0) FailWith("write the PDF file", errno);
  // From naming the file to its rename a signal would leave the name behind:
  // held back until the folder holds the new file (or still the older one).
  const CleanupSignalsHeld held;
  if (temporaryPath_.empty()) {
    // Give the unnamed file a name beside the target, then move it over.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    const auto slash = target_.rfind('/');
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    for (int attempt = 0; attempt < 100 && temporaryPath_.empty(); ++attempt) {
      std::string candidate = TemporaryName(folder_, base);
      // Through /proc, or without it where the process may link by descriptor.
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
          (errno == ENOENT && linkat(fd_, "", AT_FDCWD, candidate.c_str(), AT_EMPTY_PATH) == 0)) {
        temporarySlot_ = RememberTemporaryFile(candidate.c_str(), fd_);
        temporaryPath_ = std::move(candidate);
      } else if (errno != EEXIST) {
        FailWith("put the PDF file in place at", errno);
      }
    }
    if (temporaryPath_.empty()) FailWith("put the PDF file in place at", EEXIST);
  }
  if (close(std::exchange(fd_, -1)) != 0) FailWith("write the PDF file", errno);
  if (rename(temporaryPath_.c_str(), target_.c_str()) != 0) FailWith("put the PDF file in place at", errno);
  ForgetTemporaryFile(std::exchange(temporarySlot_, -1));
  temporaryPath_.clear();
  // Make the new name itself durable.
  const int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

void OutputFile::Discard() noexcept {
  if (fd_ >= 0) close(std::exchange(fd_, -1));
  if (!temporaryPath_.empty()) {
    const CleanupSignalsHeld held;
    unlink(temporaryPath_.c_str());
    ForgetTemporaryFile(std::exchange(temporarySlot_, -1));
    temporaryPath_.clear();
  }
  ReleaseBuffer();
}

void OutputFile::FailToCreate(int error) {
  if ((error == EACCES || error == EPERM || error == EROFS) && replacesExisting_) {
    // The file itself is writable; the new one is made beside it and renamed.
    Fail(kPdfErrorFile, "Couldn't replace the PDF file '" + path_ +
                            "': the folder holding it must be writable too, as the new file is made there (" +
                            SystemReason(error) + ").");
  }
  FailWith("create the PDF file", error);
}

void OutputFile::FailWith(const std::string& action, int error) {
  Fail(kPdfErrorFile, "Couldn't " + action + " '" + path_ + "': " + SystemReason(error) + ".");
}

}  // namespace varnholt::pdf
