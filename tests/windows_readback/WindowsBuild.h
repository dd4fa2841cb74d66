#pragma once

// The Windows build's framepages.exe as both read-back tests reach it through
// Wine, and the paths it is given.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace windowsbuild {

// Wine shows the Linux file system as drive Z:.
inline std::string WindowsPath(const std::filesystem::path& path) {
  std::string windows = "Z:" + std::filesystem::absolute(path).string();
  for (char& c : windows) {
    if (c == '/') c = '\\';
  }
  return windows;
}

// framepages.exe in the build VARNHOLT_WINDOWS_BIN names; a fatal failure where there is none.
// Call as ASSERT_NO_FATAL_FAILURE(FindFramePagesExe(program)).
inline void FindFramePagesExe(std::filesystem::path& program) {
  const char* bin = std::getenv("VARNHOLT_WINDOWS_BIN");
  ASSERT_TRUE(bin != nullptr && *bin != '\0')
      << "VARNHOLT_WINDOWS_BIN names no Windows build: run scripts/test-windows";
  program = std::filesystem::path(bin) / "framepages.exe";
  ASSERT_TRUE(std::filesystem::is_regular_file(program)) << program;
  // Wine reads the command line in the locale's encoding.
  setenv("LC_ALL", "C.UTF-8", 1);
}

}  // namespace windowsbuild
