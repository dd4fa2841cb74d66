/*
 * Runs a piece of work in a forked child and hands back what it wrote to standard output and
 * error, with its exit code or the signal that ended it. The child sends both streams into pipes,
 * applies an optional preparation step and then runs the work; the parent drains the pipes first
 * and only then waits. Running framepages is the same path with an exec as the work, so limits set
 * in the preparation hold for the program and never touch the test process.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

namespace faulttest {
namespace {

// Reads both pipes to their end; a child that fills one while the other is read must not stall.
void ReadBoth(int out, int err, ChildResult& result) {
  std::array<pollfd, 2> fds{{{out, POLLIN, 0}, {err, POLLIN, 0}}};
  std::array<std::string*, 2> sinks{&result.standardOutput, &result.standardError};
  int open = 2;
  std::array<char, 65536> buffer;
  while (open > 0) {
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A closed pipe has its descriptor set to -1, which poll skips. A hang-up also sets
      // `revents`, and the read then returns 0 and closes that end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        sinks[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ChildResult RunInChild(const std::function<void()>& prepare, const std::function<int()>& body) {
  // Text still buffered at the fork would be copied into the child and come out a second time, in
  // its captured output.
  std::cout.flush();
  std::cerr.flush();
  int out[2];
  int err[2];
  // The dup2 copies do not inherit close-on-exec, so an executed program keeps only its standard
  // streams and not the spare pipe ends.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (prepare) prepare();
    const int code = body();
    // _Exit flushes nothing, so buffered output has to be pushed into the pipes first.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(code);  // no test framework teardown in the child
  }
  // While the parent holds a write end open, the pipe never reports its end and ReadBoth would
  // wait forever.
  close(out[1]);
  close(err[1]);
  ChildResult result;
  ReadBoth(out[0], err[0], result);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

ChildResult RunFramePages(const std::vector<std::string>& arguments, const std::function<void()>& prepare) {
  return RunInChild(prepare, [&arguments] {
    std::vector<char*> argv;
    std::string program = FRAMEPAGES_PATH;
    argv.push_back(program.data());
    // execv wants writable char pointers. `copies` is complete before its addresses are taken, so
    // they stay valid.
    std::vector<std::string> copies(arguments);
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only if execv fails; the reason goes to the captured standard error.
    std::perror("execv framepages");
    return 127;
  });
}

void LimitFileSize(long bytes) {
  // Soft and hard limit are equal and survive execv. Call this in the child: on failure it ends
  // the process with kCannotPrepare.
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(kCannotPrepare);
}

}  // namespace faulttest
