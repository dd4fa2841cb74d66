/*
 * Shows UTF-8 text in a system message box titled after the running program's file, asking for the
 * owner window at each call.
 */
#include "MessageBoxes.h"

#include "WideText.h"

namespace framework {

std::wstring ApplicationTitle() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  const auto slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind(L'.');
  // Only the last extension goes: Tool.v2.exe gives Tool.v2. A name whose only dot comes first is
  // kept whole.
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

void WindowMessageBoxes::ShowMessage(const std::string& text, MessageIcon icon) {
  const std::wstring wide = varnholt::win32::WideFromUtf8(text).value_or(L"?");
  HWND owner = owner_ ? owner_() : nullptr;
  MessageBoxW(owner, wide.c_str(), ApplicationTitle().c_str(),
              static_cast<UINT>(MB_OK | (icon == MessageIcon::Information ? MB_ICONINFORMATION : MB_ICONEXCLAMATION)));
}

}  // namespace framework
