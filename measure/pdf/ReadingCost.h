#pragma once

// What reading costs, counted against the sheet's limits and the whole file's,
// so that no input can make the reader work without end.

#include <cstddef>
#include <stdexcept>
#include <string>

#include "Limits.h"

namespace measure {

// A limit was passed or the content cannot be followed; the message names which.
class ContentRefused : public std::runtime_error {
 public:
  explicit ContentRefused(const std::string& what, bool wholeFile = false)
      : std::runtime_error(what), wholeFile_(wholeFile) {}
  // A limit of the whole file: the sheets after this one are not read either.
  bool WholeFile() const { return wholeFile_; }

 private:
  bool wholeFile_;
};

// What the sheets read so far have cost.
struct FileCost {
  std::size_t operators = 0;
  std::size_t contentBytes = 0;
};

class SheetCost {
 public:
  SheetCost(const Limits& limits, FileCost& file) : limits_(limits), file_(file) {}

  // Each throws ContentRefused once a limit is passed.
  void CountOperator();
  void CountBytes(std::size_t bytes);

  // Bytes that may still be decoded before a limit is passed.
  std::size_t BytesLeft() const;
  std::size_t Operators() const { return operators_; }

 private:
  const Limits& limits_;
  FileCost& file_;
  std::size_t operators_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace measure
