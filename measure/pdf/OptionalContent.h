#pragma once

// Which optional content a viewer hides when it opens the file: the groups
// that the default configuration (/OCProperties /D) turns off. Content in them
// is not what a viewer shows, so it must not be measured as a test page.

#include <algorithm>
#include <set>

#include "PdfObject.h"

namespace measure {

class OptionalContent {
 public:
  OptionalContent() = default;
  explicit OptionalContent(PdfDocument& pdf);

  // An /OC value, a group or a membership dictionary: is its content hidden?
  bool Hides(const PdfObject& groupOrMembership) const;

 private:
  bool IsOff(const PdfObject& group) const;

  std::set<ObjectId> off_;
};

}  // namespace measure
