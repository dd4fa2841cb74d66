#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <chrono>
#include <cstdint>

#include "WriteFramePages.h"

class QWidget;

// What the user sees while the page writer runs: a busy cursor, and once the
// run has lasted `delay`, a progress dialog with the page count and Cancel.
// The busy state ends before any message box the writer shows.
class GenerateProgress : public MessageBoxService {
 public:
  GenerateProgress(QWidget* owner, MessageBoxService& messages, std::chrono::milliseconds delay);
  ~GenerateProgress() override;
  GenerateProgress(const GenerateProgress&) = delete;
  GenerateProgress& operator=(const GenerateProgress&) = delete;

  // The writer's page callback: false once the user has pressed Cancel.
  bool PageWritten(std::int32_t pagesWritten, std::int32_t pageCount);
  PageProgress Callback();

  // Ends the busy state, then passes the message on.
  void ShowMessage(const std::string& text, MessageIcon icon) override;

 private:
  void ShowDialog(std::int32_t pageCount);
  void EndBusy();

  QWidget* owner_;
  MessageBoxService& messages_;
  std::chrono::milliseconds delay_;
  QElapsedTimer sinceStart_;
  QElapsedTimer sinceUpdate_;
  QPointer<QProgressDialog> dialog_;
  bool busy_ = true;
};
