// framepages: writes a PDF test page file from flags, for scripts and for
// machines without a display.
#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <iostream>

#include "FramePagesFlags.h"
#include "StandardErrorMessages.h"
#include "WriteFramePages.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#include <vector>

#include "WideText.h"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadFlags = 2;

std::string OneLineFailure(const CLI::App*, const CLI::Error& error) {
  return "framepages: " + std::string(error.what()) + "\n";
}

int Run(int argc, char** argv) {
  PageSetup setup;
  CLI::App app("Writes a PDF test page file with an outer and an inner frame.", "framepages");
  app.set_version_flag("--version", VARNHOLT_VERSION);
  app.failure_message(OneLineFailure);
  AddFramePagesFlags(app, setup);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version arrive here too, with exit code 0.
    return app.exit(error) == 0 ? kExitOk : kExitBadFlags;
  }

  StandardErrorMessages messages(std::cerr);
  WriteFramePages(setup, messages, std::cout);
  return messages.FileWritten() ? kExitOk : kExitWriteFailed;
}

}  // namespace

#ifdef _WIN32
// The arguments as UTF-16, turned into the UTF-8 the rest of the program speaks,
// so that a page text or path in any script arrives whole.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(varnholt::win32::Utf8FromWide(argv[i]));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  // Messages are UTF-8; a console shows them so only when told.
  const UINT consoleCodePage = GetConsoleOutputCP();
  if (consoleCodePage != 0) SetConsoleOutputCP(CP_UTF8);
  const int status = Run(argc, pointers.data());
  if (consoleCodePage != 0) SetConsoleOutputCP(consoleCodePage);
  return status;
}
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
