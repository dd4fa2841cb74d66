/*
 * Opens the help page beside the program at the anchor of the dialog that asked. ShowHelp checks
 * that the page exists as a file, turns its path into a file: URL, appends the anchor and hands
 * the result to the current opener. That opener is shared by the whole process and replaced
 * through SetHelpOpener. A missing page and an opener that returns false both end in the same
 * warning box.
 */
#include "Help.h"

#include <windows.h>
#include <shellapi.h>

#include <filesystem>

#include "Dialog.h"
#include "HelpPage.h"

namespace framework {

namespace {

constexpr const char* kFailedMessage = "Failed to launch help.";

bool OpenWithShell(const std::wstring& url) {
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecuteW reports success as a value above 32, not as a usable handle.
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
      // Room for '%', two hex digits and the terminating null: a space, 0x20, becomes %20.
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
  std::wstring program(32768, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
  // The zip is one folder: the page ships beside the programs.
  return HelpPageFor(std::filesystem::path(program), HelpFolders::BesideOnly).wstring();
}

std::wstring HelpAnchor(int helpContext) {
  const std::string anchor = HelpAnchorName(helpContext);
  return std::wstring(anchor.begin(), anchor.end());  // ASCII
}

// An empty function puts OpenWithShell back, so Opener() can be called without a check.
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
