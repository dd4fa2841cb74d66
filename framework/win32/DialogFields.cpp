// The Win32 dialog's answers to the data exchange (DataExchange.h).
#include "Dialog.h"
#include "ThemedPushButton.h"
#include "WideText.h"

namespace framework::fields {

// False as well while the dialog has no window, because Control then gives null.
bool HasEditField(const Dialog& dialog, int id) { return dialog.Control(id) != nullptr; }

bool HasCheckBox(const Dialog& dialog, int id) { return dialog.Control(id) != nullptr; }

std::string FieldText(const Dialog& dialog, int id, std::size_t maxCharacters) {
  HWND field = dialog.Control(id);
  const int length = GetWindowTextLengthW(field);
  if (length <= 0) return {};
  // One extra place for the terminator, which GetWindowTextW counts as part of the buffer. The
  // reported length may be larger than the real one, so the text is cut to what was copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(field, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  // Cut before the conversion, so the limit counts UTF-16 units: two "é" within a limit of 2 still
  // become four bytes.
  if (text.size() > maxCharacters) text.resize(maxCharacters);
  return varnholt::win32::Utf8FromWide(text);
}

void SetFieldText(Dialog& dialog, int id, const std::string& utf8) {
  // When the conversion gives no value the field is emptied.
  SetWindowTextW(dialog.Control(id), varnholt::win32::WideFromUtf8(utf8).value_or(L"").c_str());
}

std::int32_t CheckState(const Dialog& dialog, int id) {
  // The system's states are already 0 for clear, 1 for checked and 2 for indeterminate, so they
  // pass through unchanged.
  return static_cast<std::int32_t>(SendMessageW(dialog.Control(id), BM_GETCHECK, 0, 0));
}

void SetCheckState(Dialog& dialog, int id, std::int32_t state) {
  SendMessageW(dialog.Control(id), BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

void FocusAndSelect(Dialog& dialog, int id) {
  // As the dialog manager moves the focus: an edit field gets its text selected.
  HWND field = dialog.Control(id);
  // TRUE says that the first parameter is a window handle. Going through the dialog keeps its
  // default button in step, which SetFocus alone would not do.
  SendMessageW(dialog.Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
  SendMessageW(field, EM_SETSEL, 0, -1);
}

void BindControl(Dialog& dialog, int id, ThemedPushButton& object) {
  // The exchange can run repeatedly; an object that already has a window keeps it.
  if (object.Handle() == nullptr) dialog.AttachControl(id, object);
}

}  // namespace framework::fields
