/*
 * Routes the replaced operator new forms through the plain one, which asks ShouldFail before
 * calling malloc, so a request is counted once. The constructor resets and arms state shared by
 * the whole program, and the destructor disarms it, so one object at a time may live.
 */
#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace testsupport {
namespace {

bool armed = false;
std::size_t failFrom = 0;
int failuresLeft = 0;  // 0 with `armed`: fail without end
int failed = 0;

bool ShouldFail(std::size_t size) {
  if (!armed || size < failFrom) return false;
  // With 2 failures, the second brings the count to 0 and disarms; staying armed at 0 would mean
  // failing without end.
  if (failuresLeft > 0 && --failuresLeft == 0) armed = false;
  ++failed;
  return true;
}

}  // namespace

FailingAllocations::FailingAllocations(std::size_t minimumSize, int failures) {
  failFrom = minimumSize;
  failuresLeft = failures;
  failed = 0;
  armed = true;
}

FailingAllocations::~FailingAllocations() { armed = false; }

int FailingAllocations::Failed() const { return failed; }

}  // namespace testsupport

void* operator new(std::size_t size) {
  if (testsupport::ShouldFail(size)) throw std::bad_alloc();
  // malloc(0) may return null, which would look like memory running out.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
