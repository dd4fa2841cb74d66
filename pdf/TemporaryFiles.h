#pragma once

// The temporary files that have a name right now, known process-wide so that
// SIGINT, SIGTERM, SIGHUP and SIGQUIT remove them before the process ends.
// The handler only reads fixed storage and calls unlink: nothing in it
// allocates or locks.

#include <csignal>

namespace varnholt::pdf {

// Holds the cleanup signals back while alive, so that a name is created,
// recorded, committed or removed as one step. Per thread, as the mask is.
class CleanupSignalsHeld {
 public:
  CleanupSignalsHeld() noexcept;
  ~CleanupSignalsHeld();
  CleanupSignalsHeld(const CleanupSignalsHeld&) = delete;
  CleanupSignalsHeld& operator=(const CleanupSignalsHeld&) = delete;

 private:
  sigset_t previous_{};
};

// Records `path` and the descriptor it is open on, if any (with the signals
// held, see above); the answer is a slot for
// Forget, or -1 when the path is too long or every slot is in use, and the
// file is then unprotected. Installs the handler on first use, for each
// signal whose action is still the default.
int RememberTemporaryFile(const char* path, int fd) noexcept;
void ForgetTemporaryFile(int slot) noexcept;

}  // namespace varnholt::pdf
