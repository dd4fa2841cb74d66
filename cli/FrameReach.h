#pragma once

// The inner frame's sides where the page writer puts them, held to the
// coordinates a PDF can carry (±3.4e38 points) while the flags are read: each
// flag may be within its own limit while offset and size together are not.

#include <CLI/App.hpp>
#include <string>

#include "PageSetup.h"

// Empty when every page's inner frame lies within reach; else one sentence led
// by the flags that decide it, as given.
std::string FrameReachRefusal(const CLI::App& app, const PageSetup& setup);
