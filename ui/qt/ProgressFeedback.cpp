/*
 * Holds back the window's input while a run lasts and turns Esc, Cancel and the close box into
 * requests to the core. SetBusy puts an event filter on the whole application, Show opens the
 * progress dialog, and ProcessInput lets Qt deliver events and then checks whether that dialog was
 * cancelled. The filter reads dialog_ to decide whether other input passes, so after Hide input is
 * swallowed again until SetBusy(false).
 */
#include "ProgressFeedback.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QWidget>

#include "FramePagesCore.h"
#include "MessageBoxes.h"

ProgressFeedback::~ProgressFeedback() {
  Hide();
  SetBusy(false);
}

void ProgressFeedback::SetBusy(bool busy) {
  // Qt stacks override cursors: a second push would outlive the single restore and leave the wait
  // cursor on.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
  }
}

void ProgressFeedback::Show(std::int32_t pageCount) {
  dialog_ = new QProgressDialog(&owner_);
  dialog_->setWindowTitle(framework::ApplicationTitle());
  dialog_->setWindowModality(Qt::WindowModal);
  // At its maximum the dialog would otherwise reset and hide itself; it has to stay until Hide.
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumDuration(0);
  dialog_->setRange(0, pageCount);
  dialog_->setCancelButtonText(QStringLiteral("Cancel"));
  dialog_->show();
  dialogShown_ = true;
}

void ProgressFeedback::ShowLine(const std::string& line, std::int32_t pagesWritten, std::int32_t /*pageCount*/) {
  if (dialog_.isNull()) return;
  dialog_->setLabelText(QString::fromStdString(line));
  dialog_->setValue(pagesWritten);
}

void ProgressFeedback::Hide() {
  delete dialog_.data();
  dialogShown_ = false;
}

void ProgressFeedback::ProcessInput() {
  QApplication::processEvents();
  // Cancel, Esc in the dialog, its close box, or the dialog gone under the run.
  if (dialogShown_ && (dialog_.isNull() || dialog_->wasCanceled())) core_.RequestCancel();
}

bool ProgressFeedback::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Close:
      // Other windows, the progress dialog among them, close as usual.
      if (watched != owner_.window()) return false;
      core_.RequestClose();
      event->ignore();
      return true;
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        core_.RequestCancel();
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
    default: return false;
  }
}
