#pragma once

// Runs code or a program in a child process: for faults that are process-wide
// (a file size limit, another user, a private mount) or that end the process.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace faulttest {

struct ChildResult {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;     // the signal that ended it, 0 when it exited
  std::string standardOutput;
  std::string standardError;
};

// Forks; the child runs `prepare` (say, setrlimit) and then `body`, and exits
// with what `body` returns. Standard output and error are collected.
ChildResult RunInChild(const std::function<void()>& prepare, const std::function<int()>& body);

// Runs the framepages program with `arguments` after `prepare` in the child.
ChildResult RunFramePages(const std::vector<std::string>& arguments, const std::function<void()>& prepare = {});

// For `prepare`: a file size limit in bytes, as a full disk would stop the writer.
void LimitFileSize(long bytes);

inline constexpr int kCannotPrepare = 77;

}  // namespace faulttest
