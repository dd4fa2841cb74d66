// framepages: writes a PDF test page file from flags, for scripts and for
// machines without a display.
#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <iostream>

#include "FramePagesFlags.h"
#include "MeasureCommand.h"
#include "StandardErrorMessages.h"
#include "WriteFramePages.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadFlags = 2;

std::string OneLineFailure(const CLI::App*, const CLI::Error& error) {
  return "framepages: " + std::string(error.what()) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  PageSetup setup;
  CLI::App app("Writes a PDF test page file with an outer and an inner frame.", "framepages");
  app.set_version_flag("--version", VARNHOLT_VERSION);
  app.failure_message(OneLineFailure);
  AddFramePagesFlags(app, setup);
  MeasureRequest measureRequest;
  const CLI::App* measure = AddMeasureCommand(app, measureRequest);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help and --version arrive here too, with exit code 0.
    return app.exit(error) == 0 ? kExitOk : kExitBadFlags;
  }

  if (measure->parsed()) return RunMeasureCommand(measureRequest, std::cout, std::cerr);

  StandardErrorMessages messages(std::cerr);
  WriteFramePages(setup, messages, std::cout);
  return messages.FileWritten() ? kExitOk : kExitWriteFailed;
}
