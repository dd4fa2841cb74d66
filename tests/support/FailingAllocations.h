#pragma once

// Makes operator new fail on purpose, to show how code behaves when memory
// runs out. Linking this helper replaces the program's global operator new and
// delete; until armed they simply use malloc and free.

#include <cstddef>

namespace testsupport {

// While alive, operator new throws std::bad_alloc: for every request when
// `minimumSize` is 0, else for requests of at least that many bytes; and only
// for the first `failures` such requests (0: all of them).
class FailingAllocations {
 public:
  explicit FailingAllocations(std::size_t minimumSize = 0, int failures = 0);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;

  // How many requests failed so far.
  int Failed() const;
};

}  // namespace testsupport
