/*
 * Starts a program with its standard output and error each on a pipe, collects both until they
 * end, and then waits for the exit status. The order matters: the parent gives up its write ends
 * after the spawn, drains the pipes, and only then waits. The named tool functions just supply
 * argument lists, and failures of the system calls checked here are thrown as std::runtime_error.
 */
#include "ExternalTools.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace testsupport {
namespace {

// Owns both descriptors of one pipe. An end may be closed early, and the destructor then skips it,
// because a closed end is set to -1.
class Pipe {
 public:
  Pipe() {
    if (pipe(ends_.data()) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int ReadEnd() const { return ends_[0]; }
  int WriteEnd() const { return ends_[1]; }
  void CloseRead() { Close(ends_[0]); }
  void CloseWrite() { Close(ends_[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  std::array<int, 2> ends_{-1, -1};
};

// Reads both pipes until each reaches its end, so neither can fill up and stall the child.
void Drain(Pipe& out, Pipe& err, ToolResult& result) {
  std::array<pollfd, 2> fds{{{out.ReadEnd(), POLLIN, 0}, {err.ReadEnd(), POLLIN, 0}}};
  std::array<std::string*, 2> targets{&result.standardOutput, &result.standardError};
  std::array<char, 65536> buffer{};
  int open = 2;
  while (open > 0) {
    // Waits without a time limit, so a child that keeps its output open without writing holds up
    // the test.
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        targets[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        // poll ignores negative descriptors, so a finished pipe drops out while the other is still
        // read.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell's convention: a child killed by signal 9 gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ToolResult RunProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) throw std::runtime_error("RunProgram: no program given");
  std::vector<char*> arguments;
  // posix_spawnp takes non-const pointers but does not change the strings; argv outlives the call.
  for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  Pipe out;
  Pipe err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so a tool that tries to read it gets end of file instead of the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.WriteEnd(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.WriteEnd(), STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out.ReadEnd());
  posix_spawn_file_actions_addclose(&actions, err.ReadEnd());

  pid_t child = 0;
  const int spawnError = posix_spawnp(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) {
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawnError));
  }
  // While the parent still held a write end, Drain would never see the end of that pipe.
  out.CloseWrite();
  err.CloseWrite();

  ToolResult result;
  Drain(out, err, result);
  result.exitStatus = WaitFor(child);
  return result;
}

ToolResult PdfToText(const std::filesystem::path& file) {
  return RunProgram({"pdftotext", "-layout", file.string(), "-"});
}

ToolResult QpdfCheck(const std::filesystem::path& file) {
  return RunProgram({"qpdf", "--check", file.string()});
}

ToolResult MutoolDrawText(const std::filesystem::path& file) {
  return RunProgram({"mutool", "draw", "-F", "txt", "-o", "-", file.string()});
}

}  // namespace testsupport
