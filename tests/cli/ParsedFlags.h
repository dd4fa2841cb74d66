#pragma once

// framepages' flags parsed in-process, with what they print kept.

#include <sstream>
#include <string>
#include <vector>

#include "FramePages.h"

namespace parsedflags {

struct Streams {
  std::ostringstream standardOutput;
  std::ostringstream standardError;
};

inline FlagsOutcome Parse(const std::vector<std::string>& arguments, Streams& streams) {
  return ParseFramePagesFlags(arguments, streams.standardOutput, streams.standardError);
}

}  // namespace parsedflags
