#pragma once

// Joins shown text into lines: a piece shown right after another with no
// move between, or one that starts further along the same baseline in the
// same size, goes on the open line; anything else starts a new one.

#include <optional>
#include <string>

#include "Drawing.h"

namespace measure {

class TextLineJoiner {
 public:
  bool Open() const { return open_; }

  // Text added to the open line.
  void Append(const std::string& text);

  // Does a piece placed as `piece` (origin, along and up set) go on the open line?
  bool Continues(const TextLine& piece) const;

  // Opens `line`; the open one must have been closed first.
  void Start(TextLine line);

  // The open line, finished; none when no line is open.
  std::optional<TextLine> Close();

 private:
  void Trim();

  TextLine current_;
  bool open_ = false;
};

}  // namespace measure
