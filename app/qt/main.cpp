#include <QApplication>

#include "CFramePagesApp.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Wayland finds the window's icon and menu entry by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral(VARNHOLT_DESKTOP_FILE_NAME));
  CFramePagesApp app;
  app.InitInstance();
  return 0;
}
