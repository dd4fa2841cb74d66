#pragma once

// Runs the command-line PDF tools on a file. Programs are started with
// posix_spawnp and a fixed argument vector: a test path is never seen by a shell.

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct ToolResult {
  int exitStatus = -1;  // the exit code; 128 + signal number when killed by a signal
  std::string standardOutput;
  std::string standardError;
};

// Runs argv[0] (searched on PATH) with the arguments and collects its output.
// Throws std::runtime_error when the program cannot be started.
ToolResult RunProgram(const std::vector<std::string>& argv);

// The same, with `standardInput` fed to it through a pipe (not a file it could seek in).
ToolResult RunProgramWithInput(const std::vector<std::string>& argv, const std::string& standardInput);

// `pdftotext -layout FILE -`: the text of all pages on standard output, pages
// separated by form feeds.
ToolResult PdfToText(const std::filesystem::path& file);

// `qpdf --check FILE`: exit 0 and no "WARNING" when the file is sound.
ToolResult QpdfCheck(const std::filesystem::path& file);

// `mutool draw -F txt -o - FILE`: MuPDF renders every page; it reports damage on
// standard error.
ToolResult MutoolDrawText(const std::filesystem::path& file);

}  // namespace testsupport
