#pragma once

// The document's one font as PDF objects: the standard Helvetica-Bold by
// name, or an embedded font with its widths, descriptor and CFF data.

#include <cstdint>

#include "ObjectWriter.h"
#include "OpenTypeFont.h"

namespace varnholt::pdf {

// Writes the font object `number` (and, for an embedded font, the objects it refers to).
void WriteFontObjects(ObjectWriter& writer, std::uint64_t number, const OpenTypeFont* embedded);

}  // namespace varnholt::pdf
