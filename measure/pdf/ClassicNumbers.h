#pragma once

// While one lives, the C library reads and writes numbers on this thread in
// the C locale. libqpdf reads a real number with the C library, so under a
// locale such as de_DE.UTF-8 (which the window program takes from the
// environment) "841.89" would read as 841. On Windows a program runs in the
// C locale unless it sets another, and ours set none: nothing to do there.

#if !defined(_WIN32)
#include <clocale>
#include <locale.h>
#endif

namespace measure {

class ClassicNumbers {
 public:
#if defined(_WIN32)
  // Not defaulted: the guard must be a variable the compiler does not call unused.
  ClassicNumbers() {}
  ~ClassicNumbers() {}
#else
  ClassicNumbers() : classic_(newlocale(LC_ALL_MASK, "C", nullptr)), previous_(uselocale(classic_)) {}
  ~ClassicNumbers() {
    uselocale(previous_);
    freelocale(classic_);
  }
#endif
  ClassicNumbers(const ClassicNumbers&) = delete;
  ClassicNumbers& operator=(const ClassicNumbers&) = delete;

#if !defined(_WIN32)
 private:
  locale_t classic_;
  locale_t previous_;
#endif
};

}  // namespace measure
