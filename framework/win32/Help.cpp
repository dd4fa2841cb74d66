#include "Help.h"

#include <windows.h>
#include <shellapi.h>

#include "Dialog.h"

namespace framework {

namespace {

constexpr const char* kFailedMessage = "Failed to launch help.";

bool OpenWithShell(const std::wstring& url) {
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

HelpOpener& Opener() {
  static HelpOpener opener = OpenWithShell;
  return opener;
}

// file:///C:/folder/Varnholt.html, with the characters a URL cannot carry escaped.
std::wstring FileUrl(const std::wstring& path) {
  std::wstring url = L"file:///";
  for (const wchar_t c : path) {
    if (c == L'\\') {
      url += L'/';
    } else if (c == L' ' || c == L'#' || c == L'%' || c == L'?') {
      wchar_t escaped[4];
      wsprintfW(escaped, L"%%%02X", static_cast<unsigned>(c));
      url += escaped;
    } else {
      url += c;
    }
  }
  return url;
}

}  // namespace

std::wstring DefaultHelpPage() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  const auto dot = path.rfind(L'.');
  const auto slash = path.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.resize(dot);
  return path + L".html";
}

std::wstring HelpAnchor(int helpContext) { return L"context-" + std::to_wstring(helpContext); }

void SetHelpOpener(HelpOpener opener) { Opener() = opener ? std::move(opener) : HelpOpener(OpenWithShell); }

void ShowHelp(Dialog& dialog) {
  const std::wstring page = DefaultHelpPage();
  const DWORD attributes = GetFileAttributesW(page.c_str());
  const bool present = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  if (!present || !Opener()(FileUrl(page) + L"#" + HelpAnchor(dialog.HelpContext()))) {
    dialog.Messages().ShowMessage(kFailedMessage, MessageIcon::Warning);
  }
}

}  // namespace framework
