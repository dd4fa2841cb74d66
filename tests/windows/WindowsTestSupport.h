#pragma once

// Helpers for the tests of the Windows build: folders, files and child processes
// through the wide-character API, paths given as UTF-8.

#include <filesystem>
#include <string>
#include <vector>

namespace wintests {

// A UTF-8 path as the system's wide path.
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with all it holds.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path File(const std::string& utf8Name) const { return path_ / PathFromUtf8(utf8Name); }
  // Every name in `folder` (this one by default), sorted, as UTF-8.
  std::vector<std::string> FileNames() const { return NamesIn(path_); }
  static std::vector<std::string> NamesIn(const std::filesystem::path& folder);

 private:
  std::filesystem::path path_;
};

// These take paths of any length (through the \\?\ form).
bool MakeFolder(const std::filesystem::path& path);
std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

// A program beside this test program (all of the build's programs share bin/).
std::filesystem::path ProgramBeside(const std::wstring& fileName);

// A child process with its standard output and error caught in files.
struct ProcessResult {
  unsigned long exitCode = 0;
  std::string standardOutput;
  std::string standardError;
};

// Quotes one argument the way CommandLineToArgvW and the C runtime read it back.
std::wstring QuoteArgument(const std::wstring& argument);

// Runs `program` with UTF-8 `arguments` and waits for it.
ProcessResult Run(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// A started child that the test may end by force.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // TerminateProcess, as a kill from the task manager, and waits for the end.
  void Kill();
  bool Running() const;

 private:
  void* process_ = nullptr;
};

}  // namespace wintests
