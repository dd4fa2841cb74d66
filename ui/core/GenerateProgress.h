#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "MessageBoxService.h"
#include "WriteFramePages.h"

class FramePagesView;

// "Writing page 3 of 20", the progress dialog's line.
std::string ProgressLine(std::int32_t pagesWritten, std::int32_t pageCount);

// What the user sees while the page writer runs: the window busy from the
// first moment, and once the run has lasted `delay`, the progress dialog with
// its line. The view is asked for no more than one update per 50 ms of the
// clock, so that the writer is not slowed. The busy state ends before any
// message box the writer shows, and when the run ends, however it ends.
class GenerateProgress : public MessageBoxService {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  GenerateProgress(FramePagesView& view, std::chrono::milliseconds delay, Clock clock);
  ~GenerateProgress() override;
  GenerateProgress(const GenerateProgress&) = delete;
  GenerateProgress& operator=(const GenerateProgress&) = delete;

  // The writer's page callback: false once the user has cancelled.
  bool PageWritten(std::int32_t pagesWritten, std::int32_t pageCount);
  PageProgress Callback();

  // Esc or Cancel: the writer stops at its next page.
  void Cancel() { cancelled_ = true; }
  // The close box: the run stops, and the window closes once it is over.
  void RequestClose() { cancelled_ = closeRequested_ = true; }
  bool CloseRequested() const { return closeRequested_; }

  // Ends the busy state, then passes the message on.
  void ShowMessage(const std::string& text, MessageIcon icon) override;

 private:
  void EndBusy() noexcept;

  FramePagesView& view_;
  std::chrono::milliseconds delay_;
  Clock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastUpdate_;
  bool busy_ = false;
  bool progressShown_ = false;
  bool cancelled_ = false;
  bool closeRequested_ = false;
};
