#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "WriteFramePages.h"

class ProgressDialog;
namespace framework {
class Dialog;
}

// What the user sees while the page writer runs: a busy cursor, and once the run has lasted `delay`, a progress
// dialog owned by the window, with the page count, a bar and Cancel, the window disabled under it. The busy state ends before any
// message box the writer shows.
class GenerateProgress : public MessageBoxService {
 public:
  GenerateProgress(framework::Dialog& owner, MessageBoxService& messages, std::chrono::milliseconds delay);
  ~GenerateProgress() override;
  GenerateProgress(const GenerateProgress&) = delete;
  GenerateProgress& operator=(const GenerateProgress&) = delete;

  // The writer's page callback: false once the user has pressed Cancel.
  bool PageWritten(std::int32_t pagesWritten, std::int32_t pageCount);
  PageProgress Callback();

  // Ends the busy state, then passes the message on.
  void ShowMessage(const std::string& text, MessageIcon icon) override;

 private:
  void PumpMessages();
  void EndBusy();

  framework::Dialog& ownerDialog_;
  HWND owner_;
  MessageBoxService& messages_;
  std::chrono::milliseconds delay_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastUpdate_;
  std::unique_ptr<ProgressDialog> dialog_;
  HCURSOR previousCursor_ = nullptr;
  bool busy_ = true;
  bool ownerDisabled_ = false;
};
