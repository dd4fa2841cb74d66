#pragma once

#include <stdexcept>
#include <string>

namespace varnholt::pdf {

// A refusal raised inside the library. The PDF_* function that called in
// turns it into the caller's failure with its own name attached.
class Failure : public std::runtime_error {
 public:
  Failure(int number, const std::string& message) : std::runtime_error(message), number_(number) {}
  int Number() const { return number_; }

 private:
  int number_;
};

// Raises a Failure with an error number from pdflib.h and a full sentence.
[[noreturn]] inline void Fail(int number, const std::string& message) { throw Failure(number, message); }

}  // namespace varnholt::pdf
