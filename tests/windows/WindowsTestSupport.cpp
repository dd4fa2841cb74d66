#include "WindowsTestSupport.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "WideText.h"

namespace wintests {

namespace fs = std::filesystem;

fs::path PathFromUtf8(const std::string& utf8) {
  const auto wide = varnholt::win32::WideFromUtf8(utf8);
  if (!wide) throw std::invalid_argument("not UTF-8: " + utf8);
  return fs::path(*wide);
}

std::string Utf8FromPath(const fs::path& path) { return varnholt::win32::Utf8FromWide(path.native()); }

namespace {

// std::filesystem of MinGW stops at MAX_PATH; the system's calls do not, given this form.
std::wstring LongForm(const fs::path& path) {
  const std::wstring& native = path.native();
  // With this prefix the system takes the path literally and resolves no relative parts, so it
  // must be absolute first. A path that already has the prefix is passed through, since a second
  // one would spoil it.
  return native.rfind(L"\\\\?\\", 0) == 0 ? native : L"\\\\?\\" + fs::absolute(path).native();
}

template <class Visit>
void ForEachName(const std::wstring& folder, Visit visit) {
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  // A folder that can't be searched looks like an empty one: visit is not called and the caller
  // hears of no error.
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    // Without this check RemoveTree would descend into "." and so into the same folder again,
    // without end.
    if (name != L"." && name != L"..") visit(name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

void RemoveTree(const std::wstring& folder) {
  ForEachName(folder, [&](const std::wstring& name, bool isFolder) {
    const std::wstring path = folder + L"\\" + name;
    // DeleteFileW refuses a read-only file, so the attributes are reset first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (isFolder) {
      RemoveTree(path);
    } else {
      DeleteFileW(path.c_str());
    }
  });
  // Only an empty folder can be removed, so the contents have to go first.
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

bool MakeFolder(const fs::path& path) { return CreateDirectoryW(LongForm(path).c_str(), nullptr) != FALSE; }

TempFolder::TempFolder() {
  static unsigned counter = 0;
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / (L"varnholt-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(counter++) + L"-" + std::to_wstring(GetTickCount64()));
    // False means the folder exists already; the next attempt then has a new name, because the
    // counter has moved on. Other errors throw.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("could not make a temporary folder");
}

// A test may leave read-only files and long paths behind.
TempFolder::~TempFolder() { RemoveTree(LongForm(path_)); }

std::vector<std::string> TempFolder::NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  ForEachName(LongForm(folder),
              [&](const std::wstring& name, bool) { names.push_back(varnholt::win32::Utf8FromWide(name)); });
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadBytes(const fs::path& path) {
  HANDLE file =
      CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  CloseHandle(file);
  return bytes;
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  // Text mode would write each LF as CR LF, and the file would no longer hold the given bytes.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("could not write " + Utf8FromPath(path));
}

fs::path ProgramBeside(const std::wstring& fileName) {
  std::wstring self(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
  // Cuts off the unused zeros, which would otherwise stay in the path.
  self.resize(length);
  return fs::path(self).parent_path() / fileName;
}

std::wstring QuoteArgument(const std::wstring& argument) {
  // An empty argument still needs its pair of quotes, or it would vanish from the child's list.
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  // Backslashes are held back until the next character shows whether a quote follows. In a\"b one
  // is pending at the quote, so 1 * 2 + 1 = 3 are written before it, giving "a\\\"b"; before other
  // characters the number stays as it was.
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

namespace {

std::wstring CommandLine(const fs::path& program, const std::vector<std::string>& arguments) {
  std::wstring line = QuoteArgument(program.native());
  for (const std::string& argument : arguments) {
    line += L' ';
    line += QuoteArgument(PathFromUtf8(argument).native());
  }
  return line;
}

HANDLE InheritableFile(const fs::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("could not open " + Utf8FromPath(path));
  return file;
}

PROCESS_INFORMATION Start(const fs::path& program, const std::vector<std::string>& arguments, HANDLE input,
                          HANDLE output, HANDLE error) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  // CreateProcessW may write into the command line it is given, so it gets a local, writable
  // string.
  std::wstring line = CommandLine(program, arguments);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &process)) {
    throw std::runtime_error("could not start " + Utf8FromPath(program) + ": " +
                             varnholt::win32::SystemErrorText(GetLastError()));
  }
  // The process handle stays open and passes to the caller, who has to close it.
  CloseHandle(process.hThread);
  return process;
}

}  // namespace

ProcessResult Run(const fs::path& program, const std::vector<std::string>& arguments) {
  TempFolder streams;
  const fs::path outPath = streams.File("stdout");
  const fs::path errPath = streams.File("stderr");
  HANDLE input = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE output = InheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE error = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
  PROCESS_INFORMATION process{};
  try {
    process = Start(program, arguments, input, output, error);
  } catch (...) {
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(error);
    throw;
  }
  // The child has its own inherited copies. These must be closed before streams is destroyed,
  // because they were opened without delete sharing and would keep the files from being removed.
  CloseHandle(input);
  CloseHandle(output);
  CloseHandle(error);
  // The output files are complete and the exit code final only once the child has ended. There is
  // no time limit, so a child that hangs holds up the test.
  WaitForSingleObject(process.hProcess, INFINITE);
  ProcessResult result;
  GetExitCodeProcess(process.hProcess, &result.exitCode);
  CloseHandle(process.hProcess);
  result.standardOutput = ReadBytes(outPath);
  result.standardError = ReadBytes(errPath);
  return result;
}

ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& arguments) {
  // One handle serves as input, output and error, hence both access rights.
  HANDLE nul = InheritableFile(L"NUL", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  try {
    process_ = Start(program, arguments, nul, nul, nul).hProcess;
  } catch (...) {
    CloseHandle(nul);
    throw;
  }
  CloseHandle(nul);
}

ChildProcess::~ChildProcess() {
  if (process_ == nullptr) return;
  if (Running()) Kill();
  CloseHandle(process_);
}

void ChildProcess::Kill() {
  // TerminateProcess only starts the ending; the wait makes sure that Running is false once Kill
  // returns. The child's exit code becomes 9.
  TerminateProcess(process_, 9);
  WaitForSingleObject(process_, INFINITE);
}

// A timeout of zero asks without waiting: a process handle is signalled only after the process has
// ended.
bool ChildProcess::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

}  // namespace wintests
