/*
 * Builds the help text on reading limits from the values passed in, so the numbers shown follow
 * the Limits object and not a second copy of them.
 */
#include "Limits.h"

namespace measure {

std::string DescribeLimits(const Limits& limits) {
  // Sizes are printed as plain byte counts: the default 64u << 20 appears as 67108864. Adjacent
  // literals join before the first +.
  return "Limits for hostile files, per sheet (a sheet that passes one is refused, with the limit named):\n"
         "  " + std::to_string(limits.operatorsPerSheet) + " content operators and " +
         std::to_string(limits.contentBytesPerSheet) + " bytes of decoded content,\n"
         "    Form XObjects counted each time they are drawn;\n"
         "  Form XObjects nested " + std::to_string(limits.formDepth) +
         " deep, and none that draws itself;\n"
         "  " + std::to_string(limits.stateDepth) + " graphics states (q) nested;\n"
         "  " + std::to_string(limits.shapesPerSheet) + " stroked four-sided outlines and text lines.\n"
         "Not read: a token (such as a string) over " + std::to_string(limits.tokenBytes) +
         " bytes, a /ToUnicode map over " + std::to_string(limits.toUnicodeBytes) + " bytes.\n"
         "Paths with non-finite or overflowing coordinates are skipped.";
}

}  // namespace measure
