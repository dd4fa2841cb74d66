#pragma once

// While one lives, the C library formats and parses numbers on this thread in
// the C locale, whatever locale the process runs under: for oracles and tools'
// output read with printf, strtod and std::stod.

#include <clocale>
#include <cstring>
#include <string>
#include <locale.h>

namespace testsupport {

class ClassicLocale {
 public:
  ClassicLocale() : classic_(newlocale(LC_ALL_MASK, "C", nullptr)), previous_(uselocale(classic_)) {}
  ~ClassicLocale() {
    uselocale(previous_);
    freelocale(classic_);
  }
  ClassicLocale(const ClassicLocale&) = delete;
  ClassicLocale& operator=(const ClassicLocale&) = delete;

 private:
  locale_t classic_;
  locale_t previous_;
};

// The system's reason for an error number as the C locale words it: what a
// program that never set its locale (framepages) prints.
inline std::string EnglishReason(int error) {
  const ClassicLocale classic;
  return std::strerror(error);
}

}  // namespace testsupport
