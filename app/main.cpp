/*
 * Starts Qt, then runs the application's start-up routine to its end.
 */
#include <QApplication>

#include "CFramePagesApp.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  CFramePagesApp app;
  app.InitInstance();
  return 0;
}
