/*
 * Keeps the window responsive while the page writer blocks the event loop. PageWritten, which the
 * writer calls through Callback, processes events at intervals; the application-wide filter passes
 * them to Intercept, which records a cancel or close request, and PageWritten then returns false.
 * EndBusy takes down the filter, dialog and cursor.
 */
#include "GenerateProgress.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>

#include "MessageBoxes.h"

namespace {

// Often enough for a responsive Cancel, rarely enough not to slow the writer.
constexpr qint64 kUpdateIntervalMs = 50;

}  // namespace

GenerateProgress::GenerateProgress(QWidget* owner, MessageBoxService& messages, std::chrono::milliseconds delay)
    : owner_(owner), messages_(messages), delay_(delay) {
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  qApp->installEventFilter(&watch_);
  sinceStart_.start();
  sinceUpdate_.start();
}

GenerateProgress::~GenerateProgress() { EndBusy(); }

PageProgress GenerateProgress::Callback() {
  // The callback holds a bare pointer to this object and must not be called after its destruction.
  return [this](std::int32_t pagesWritten, std::int32_t pageCount) { return PageWritten(pagesWritten, pageCount); };
}

bool GenerateProgress::PageWritten(std::int32_t pagesWritten, std::int32_t pageCount) {
  if (cancelRequested_) return false;
  // With a page every 30 ms, the call at 30 returns here, the one at 60 updates and restarts the
  // timer, and the one at 90 returns again.
  if (sinceUpdate_.elapsed() < kUpdateIntervalMs) return true;
  sinceUpdate_.restart();
  if (dialog_.isNull() && sinceStart_.elapsed() >= delay_.count()) ShowDialog(pageCount);
  if (dialog_.isNull()) {
    // Keep painting; Intercept takes the input until the progress dialog can own it.
    QApplication::processEvents();
    return !cancelRequested_;
  }
  dialog_->setLabelText(QStringLiteral("Writing page %1 of %2").arg(pagesWritten).arg(pageCount));
  dialog_->setValue(pagesWritten);
  QApplication::processEvents();
  // processEvents may have cancelled the run or destroyed the dialog, hence the null test before
  // wasCanceled().
  return !cancelRequested_ && !dialog_.isNull() && !dialog_->wasCanceled();
}

bool GenerateProgress::Intercept(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Close:
      // Only the owner's window is held open; other windows, the progress dialog included, get
      // their close events as usual.
      if (owner_ == nullptr || watched != owner_->window()) return false;
      cancelRequested_ = true;
      closeRequested_ = true;
      event->ignore();
      return true;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancelRequested_ = true;
        return true;
      }
      [[fallthrough]];
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
      // No other input before the progress dialog shows: the window is busy.
      return dialog_.isNull();
    default:
      return false;
  }
}

void GenerateProgress::ShowDialog(std::int32_t pageCount) {
  dialog_ = new QProgressDialog(owner_);
  dialog_->setWindowTitle(framework::ApplicationTitle());
  dialog_->setWindowModality(Qt::WindowModal);
  // By default QProgressDialog resets and hides itself at its maximum; here it stays until EndBusy
  // deletes it.
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumDuration(0);
  dialog_->setRange(0, pageCount);
  dialog_->setCancelButtonText(QStringLiteral("Cancel"));
  dialog_->show();
}

void GenerateProgress::ShowMessage(const std::string& text, MessageIcon icon) {
  // Must come first: with no progress dialog, Intercept would swallow the clicks and keys meant
  // for the message box.
  EndBusy();
  messages_.ShowMessage(text, icon);
}

// Runs again in the destructor after a message. Only the cursor needs the busy_ guard, because
// override cursors form a stack and a second restore could remove someone else's.
void GenerateProgress::EndBusy() {
  qApp->removeEventFilter(&watch_);
  delete dialog_.data();
  if (busy_) QApplication::restoreOverrideCursor();
  busy_ = false;
}
