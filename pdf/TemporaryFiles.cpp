#include "TemporaryFiles.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace varnholt::pdf {
namespace {

constexpr std::array kCleanupSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A few documents open at once is plenty; a program opening more only loses
// the cleanup for the extra ones.
constexpr int kSlots = 16;

enum SlotState : int { kFree, kClaimed, kNamed };

struct Slot {
  std::atomic<int> state{kFree};
  int fd = -1;
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the states");

std::array<Slot, kSlots> slots;

extern "C" void RemoveTemporaryFilesAndEnd(int signal) {
  const int savedErrno = errno;
  for (Slot& slot : slots) {
    if (slot.state.load(std::memory_order_acquire) != kNamed) continue;
    // Closed first: a FUSE file system keeps a removed file that is still open
    // as a hidden one. The process ends, so closing a number since reused harms nothing.
    if (slot.fd >= 0) close(slot.fd);
    unlink(slot.path);
  }
  errno = savedErrno;
  // The action is back to the default (SA_RESETHAND); the signal, blocked while
  // the handler runs, ends the process the usual way as soon as it returns.
  raise(signal);
}

void InstallHandler() {
  for (const int signal : kCleanupSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;  // ignored (nohup) or the program's own: left as it is
    }
    struct sigaction cleanup {};
    cleanup.sa_handler = RemoveTemporaryFilesAndEnd;
    sigemptyset(&cleanup.sa_mask);
    for (const int other : kCleanupSignals) sigaddset(&cleanup.sa_mask, other);
    cleanup.sa_flags = static_cast<int>(SA_RESETHAND);
    sigaction(signal, &cleanup, nullptr);
  }
}

}  // namespace

CleanupSignalsHeld::CleanupSignalsHeld() noexcept {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kCleanupSignals) sigaddset(&held, signal);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

CleanupSignalsHeld::~CleanupSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

int RememberTemporaryFile(const char* path, int fd) noexcept {
  static std::once_flag installed;
  try {
    std::call_once(installed, InstallHandler);
  } catch (...) {
    return -1;
  }
  const std::size_t length = std::strlen(path);
  if (length >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    Slot& slot = slots[static_cast<std::size_t>(i)];
    if (!slot.state.compare_exchange_strong(expected, kClaimed, std::memory_order_acq_rel)) continue;
    std::memcpy(slot.path, path, length + 1);
    slot.fd = fd;
    slot.state.store(kNamed, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetTemporaryFile(int slot) noexcept {
  if (slot < 0 || slot >= kSlots) return;
  slots[static_cast<std::size_t>(slot)].state.store(kFree, std::memory_order_release);
}

}  // namespace varnholt::pdf
