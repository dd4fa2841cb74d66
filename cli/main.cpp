// framepages: writes a PDF test page file from flags, for scripts and for
// machines without a display; `framepages measure` reads one back.
#include <iostream>
#include <string>
#include <vector>

#include "FramePages.h"

#ifdef _WIN32
#include <windows.h>

#include "WideText.h"

// The arguments as UTF-16, turned into the UTF-8 the rest of the program speaks,
// so that a page text or path in any script arrives whole.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(varnholt::win32::Utf8FromWide(argv[i]));

  // Messages are UTF-8; a console shows them so only when told.
  const UINT consoleCodePage = GetConsoleOutputCP();
  if (consoleCodePage != 0) SetConsoleOutputCP(CP_UTF8);
  const int status = RunFramePages(arguments, std::cout, std::cerr);
  if (consoleCodePage != 0) SetConsoleOutputCP(consoleCodePage);
  return status;
}
#else
int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argc > 0 ? argv + 1 : argv, argv + argc);
  return RunFramePages(arguments, std::cout, std::cerr);
}
#endif
