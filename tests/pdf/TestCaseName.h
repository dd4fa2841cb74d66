#pragma once

#include <gtest/gtest.h>

#include <string>

namespace pdftests {

// Names a parameterised case after its `name` field.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace pdftests
