#pragma once

class CFramePagesDialog;

// The application on Windows: sets the process up as the framework would
// (common controls, no system error boxes), runs the main window modally and
// lets the program end when it closes. F1 reaches the dialogs as WM_HELP.
class CFramePagesApp {
 public:
  CFramePagesApp() = default;
  CFramePagesApp(const CFramePagesApp&) = delete;
  CFramePagesApp& operator=(const CFramePagesApp&) = delete;

  // The start-up routine. Returns false: the program does not continue after the window.
  bool InitInstance();

  // The window of the running modal run, or null.
  CFramePagesDialog* MainWindow() const { return mainWindow_; }

 private:
  CFramePagesDialog* mainWindow_ = nullptr;
};
