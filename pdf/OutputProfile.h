#pragma once

#include <string_view>

namespace varnholt::pdf {

// The CMYK output profile of the FOGRA39 printing condition (resources/icc/
// FOGRA39L.icc), built into the library so that a PDF/X-4 file never depends
// on a file that may be missing where the program runs.
std::string_view Fogra39Profile();

}  // namespace varnholt::pdf
