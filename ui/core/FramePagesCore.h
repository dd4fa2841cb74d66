#pragma once

#include <chrono>
#include <iosfwd>

#include "FramePagesView.h"
#include "GenerateProgress.h"
#include "PageSetup.h"
#include "WindowValues.h"

// The main window without its toolkit: Generate (the fields read and checked,
// the print settings checked, the page writer run under its progress, the
// outcome reported), the window menu's commands, and a close asked for during a
// run. A backend's window is a view over it (FramePagesView.h).
class FramePagesCore {
 public:
  // Library errors go to `standardOutput` as well, as the page writer reports them.
  explicit FramePagesCore(FramePagesView& view, std::ostream& standardOutput);

  WindowValues& Values() { return values_; }
  const WindowValues& Values() const { return values_; }
  PageSetup Setup() const { return values_.Setup(); }

  // How long a run lasts before its progress dialog shows.
  void SetProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }
  // The time the progress policy goes by; the steady clock unless a test sets its own.
  void SetClock(GenerateProgress::Clock clock) { clock_ = std::move(clock); }

  // The Generate button. A click during a run starts no second run.
  void Generate();
  bool Generating() const { return run_ != nullptr; }

  // A command of the window menu: IDM_ABOUT opens the About box,
  // IDM_PRINT_MARKS the print marks dialog, IDM_MEASURE the Measure dialog
  // with the frames as typed as its nominal values, a paper size's command fills the
  // frames' fields with that size. False for any other command. The system's
  // low four bits of a command are not looked at.
  bool Command(int command);

  // Esc or Cancel during a run.
  void RequestCancel();
  // The close box: true when the window may close now; during a run, false,
  // the run is cancelled and the window closes once it is over.
  bool RequestClose();

 private:
  FramePagesView& view_;
  std::ostream& standardOutput_;
  WindowValues values_;
  std::chrono::milliseconds progressDelay_{1000};
  GenerateProgress::Clock clock_ = [] { return std::chrono::steady_clock::now(); };
  GenerateProgress* run_ = nullptr;
};
