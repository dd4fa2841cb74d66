#pragma once

// A file that is costly to make (a render, a tool's report), made once for a
// whole CTest run although CTest runs each case in a process of its own. The
// run's cache folder is named by VARNHOLT_TEST_CACHE and emptied by the
// run_cache_cleared test that every user requires (CMake's FIXTURES), so
// nothing outlives the run it was made in. Without the variable (a test
// program run by hand) the file is made once for the process.

#include <filesystem>
#include <functional>
#include <string>

namespace testsupport {

// The file for `key`: made by `make`, which writes it at the path it is
// given, unless this run made it already. Cases that race both make it; the
// last to finish replaces it whole.
std::filesystem::path CachedFile(const std::string& key, const std::function<void(const std::filesystem::path&)>& make);

}  // namespace testsupport
