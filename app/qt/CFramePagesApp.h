#pragma once

#include <memory>

namespace framework {
class HelpRouter;
}
class CFramePagesDialog;

// The application: names itself, routes F1 to the help page, runs the main
// window modally and lets the program end when it closes. Construct after QApplication.
class CFramePagesApp {
 public:
  CFramePagesApp();
  ~CFramePagesApp();
  CFramePagesApp(const CFramePagesApp&) = delete;
  CFramePagesApp& operator=(const CFramePagesApp&) = delete;

  // The start-up routine. Returns false: the program does not continue after the window.
  bool InitInstance();

  // The window of the running modal run, or null.
  CFramePagesDialog* MainWindow() const { return mainWindow_; }

 private:
  std::unique_ptr<framework::HelpRouter> help_;
  CFramePagesDialog* mainWindow_ = nullptr;
};
