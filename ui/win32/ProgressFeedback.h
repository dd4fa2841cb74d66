#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class FramePagesCore;
class ProgressDialog;
namespace framework {
class Dialog;
}

// The window's side of a run on Windows: the busy cursor, the input the run
// takes (Esc and the close box go to the core, other input to the window is
// swallowed, not left queued for after the run), and the progress dialog,
// owned by the window, with the page line, a bar and Cancel, the window
// disabled under it.
class ProgressFeedback {
 public:
  // What Esc or Cancel, and the close box, ask of the core that runs.
  ProgressFeedback(framework::Dialog& owner, std::function<void()> cancel, std::function<bool()> close);
  ProgressFeedback(framework::Dialog& owner, FramePagesCore& core);
  ~ProgressFeedback();
  ProgressFeedback(const ProgressFeedback&) = delete;
  ProgressFeedback& operator=(const ProgressFeedback&) = delete;

  void SetBusy(bool busy);
  void Show(std::int32_t pageCount);
  void ShowLine(const std::string& line, std::int32_t pagesWritten, std::int32_t pageCount);
  void Hide();
  void ProcessInput();

 private:
  // True when `message` was input for the busy window: taken here, not dispatched.
  bool TakeInput(const MSG& message);

  framework::Dialog& owner_;
  std::function<void()> cancel_;
  std::function<bool()> close_;
  std::unique_ptr<ProgressDialog> dialog_;
  HCURSOR previousCursor_ = nullptr;
  bool busy_ = false;
  bool ownerDisabled_ = false;
};
