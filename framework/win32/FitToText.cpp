#include "FitToText.h"

#include <algorithm>
#include <string>
#include <vector>

#include "WideText.h"

namespace framework {

namespace {

// As the template's left margin: the space kept free at the dialog's right.
constexpr int kMarginDlu = 7;

// Text as the control shows it: a label's '&' marks the next letter and is not drawn.
std::wstring ShownText(const ControlTemplate& control) {
  const std::wstring text = varnholt::win32::WideFromUtf8(control.text).value_or(L"");
  if (control.kind != ControlKind::Label) return text;
  std::wstring shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

int TextWidth(HWND control, const std::wstring& text) {
  if (text.empty()) return 0;
  HDC context = GetDC(control);
  if (context == nullptr) return 0;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = SelectObject(context, font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent{};
  GetTextExtentPoint32W(context, text.data(), static_cast<int>(text.size()), &extent);
  SelectObject(context, previous);
  ReleaseDC(control, context);
  return extent.cx;
}

// How many pixels wider `control` must be to show its text whole; 0 when it does.
int Shortfall(HWND control, const ControlTemplate& controlTemplate) {
  RECT client{};
  GetClientRect(control, &client);
  switch (controlTemplate.kind) {
    case ControlKind::Label:
    case ControlKind::LabelNoPrefix: return TextWidth(control, ShownText(controlTemplate)) - client.right;
    case ControlKind::AutoCheckBox:
      // The box, then the text after a gap as wide as the frame's edge on each side.
      return GetSystemMetrics(SM_CXMENUCHECK) + 2 * GetSystemMetrics(SM_CXEDGE) +
             TextWidth(control, ShownText(controlTemplate)) - client.right;
    case ControlKind::Edit: {
      if (controlTemplate.widestText.empty()) return 0;
      RECT format{};
      SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
      const std::wstring widest = varnholt::win32::WideFromUtf8(controlTemplate.widestText).value_or(L"");
      // One pixel more: the caret after the last digit.
      return TextWidth(control, widest) + 1 - (format.right - format.left);
    }
    default: return 0;
  }
}

void Widen(HWND dialog, HWND control, int shortfall) {
  RECT margin{0, 0, kMarginDlu, 0};
  MapDialogRect(dialog, &margin);
  RECT client{};
  GetClientRect(dialog, &client);
  RECT frame{};
  GetWindowRect(control, &frame);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&frame), 2);
  const LONG width = frame.right - frame.left + shortfall;
  const LONG overflow = std::max(0L, frame.left + width - (client.right - margin.right));
  const LONG left = std::max(std::min(frame.left, margin.right), frame.left - overflow);
  SetWindowPos(control, nullptr, left, frame.top, width, frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void FitControlsToText(HWND dialog, const DialogTemplate& dialogTemplate) {
  // The dialog manager makes the controls in the template's order, each below the last.
  HWND control = GetWindow(dialog, GW_CHILD);
  for (const ControlTemplate& controlTemplate : dialogTemplate.controls) {
    // A control made another way would break the pairing: leave the rest as they are.
    if (control == nullptr || (controlTemplate.id != kNoId && GetDlgCtrlID(control) != controlTemplate.id)) return;
    const int shortfall = Shortfall(control, controlTemplate);
    if (shortfall > 0) Widen(dialog, control, shortfall);
    control = GetWindow(control, GW_HWNDNEXT);
  }
}

}  // namespace framework
