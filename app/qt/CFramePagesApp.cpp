/*
 * Names the process for Qt, installs the F1 help filter and holds the program in one modal dialog
 * run.
 */
#include "CFramePagesApp.h"

#include <QApplication>

#include "CFramePagesDialog.h"
#include "Help.h"
#include "MessageBoxes.h"
#include "Pictures.h"
#include "ResourceIds.h"
#include "StringTable.h"

namespace {

// Stands where the settings key would be; nothing is stored under it.
constexpr const char* kOrganizationName = "Local AppWizard-Generated Applications";

}  // namespace

CFramePagesApp::CFramePagesApp() = default;

// Defined here, where Help.h completes HelpRouter; the unique_ptr in the header could not delete
// the forward-declared type.
CFramePagesApp::~CFramePagesApp() = default;

bool CFramePagesApp::InitInstance() {
  QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganizationName));
  QCoreApplication::setApplicationName(framework::ApplicationTitle());
  QCoreApplication::setApplicationVersion(QString::fromLatin1(ProgramVersion().fileVersion));
  QApplication::setWindowIcon(LoadIconResource(IDI_APP_ICON));

  help_ = std::make_unique<framework::HelpRouter>();
  qApp->installEventFilter(help_.get());

  {
    CFramePagesDialog dialog;
    mainWindow_ = &dialog;
    dialog.DoModal();  // its result is not used
    // Cleared before the dialog leaves scope, so MainWindow() cannot hand out a dangling pointer.
    mainWindow_ = nullptr;
  }

  // Uninstalled while help_ still owns the filter.
  qApp->removeEventFilter(help_.get());
  return false;
}
