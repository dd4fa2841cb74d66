#pragma once

#include <CLI/App.hpp>

#include "PageSetup.h"

// The flag table of framepages: every flag writes straight into setup, whose
// values before parsing are the defaults shown by --help.
void AddFramePagesFlags(CLI::App& app, PageSetup& setup);
