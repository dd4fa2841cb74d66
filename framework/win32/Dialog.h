#pragma once

#include <windows.h>

#include <string>

#include "DataExchange.h"
#include "DialogTemplate.h"
#include "MessageBoxes.h"

namespace framework {

class ThemedPushButton;
class Dialog;

// What owns a dialog, and an icon as the windows use it, on this backend.
using ParentWindow = Dialog*;
using Icon = HICON;

// A real dialog made from a template of resources/ (see DialogTemplateMemory.h):
// the system's dialog manager does tab order, default button, Enter (OK) and
// Esc (Cancel); this class adds the data exchange, centring, WM_HELP and a
// message box owned by the window.
class Dialog {
 public:
  explicit Dialog(const DialogTemplate& dialogTemplate, Dialog* parent = nullptr);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally: IDOK, IDCANCEL, or -1 when it cannot be made.
  INT_PTR DoModal();
  // Makes the dialog without a modal run of its own (the caller's loop serves
  // it); Destroy or the destructor ends it. False when it cannot be made.
  bool CreateModeless();
  void Destroy();

  HWND Handle() const { return window_; }
  HWND Control(int id) const { return window_ != nullptr ? GetDlgItem(window_, id) : nullptr; }
  const DialogTemplate& Template() const { return template_; }
  int HelpContext() const { return HelpContextOf(template_); }
  MessageBoxService& Messages() { return messages_; }

  // Runs the data exchange: toward the controls, or from them with validation.
  // False when a field did not parse (the user has been told).
  bool UpdateData(bool saveAndValidate);

  // Binds `button` to control `id`: it takes over the control's window.
  void AttachControl(int id, ThemedPushButton& button);

 protected:
  // Runs the first exchange toward the controls and centres the window;
  // true asks the system for the default focus.
  virtual bool OnInitDialog();
  virtual void DoDataExchange(DataExchange& exchange);
  virtual void OnOK();
  virtual void OnCancel();
  // WM_COMMAND from a control other than OK and Cancel; true when handled.
  virtual bool OnCommand(int id, int notification);
  // Any other message; true when handled, with the answer in `result`.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);
  void EndDialog(INT_PTR result);

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void Centre();

  const DialogTemplate& template_;
  Dialog* parent_;
  HWND window_ = nullptr;
  WindowMessageBoxes messages_;
};

}  // namespace framework
