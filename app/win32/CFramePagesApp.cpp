#include "CFramePagesApp.h"

#include <windows.h>
#include <commctrl.h>

#include "CFramePagesDialog.h"

bool CFramePagesApp::InitInstance() {
  // An output path on a drive without a medium raises no system box; the page
  // writer reports what the library answers.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  {
    CFramePagesDialog dialog;
    mainWindow_ = &dialog;
    dialog.DoModal();  // its result is not used
    mainWindow_ = nullptr;
  }
  return false;
}
