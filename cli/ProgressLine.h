#pragma once

// "sheet n of N" on a terminal, rewritten in place, for work lasting over a
// second, and wiped when the work ends; on a pipe or a file, nothing at all.

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // `shown` is false for a pipe or a file: then the line never appears.
  ProgressLine(std::ostream& terminal, bool shown, Clock::duration quietFor = std::chrono::seconds(1));
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

  void Show(std::size_t sheet, std::optional<std::size_t> sheets, double sheetDone);
  // Wipes the line, so that what follows starts on a clean one.
  void Clear();

 private:
  std::ostream& terminal_;
  bool shown_;
  Clock::time_point quietUntil_;
  std::string text_;  // what stands on the line now
};

// Whether standard error is a terminal, where a progress line belongs.
bool StandardErrorIsTerminal();
