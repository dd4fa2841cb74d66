#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <cstdint>
#include <functional>
#include <string>

class FramePagesCore;
class QWidget;

// The window's side of a run on Qt: the busy cursor, the input the run takes
// (Esc and the close box go to the core, other input is swallowed until the
// progress dialog can own it), and the progress dialog itself.
class ProgressFeedback : public QObject {
 public:
  // What Esc or Cancel, and the close box, ask of the core that runs.
  ProgressFeedback(QWidget& owner, std::function<void()> cancel, std::function<bool()> close)
      : owner_(owner), cancel_(std::move(cancel)), close_(std::move(close)) {}
  ProgressFeedback(QWidget& owner, FramePagesCore& core);
  ~ProgressFeedback() override;
  ProgressFeedback(const ProgressFeedback&) = delete;
  ProgressFeedback& operator=(const ProgressFeedback&) = delete;

  void SetBusy(bool busy);
  // A page count of 0 shows a bar that moves without a known end.
  void Show(std::int32_t pageCount);
  void ShowLine(const std::string& line, std::int32_t pagesWritten, std::int32_t pageCount);
  void Hide();
  void ProcessInput();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& owner_;
  std::function<void()> cancel_;
  std::function<bool()> close_;
  QPointer<QProgressDialog> dialog_;
  bool dialogShown_ = false;
  bool busy_ = false;
};
