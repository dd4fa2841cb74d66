// The window menu's commands, the same on every backend: the system menu on
// Windows, the context menu elsewhere.
// Each backend has its own About box; the include path, not this folder, picks it.
#include <CAboutDialog.h>

#include "CFramePagesDialog.h"
#include "CPrintMarksDialog.h"
#include "DialogTemplate.h"
#include "PaperSizeMenu.h"
#include "ResourceIds.h"

namespace {

// The system keeps the low four bits of a system-menu command for itself.
constexpr int kCommandMask = 0xFFF0;

}  // namespace

bool CFramePagesDialog::OnSysCommand(int command) {
  if ((command & kCommandMask) == IDM_ABOUT) {
    CAboutDialog about(this);
    about.DoModal();
    return true;
  }
  if ((command & kCommandMask) == IDM_PRINT_MARKS) {
    CPrintMarksDialog marks(printSettings, this);
    if (marks.DoModal() == framework::kOkButtonId) printSettings = marks.Settings();
    return true;
  }
  if (const std::optional<PaperSize> size = PaperSizeOfCommand(command & kCommandMask)) {
    ShowPaperSize(*size);
    return true;
  }
  return false;
}
