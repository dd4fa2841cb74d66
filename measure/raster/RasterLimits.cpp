/*
 * Builds the help text from the limits' actual values, so the text follows any change to them.
 */
#include "RasterLimits.h"

namespace measure {

std::string DescribeRasterLimits(const RasterLimits& limits) {
  // The shift by 20 turns bytes into MiB, so 256u << 20 prints as 256; the casts drop any fraction
  // of a dpi.
  return "  at most " + std::to_string(limits.side) + " pixels a side and " + std::to_string(limits.pixelsPerSheet) +
         " pixels a sheet\n  at most " + std::to_string(limits.sheets) + " sheets a file\n  at most " +
         std::to_string(limits.decodeBufferBytes >> 20) + " MiB for one decoded row, strip or row of tiles\n" +
         "  a resolution between " + std::to_string(static_cast<int>(limits.lowestDpi)) + " and " +
         std::to_string(static_cast<int>(limits.highestDpi)) + " dpi\n";
}

}  // namespace measure
