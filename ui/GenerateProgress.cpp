#include "GenerateProgress.h"

#include <QApplication>
#include <QCursor>

#include "MessageBoxes.h"

namespace {

// Often enough for a responsive Cancel, rarely enough not to slow the writer.
constexpr qint64 kUpdateIntervalMs = 50;

}  // namespace

GenerateProgress::GenerateProgress(QWidget* owner, MessageBoxService& messages, std::chrono::milliseconds delay)
    : owner_(owner), messages_(messages), delay_(delay) {
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  sinceStart_.start();
  sinceUpdate_.start();
}

GenerateProgress::~GenerateProgress() { EndBusy(); }

PageProgress GenerateProgress::Callback() {
  return [this](std::int32_t pagesWritten, std::int32_t pageCount) { return PageWritten(pagesWritten, pageCount); };
}

bool GenerateProgress::PageWritten(std::int32_t pagesWritten, std::int32_t pageCount) {
  if (sinceUpdate_.elapsed() < kUpdateIntervalMs) return true;
  sinceUpdate_.restart();
  if (dialog_.isNull() && sinceStart_.elapsed() >= delay_.count()) ShowDialog(pageCount);
  if (dialog_.isNull()) {
    // Keep painting, but take no input until the progress dialog can own it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
  }
  dialog_->setLabelText(QStringLiteral("Writing page %1 of %2").arg(pagesWritten).arg(pageCount));
  dialog_->setValue(pagesWritten);
  QApplication::processEvents();
  return !dialog_->wasCanceled();
}

void GenerateProgress::ShowDialog(std::int32_t pageCount) {
  dialog_ = new QProgressDialog(owner_);
  dialog_->setWindowTitle(framework::ApplicationTitle());
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setAutoReset(false);
  dialog_->setAutoClose(false);
  dialog_->setMinimumDuration(0);
  dialog_->setRange(0, pageCount);
  dialog_->setCancelButtonText(QStringLiteral("Cancel"));
  dialog_->show();
}

void GenerateProgress::ShowMessage(const std::string& text, MessageIcon icon) {
  EndBusy();
  messages_.ShowMessage(text, icon);
}

void GenerateProgress::EndBusy() {
  delete dialog_.data();
  if (busy_) QApplication::restoreOverrideCursor();
  busy_ = false;
}
