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
// The busy state ends before any message box the writer shows. Esc and the
// window's close box cancel the run from its first moment on, before the
// progress dialog shows too; a close request is kept for after the run.
class GenerateProgress : public MessageBoxService {
 public:
  GenerateProgress(QWidget* owner, MessageBoxService& messages, std::chrono::milliseconds delay);
  ~GenerateProgress() override;
  GenerateProgress(const GenerateProgress&) = delete;
  GenerateProgress& operator=(const GenerateProgress&) = delete;

  // The writer's page callback: false once the user has pressed Cancel.
  bool PageWritten(std::int32_t pagesWritten, std::int32_t pageCount);
  PageProgress Callback();

  // The user asked to close the window during the run: close it once the run is over.
  bool CloseRequested() const { return closeRequested_; }

  // Ends the busy state, then passes the message on.
  void ShowMessage(const std::string& text, MessageIcon icon) override;

 private:
  void ShowDialog(std::int32_t pageCount);
  void EndBusy();
  bool Intercept(QObject* watched, QEvent* event);

  // Sees the application's events while the run lasts.
  class Watch : public QObject {
   public:
    explicit Watch(GenerateProgress& progress) : progress_(progress) {}

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return progress_.Intercept(watched, event); }

   private:
    GenerateProgress& progress_;
  };

  QWidget* owner_;
  MessageBoxService& messages_;
  std::chrono::milliseconds delay_;
  QElapsedTimer sinceStart_;
  QElapsedTimer sinceUpdate_;
  QPointer<QProgressDialog> dialog_;
  bool busy_ = true;
  bool cancelRequested_ = false;
  bool closeRequested_ = false;
  Watch watch_{*this};
};
