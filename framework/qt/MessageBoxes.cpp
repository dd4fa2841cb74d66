#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace framework {

QString ApplicationTitle() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

void WindowMessageBoxes::ShowMessage(const std::string& text, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::Warning,
                  ApplicationTitle(), QString::fromStdString(text), QMessageBox::Ok, owner_);
  box.setTextFormat(Qt::PlainText);  // a path or page text is never markup
  // Blocks in its own event loop until the user closes the box.
  box.exec();
}

}  // namespace framework
