#pragma once

#include <functional>
#include <string>

namespace framework {

class Dialog;

// The help page that ships beside the program (see HelpPage.h).
std::wstring DefaultHelpPage();

// The anchor of a help context in the help page, e.g. "context-131174".
std::wstring HelpAnchor(int helpContext);

// Opens a file: URL; false when the system could not. ShellExecuteW unless a
// test puts its own in place.
using HelpOpener = std::function<bool(const std::wstring& url)>;
void SetHelpOpener(HelpOpener opener);

// WM_HELP (F1) in `dialog`: opens the help page at the dialog's context, or
// shows "Failed to launch help." when the page is missing or cannot be opened.
void ShowHelp(Dialog& dialog);

}  // namespace framework
