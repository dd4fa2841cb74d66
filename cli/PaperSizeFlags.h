#pragma once

#include <CLI/App.hpp>

#include "PageSetup.h"

// --size NAME[,NAME...] and --margin MM: the outer frame from a named paper
// size, the inner frame a margin inside it (10 mm with --size when no inner
// value is given). A list cycles its sizes page by page. Applied once the
// whole command line is read, since the rule depends on what else was given.
void AddPaperSizeFlags(CLI::App& app, PageSetup& setup);
