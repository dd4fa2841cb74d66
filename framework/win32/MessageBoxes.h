#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "MessageBoxService.h"

namespace framework {

// The title every box carries: the program file's name without folder and extension.
std::wstring ApplicationTitle();

// The application's message box (MessageBoxW): modal over its owner window,
// captioned with the application title, the exclamation icon unless
// information is named.
class WindowMessageBoxes : public MessageBoxService {
 public:
  // The owner is asked for when a box is shown: a dialog's window comes and goes.
  explicit WindowMessageBoxes(std::function<HWND()> owner = {}) : owner_(std::move(owner)) {}
  void ShowMessage(const std::string& text, MessageIcon icon) override;

 private:
  std::function<HWND()> owner_;
};

}  // namespace framework
