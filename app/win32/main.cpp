/*
 * Runs the start-up routine and exits with 0, ignoring its result.
 */
#include <windows.h>

#include "CFramePagesApp.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CFramePagesApp app;
  app.InitInstance();
  return 0;
}
