#include "FramePages.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <utility>

#include "FramePagesFlags.h"
#include "StandardErrorMessages.h"
#include "VarnholtVersion.h"
#include "WriteFramePages.h"

namespace {

std::string OneLineFailure(const CLI::App*, const CLI::Error& error) {
  return "framepages: " + std::string(error.what()) + "\n";
}

}  // namespace

FlagsOutcome ParseFramePagesFlags(const std::vector<std::string>& arguments, std::ostream& standardOutput,
                                  std::ostream& standardError) {
  PageSetup setup;
  CLI::App app("Writes a PDF test page file with an outer and an inner frame.", "framepages");
  app.set_version_flag("--version", VARNHOLT_VERSION);
  app.failure_message(OneLineFailure);
  AddFramePagesFlags(app, setup);
#ifdef VARNHOLT_WITH_MEASURE
  MeasureRequest measureRequest;
  const CLI::App* measure = AddMeasureCommand(app, measureRequest);
#endif
  try {
    // CLI11 takes the arguments last first.
    app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
  } catch (const CLI::ParseError& error) {
    // --help and --version arrive here too, with exit code 0.
    return app.exit(error, standardOutput, standardError) == 0 ? kExitOk : kExitBadFlags;
  }
#ifdef VARNHOLT_WITH_MEASURE
  if (measure->parsed()) return measureRequest;
#endif
  return setup;
}

int RunFramePages(const std::vector<std::string>& arguments, std::ostream& standardOutput,
                  std::ostream& standardError) {
  FlagsOutcome flags = ParseFramePagesFlags(arguments, standardOutput, standardError);
  if (const int* exitStatus = std::get_if<int>(&flags)) return *exitStatus;
#ifdef VARNHOLT_WITH_MEASURE
  if (const auto* request = std::get_if<MeasureRequest>(&flags)) {
    return RunMeasureCommand(*request, standardOutput, standardError);
  }
#endif
  StandardErrorMessages messages(standardError);
  const WriteOutcome outcome = WriteFramePages(std::get<PageSetup>(flags), messages, standardOutput);
  return outcome == WriteOutcome::Written ? kExitOk : kExitWriteFailed;
}
