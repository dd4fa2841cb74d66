#pragma once

// While one lives, the page code's encoder is handed a text longer than any
// QR code holds, so that the failure the test sees is the encoder's own.
// Header only: the Windows window tests use it too.

#include <string>

#include "PageCode.h"

namespace testsupport {

class FailingPageCodeEncoder {
 public:
  FailingPageCodeEncoder() { real_ = SetPageCodeEncoder(&Overlong); }
  ~FailingPageCodeEncoder() { SetPageCodeEncoder(real_); }
  FailingPageCodeEncoder(const FailingPageCodeEncoder&) = delete;
  FailingPageCodeEncoder& operator=(const FailingPageCodeEncoder&) = delete;

 private:
  // Version 40 at level M holds 3391 alphanumeric characters.
  static QrModules Overlong(const std::string& text, int smallestVersion) {
    return real_(text + std::string(3400, '0'), smallestVersion);
  }

  static inline PageCodeEncoder real_ = nullptr;
};

}  // namespace testsupport
