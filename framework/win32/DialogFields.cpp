// The Win32 dialog's answers to the data exchange (DataExchange.h).
#include "Dialog.h"
#include "ThemedPushButton.h"
#include "WideText.h"

namespace framework {

bool Dialog::HasEditField(int id) const { return Control(id) != nullptr; }

bool Dialog::HasCheckBox(int id) const { return Control(id) != nullptr; }

std::string Dialog::FieldText(int id, std::size_t maxCharacters) const {
  HWND field = Control(id);
  const int length = GetWindowTextLengthW(field);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(field, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  if (text.size() > maxCharacters) text.resize(maxCharacters);
  return varnholt::win32::Utf8FromWide(text);
}

void Dialog::SetFieldText(int id, const std::string& utf8) {
  SetWindowTextW(Control(id), varnholt::win32::WideFromUtf8(utf8).value_or(L"").c_str());
}

std::int32_t Dialog::CheckState(int id) const {
  return static_cast<std::int32_t>(SendMessageW(Control(id), BM_GETCHECK, 0, 0));
}

void Dialog::SetCheckState(int id, std::int32_t state) {
  SendMessageW(Control(id), BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void Dialog::FocusAndSelect(int id) {
  // As the dialog manager moves the focus: an edit field gets its text selected.
  HWND field = Control(id);
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

void Dialog::BindControl(int id, ThemedPushButton& object) {
  if (object.Handle() == nullptr) AttachControl(id, object);
}

}  // namespace framework
