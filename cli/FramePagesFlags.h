#pragma once

#include <CLI/App.hpp>
#include <string>

#include "PageSetup.h"

// The flag table of framepages: every flag writes straight into setup, whose
// values before parsing are the defaults shown by --help.
void AddFramePagesFlags(CLI::App& app, PageSetup& setup);

// Reads a comma-separated list of mark names into marks; false, with the
// first unknown name, when one is not a mark.
bool ParseMarkList(const std::string& list, PrintMarks& marks, std::string& unknown);

// After parsing: why the print production asked for does not fit (the sheet's
// size with bleed and slug, the slug for its marks, room for the info line),
// led by the flags that decide it as given; empty when it fits.
std::string PrintProductionFlagsMessage(const CLI::App& app, const PageSetup& setup);
