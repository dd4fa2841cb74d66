#include "FramePages.h"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cerrno>
#include <clocale>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <utility>

#include "FramePagesFlags.h"
#include "FrameReach.h"
#include "GeometryCheck.h"
#include "PageCode.h"
#include "PaperSizes.h"
#include "PrintFlags.h"
#include "StandardErrorMessages.h"
#include "VarnholtVersion.h"
#include "WriteFramePages.h"

namespace {

// As GNU tools answer --version: the program and its package's version, the
// copyright (the About box's), and the licence (debian/copyright's).
constexpr const char* kVersionText =
    "framepages (Varnholt) " VARNHOLT_VERSION
    "\n"
    "Copyright (C) 2026 Varnholt. All rights reserved.\n"
    "Licence: proprietary; no licence to copy, modify or distribute this software is granted\n"
    "beyond what the copyright holder gives in writing.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

// Three runs to start from, at the end of --help.
constexpr const char* kHelpExamples =
    "Examples:\n"
    "  framepages --size a4 --pages 3 -o a4.pdf\n"
    "      three A4 test pages, the inner frame 10 mm inside the page edge\n"
    "  framepages --size a4 --bleed 3 --marks all --pdfx -o proof.pdf\n"
    "      a PDF/X-4 page with bleed, trim and registration marks for a print shop\n"
    "  framepages measure --csv plate-*.tif scan.png imposed.pdf > sheets.csv\n"
    "      where the test pages landed on each file, one CSV row per test page";

std::string OneLineFailure(const CLI::App*, const CLI::Error& error) {
  return "framepages: " + std::string(error.what()) + "\n";
}

// CLI11 takes "--text=" as a flag given no value, and then the next argument
// as its value; spelt as two arguments the empty value is kept.
std::vector<std::string> WithEmptyValuesApart(const std::vector<std::string>& arguments) {
  std::vector<std::string> apart;
  apart.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    if (argument.size() > 3 && argument.rfind("--", 0) == 0 && argument.find('=') == argument.size() - 1) {
      apart.push_back(argument.substr(0, argument.size() - 1));
      apart.emplace_back();
    } else {
      apart.push_back(argument);
    }
  }
  return apart;
}

// The success line also says where the file went when the user did not say.
class NamingTheFile final : public MessageBoxService {
 public:
  NamingTheFile(MessageBoxService& messages, std::string path) : messages_(messages), path_(std::move(path)) {}
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    messages_.ShowMessage(icon == MessageIcon::Information ? text + ": " + path_ : text, icon);
  }

 private:
  MessageBoxService& messages_;
  std::string path_;
};

#ifndef _WIN32
// The reader of a pipe went away: nothing more can be said there, and no file
// is left to clean up, so end at once, quietly, as a failed write.
extern "C" void EndOnBrokenPipe(int) { _exit(kExitWriteFailed); }
#endif

// In English whatever the locale, like the sentence around it and the library's own reasons.
std::string SystemReason(int error) {
#ifndef _WIN32
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", nullptr);
  if (classic != nullptr) return strerror_l(error, classic);
#endif
  return std::generic_category().message(error);
}

// A default path in a TMPDIR that cannot take files: say that TMPDIR is the cause.
// Windows's default path is not in TMPDIR, whatever a shell has set it to.
std::string UnusableTemporaryFolder(const std::string& outputPath) {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir == nullptr || *tmpdir == '\0' || outputPath != DefaultOutputPath() || !outputPath.starts_with(tmpdir)) {
    return {};
  }
  struct stat status {};
  int error = 0;
  if (stat(tmpdir, &status) != 0) {
    error = errno;
  } else if (!S_ISDIR(status.st_mode)) {
    error = ENOTDIR;
  } else if (access(tmpdir, W_OK | X_OK) != 0) {
    error = errno;
  }
  if (error == 0) return {};
  return "TMPDIR is '" + std::string(tmpdir) + "', which is not a folder a file can be written to (" +
         SystemReason(error) + "); set TMPDIR to one, or give the file with -o PATH.";
}

}  // namespace

FlagsOutcome ParseFramePagesFlags(const std::vector<std::string>& arguments, std::ostream& standardOutput,
                                  std::ostream& standardError) {
  PageSetup setup;
  CLI::App app("Writes a PDF test page file with an outer and an inner frame.", "framepages");
  app.set_version_flag("--version", kVersionText);
  app.failure_message(OneLineFailure);
  AddFramePagesFlags(app, setup);
  bool listSizes = false;
  app.add_flag("--list-sizes", listSizes, "Print the named paper sizes --size knows, in mm and points, and exit");
  PrintOrder printOrder;
  bool listQueues = false;
  AddPrintFlags(app, printOrder, listQueues);
  MeasureRequest measureRequest;
  const CLI::App* measure = AddMeasureCommand(app, measureRequest);
  app.footer(kHelpExamples);
  try {
    // CLI11 takes the arguments last first.
    const std::vector<std::string> apart = WithEmptyValuesApart(arguments);
    app.parse(std::vector<std::string>(apart.rbegin(), apart.rend()));
  } catch (const CLI::ParseError& error) {
    // --help and --version arrive here too, with exit code 0.
    return app.exit(error, standardOutput, standardError) == 0 ? kExitOk : kExitBadFlags;
  }
  if (measure->parsed()) return measureRequest;
  if (!setup.geometry.empty() && setup.duplex != DuplexBinding::None) {
    standardError << "framepages: --geometry and --duplex cannot be given together: the geometry pages are "
                     "single-sided, one case a page\n";
    return kExitBadFlags;
  }
  if (listSizes) {
    standardOutput << PaperSizeTable();
    return kExitOk;
  }
  if (const std::string why = PrintFlagsRefusal(app, printOrder, listQueues, setup.outputPath); !why.empty()) {
    standardError << "framepages: " << why << "\n";
    return kExitBadFlags;
  }
  if (listQueues) return QueueListing{};
  try {
    if (const std::string why = GeometryRefusal(setup); !why.empty()) {
      standardError << "framepages: " << why << "\n";
      return kExitBadFlags;
    }
    if (const std::string why = FrameReachRefusal(app, setup); !why.empty()) {
      standardError << "framepages: " << why << "\n";
      return kExitBadFlags;
    }
    if (const std::string misfit = PrintProductionFlagsMessage(app, setup); !misfit.empty()) {
      return app.exit(CLI::ValidationError(misfit), standardOutput, standardError) == 0 ? kExitOk : kExitBadFlags;
    }
  } catch (const PageCodeError&) {
    // Not the flags' fault: laying out the marks made the page code and its
    // encoder failed. The writer meets it first thing and reports a file not written.
  }
  if (!printOrder.queue.empty()) return PrintRequest{setup, printOrder};
  return setup;
}

namespace {

int WriteFile(const PageSetup& setup, std::ostream& standardOutput, std::ostream& standardError) {
  StandardErrorMessages messages(standardError);
  if (const std::string why = UnusableTemporaryFolder(setup.outputPath); !why.empty()) {
    messages.ShowMessage(why, MessageIcon::Warning);
    return kExitWriteFailed;
  }
  if (setup.outputPath == "-") {
    // Standard output carries the PDF and nothing else: the library's failure lines go to standard error.
#ifndef _WIN32
    struct sigaction quietEnd {};
    quietEnd.sa_handler = EndOnBrokenPipe;
    sigemptyset(&quietEnd.sa_mask);
    sigaction(SIGPIPE, &quietEnd, nullptr);
#endif
    const WriteOutcome outcome = WriteFramePages(setup, messages, standardError);
    return outcome == WriteOutcome::Written ? kExitOk : kExitWriteFailed;
  }
  NamingTheFile naming(messages, setup.outputPath);
  MessageBoxService& reporter =
      setup.outputPath == DefaultOutputPath() ? static_cast<MessageBoxService&>(naming) : messages;
  const WriteOutcome outcome = WriteFramePages(setup, reporter, standardOutput);
  return outcome == WriteOutcome::Written ? kExitOk : kExitWriteFailed;
}

// The file is written first and stays whatever the queue does with it.
int WriteAndPrint(const PrintRequest& request, std::ostream& standardOutput, std::ostream& standardError) {
  if (const int written = WriteFile(request.setup, standardOutput, standardError); written != kExitOk) return written;
  const std::string& path = request.setup.outputPath;
  int jobId = 0;
  if (const std::string why = PrintFile(path, request.order, request.setup.duplex, jobId); !why.empty()) {
    standardError << "framepages: " << why << "; the file is left at " << path << "\n";
    return kExitWriteFailed;
  }
  standardError << "framepages: printing " << path << " on " << request.order.queue << " at 100 % as job "
                << request.order.queue << "-" << jobId << "\n";
  return kExitOk;
}

}  // namespace

int RunFramePages(const std::vector<std::string>& arguments, std::ostream& standardOutput,
                  std::ostream& standardError) {
  FlagsOutcome flags = ParseFramePagesFlags(arguments, standardOutput, standardError);
  if (const int* exitStatus = std::get_if<int>(&flags)) return *exitStatus;
  if (const auto* request = std::get_if<MeasureRequest>(&flags)) {
#ifdef _WIN32
    // The report a script reads keeps the bytes it has on Linux: no LF becomes CR LF.
    if (&standardOutput == &std::cout) {
      std::cout.flush();
      _setmode(_fileno(stdout), _O_BINARY);
    }
#endif
    return RunMeasureCommand(*request, standardOutput, standardError);
  }
  if (std::holds_alternative<QueueListing>(flags)) {
    if (const std::string why = ListQueues(standardOutput); !why.empty()) {
      standardError << "framepages: " << why << "\n";
      return kExitWriteFailed;
    }
    return kExitOk;
  }
  if (const auto* print = std::get_if<PrintRequest>(&flags))
    return WriteAndPrint(*print, standardOutput, standardError);
  return WriteFile(std::get<PageSetup>(flags), standardOutput, standardError);
}
