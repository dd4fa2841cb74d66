#include "Dialog.h"

#include <algorithm>

#include "DataExchange.h"
#include "DialogTemplateMemory.h"
#include "FitToText.h"
#include "Help.h"
#include "ThemedPushButton.h"

namespace framework {

Dialog::Dialog(const DialogTemplate& dialogTemplate, Dialog* parent)
    : template_(dialogTemplate), parent_(parent), messages_([this] { return window_; }) {}

Dialog::~Dialog() {
  // The derived part is already gone, so messages sent during this call reach this class's own
  // handlers, not a subclass's overrides.
  if (window_ != nullptr) DestroyWindow(window_);
}

INT_PTR Dialog::DoModal() {
  const std::vector<std::uint16_t> memory = BuildDialogTemplate(template_);
  HWND owner = parent_ != nullptr ? parent_->Handle() : nullptr;
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(memory.data()), owner,
                              &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
  window_ = nullptr;
  return result;
}

bool Dialog::CreateModeless() {
  const std::vector<std::uint16_t> memory = BuildDialogTemplate(template_);
  HWND owner = parent_ != nullptr ? parent_->Handle() : nullptr;
  CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(memory.data()), owner,
                             &Dialog::DialogProc, reinterpret_cast<LPARAM>(this));
  // DialogProc has already set window_ during the creation call, so the returned handle is not
  // needed. A template without WS_VISIBLE would leave the window hidden without this.
  if (window_ != nullptr) ShowWindow(window_, SW_SHOW);
  return window_ != nullptr;
}

void Dialog::Destroy() {
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<Dialog*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    // Must be set before the message goes on to Handle, because OnInitDialog works on window_.
    dialog->window_ = window;
  }
  auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, while no object is stored; FALSE
  // leaves them to the system.
  return dialog != nullptr ? dialog->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR Dialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      const int notification = HIWORD(wParam);
      if (id == IDOK && notification == BN_CLICKED) {
        OnOK();
        return TRUE;
      }
      if (id == IDCANCEL && notification == BN_CLICKED) {
        OnCancel();
        return TRUE;
      }
      return OnCommand(id, notification) ? TRUE : FALSE;
    }
    case WM_HELP: ShowHelp(*this); return TRUE;
    case WM_NCDESTROY: window_ = nullptr; return FALSE;
    default:
      if (OnMessage(message, wParam, lParam, result)) {
        SetWindowLongPtrW(window_, DWLP_MSGRESULT, result);
        return TRUE;
      }
      return FALSE;
  }
}

bool Dialog::UpdateData(bool saveAndValidate) {
  DataExchange exchange(*this, saveAndValidate);
  DoDataExchange(exchange);
  return !exchange.Failed();
}

void Dialog::AttachControl(int id, ThemedPushButton& button) { button.Attach(Control(id)); }

bool Dialog::OnInitDialog() {
  FitControlsToText(window_, template_);
  UpdateData(false);
  // Reads the window's current size, so whatever changes that size has to run earlier.
  Centre();
  return true;
}

void Dialog::DoDataExchange(DataExchange& /*exchange*/) {}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

bool Dialog::OnCommand(int /*id*/, int /*notification*/) { return false; }

bool Dialog::OnMessage(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, INT_PTR& /*result*/) { return false; }

void Dialog::EndDialog(INT_PTR result) { ::EndDialog(window_, result); }

// Centres on the midpoint of the area, then clamps. With an owner from x 0 to 400 and a dialog 600
// wide, left is (0 + 400 - 600) / 2 = -100, which a work area starting at 0 raises to 0.
void Dialog::Centre() {
  // Over the owner when it is there and not minimised, else in the work area
  // of the monitor; kept inside that work area.
  HWND owner = GetWindow(window_, GW_OWNER);
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the size is filled in first.
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT work = monitor.rcWork;
  RECT area = work;
  if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
  RECT frame{};
  GetWindowRect(window_, &frame);
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  LONG left = (area.left + area.right - width) / 2;
  LONG top = (area.top + area.bottom - height) / 2;
  // The lower bound is applied last, so a dialog larger than the work area keeps its left and top
  // edges, and with them its caption, on screen.
  left = std::max(work.left, std::min(left, work.right - width));
  top = std::max(work.top, std::min(top, work.bottom - height));
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace framework
