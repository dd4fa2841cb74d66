#pragma once

#include <QString>
#include <QWidget>

#include "MessageBoxService.h"

namespace framework {

// The title every box carries: the program file's name without folder and extension.
QString ApplicationTitle();

// The application's message box: modal over its owner window, captioned with
// the application title, the exclamation icon unless information is named.
class WindowMessageBoxes : public MessageBoxService {
 public:
  explicit WindowMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}
  void ShowMessage(const std::string& text, MessageIcon icon) override;

 private:
  QWidget* owner_;
};

}  // namespace framework
