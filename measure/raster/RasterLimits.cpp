/*
 * Turns a set of limits into indented help lines, taking the numbers from the struct passed in, so
 * the text follows a changed limit without an edit here.
 */
#include "RasterLimits.h"

namespace measure {

std::string DescribeRasterLimits(const RasterLimits& limits) {
  // The buffer limit is shifted from bytes to whole MiB, so 256u << 20 prints as 256 and a
  // fraction of a MiB is dropped. The resolutions are cast to int because std::to_string would
  // print 50.0 as 50.000000.
  return "  at most " + std::to_string(limits.side) + " pixels a side and " + std::to_string(limits.pixelsPerSheet) +
         " pixels a sheet\n  at most " + std::to_string(limits.findPixels) +
         " pixels in the sheet reduced to about 150 dpi for the frame find, and " + std::to_string(limits.codePixels) +
         " reduced to about 300 dpi for page codes\n  at most " + std::to_string(limits.sheets) + " sheets a file, " +
         std::to_string(limits.pixelsPerFile) + " pixels a file and " + std::to_string(limits.pixelsPerFileByte) +
         " pixels for each byte of the file\n  at most " + std::to_string(limits.storedBytesPerFile) +
         " bytes of decoded samples a file, " + std::to_string(limits.decodeBufferBytes >> 20) +
         " MiB for one decoded row, strip or row of tiles, " + std::to_string(limits.jpegScans) + " scans a JPEG\n" +
         "  a resolution between " + std::to_string(static_cast<int>(limits.lowestDpi)) + " and " +
         std::to_string(static_cast<int>(limits.highestDpi)) + " dpi\n";
}

}  // namespace measure
