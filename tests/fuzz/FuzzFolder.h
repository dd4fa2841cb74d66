#pragma once

// One temporary folder per fuzzing process, emptied before each input.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "TempFolder.h"

namespace fuzzing {

inline testsupport::TempFolder& FuzzFolder() {
  static testsupport::TempFolder folder;
  return folder;
}

inline const testsupport::TempFolder& EmptyFuzzFolder() {
  auto& folder = FuzzFolder();
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
  return folder;
}

}  // namespace fuzzing
