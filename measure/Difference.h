#pragma once

// One way a test page differs from what it was held against, beyond the tolerance.

#include <string>

namespace measure {

struct Difference {
  std::string what;  // "width", "offset x", "fit", ...
  double by = 0.0;   // measured minus nominal, mm (for "fit": the fit error; for "rotation": degrees)
};

}  // namespace measure
