#pragma once

// Runs a tool a test depends on and fails the test when it does not succeed,
// naming the tool and its complaint.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ExternalTools.h"

namespace testsupport {

inline ToolResult MustRun(const std::vector<std::string>& arguments) {
  ToolResult result = RunProgram(arguments);
  EXPECT_EQ(result.exitStatus, 0) << arguments.at(0) << ": " << result.standardError;
  return result;
}

}  // namespace testsupport
