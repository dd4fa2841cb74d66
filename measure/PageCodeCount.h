#pragma once

// What the pages' own codes say of the file as a whole. Each code names its
// page "n of N": a page of them missing, or shown more than once, is a
// difference that no page on its own shows.

#include <string>
#include <vector>

#include "FindTestPages.h"

namespace measure {

// "page 3 of 3 is missing; page 1 shows 3 times", or empty where the codes
// agree with the pages found (or no page carries a code).
std::string PageCodeContradiction(const std::vector<TestPage>& pages);

}  // namespace measure
