#pragma once

// Whether every page of a geometry run can be written: the cropbox case
// grows the page and the userunit case halves it, and PDF allows page sides
// of 3 to 14400 points only.

#include <string>

#include "PageSetup.h"

// Empty when every case fits every size of the run; else one sentence naming
// the case, the size it would write and what to change.
std::string GeometryRefusal(const PageSetup& setup);
