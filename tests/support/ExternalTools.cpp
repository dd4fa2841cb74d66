/*
 * Starts a command-line program, feeds it optional input and collects its output, error text and
 * exit status. Run sets up the pipes, spawns the child and closes the parent's copies of the
 * child's ends; Drain then moves the data until both outputs end, and WaitFor collects the status
 * last. That order matters: a child blocked on a full pipe would never exit, and an output pipe
 * never ends while the parent still holds its write end. The public functions only choose the
 * arguments and whether there is input.
 */
#include "ExternalTools.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>

// POSIX leaves it to the program to declare this variable; it passes the test's environment on to
// the child.
extern char** environ;

namespace testsupport {
namespace {

// Owns both descriptors. Either end can be closed early; -1 marks it closed, so the destructor
// does not close a number that may since belong to another file.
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

// Feeds `input` to the child's standard input, when there is a pipe for it, and reads
// both output pipes until each reaches its end, so no pipe can fill up and stall the child.
void Drain(Pipe* in, const std::string& input, Pipe& out, Pipe& err, ToolResult& result) {
  // poll skips entries with a negative descriptor, so the third slot stays idle until there is
  // input to feed.
  std::array<pollfd, 3> fds{{{out.ReadEnd(), POLLIN, 0}, {err.ReadEnd(), POLLIN, 0}, {-1, POLLOUT, 0}}};
  std::array<std::string*, 2> targets{&result.standardOutput, &result.standardError};
  std::array<char, 65536> buffer{};
  std::size_t fed = 0;
  if (in != nullptr) {
    // A blocking write larger than the room in the pipe would stop this loop from reading, while
    // the child might itself be waiting for its output to be read.
    fcntl(in->WriteEnd(), F_SETFL, O_NONBLOCK);
    if (input.empty()) {
      // Closing at once gives the child an immediate end of input.
      in->CloseWrite();
    } else {
      fds[2].fd = in->WriteEnd();
    }
  }
  int open = 2;
  while (open > 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const bool writable = (fds[2].revents & POLLOUT) != 0;
      const ssize_t wrote = writable ? write(fds[2].fd, input.data() + fed, input.size() - fed) : -1;
      // A write may take only part of the input; the next round goes on from `fed`.
      if (wrote > 0) fed += static_cast<std::size_t>(wrote);
      // Done, or the child closed its end (POLLERR, EPIPE): it reads no more.
      if (fed == input.size() || !writable || (wrote < 0 && errno != EAGAIN && errno != EINTR)) {
        in->CloseWrite();
        fds[2].fd = -1;
      }
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
      // Any event leads to a read, a hang-up included: data left in the pipe comes first, then 0
      // marks the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        targets[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

// Follows the shell's convention for signals: a child killed by SIGKILL, number 9, gives 137.
int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

ToolResult Run(const std::vector<std::string>& argv, const std::string* standardInput) {
  if (argv.empty()) throw std::runtime_error("RunProgram: no program given");
  std::vector<char*> arguments;
  // posix_spawnp wants non-const pointers but does not change the strings; they point into argv,
  // which outlives the call.
  for (const auto& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  std::optional<Pipe> in;
  if (standardInput != nullptr) in.emplace();
  Pipe out;
  Pipe err;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in) {
    posix_spawn_file_actions_adddup2(&actions, in->ReadEnd(), STDIN_FILENO);
    // If the child kept a write end of its own input pipe, it would never see the end of its
    // input.
    posix_spawn_file_actions_addclose(&actions, in->WriteEnd());
  } else {
    // Without input the child reads an immediate end of file and cannot wait on the terminal of
    // the test.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_adddup2(&actions, out.WriteEnd(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.WriteEnd(), STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out.ReadEnd());
  posix_spawn_file_actions_addclose(&actions, err.ReadEnd());

  // A child that stops reading its input must not end the test with SIGPIPE:
  // the test ignores it while feeding, and the child gets the default back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (in) {
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }
  pid_t child = 0;
  const int spawnError = posix_spawnp(&child, arguments[0], &actions, &attributes, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number and does not report through errno.
  if (spawnError != 0) {
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawnError));
  }
  if (in) in->CloseRead();
  out.CloseWrite();
  err.CloseWrite();

  ToolResult result;
  Drain(in ? &*in : nullptr, standardInput != nullptr ? *standardInput : std::string(), out, err, result);
  result.exitStatus = WaitFor(child);
  return result;
}

}  // namespace

ToolResult RunProgram(const std::vector<std::string>& argv) { return Run(argv, nullptr); }

ToolResult RunProgramWithInput(const std::vector<std::string>& argv, const std::string& standardInput) {
  return Run(argv, &standardInput);
}

ToolResult PdfToText(const std::filesystem::path& file) {
  return RunProgram({"pdftotext", "-layout", file.string(), "-"});
}

ToolResult QpdfCheck(const std::filesystem::path& file) { return RunProgram({"qpdf", "--check", file.string()}); }

ToolResult MutoolDrawText(const std::filesystem::path& file) {
  return RunProgram({"mutool", "draw", "-F", "txt", "-o", "-", file.string()});
}

}  // namespace testsupport
