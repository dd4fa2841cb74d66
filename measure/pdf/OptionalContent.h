#pragma once

// Which optional content a viewer hides when it opens the file: the groups
// that the default configuration (/OCProperties /D) turns off. Content in them
// is not what a viewer shows, so it must not be measured as a test page.

#include <algorithm>
#include <set>

#include "QpdfIncludes.h"

namespace measure {

class OptionalContent {
 public:
  OptionalContent() = default;
  explicit OptionalContent(QPDF& pdf);

  // An /OC value, a group or a membership dictionary: is its content hidden?
  bool Hides(QPDFObjectHandle groupOrMembership) const;

 private:
  bool IsOff(QPDFObjectHandle group) const;

  std::set<QPDFObjGen> off_;
};

}  // namespace measure
