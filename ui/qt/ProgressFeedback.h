#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <cstdint>
#include <string>

class FramePagesCore;
class QWidget;

// The window's side of a run on Qt: the busy cursor, the input the run takes
// (Esc and the close box go to the core, other input is swallowed until the
// progress dialog can own it), and the progress dialog itself.
class ProgressFeedback : public QObject {
 public:
  ProgressFeedback(QWidget& owner, FramePagesCore& core) : owner_(owner), core_(core) {}
  ~ProgressFeedback() override;
  ProgressFeedback(const ProgressFeedback&) = delete;
  ProgressFeedback& operator=(const ProgressFeedback&) = delete;

  void SetBusy(bool busy);
  void Show(std::int32_t pageCount);
  void ShowLine(const std::string& line, std::int32_t pagesWritten, std::int32_t pageCount);
  void Hide();
  void ProcessInput();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& owner_;
  FramePagesCore& core_;
  QPointer<QProgressDialog> dialog_;
  bool dialogShown_ = false;
  bool busy_ = false;
};
