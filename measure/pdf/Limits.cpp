/*
 * Builds the help text for the limits from the Limits object it is given, so the numbers shown
 * follow a change of the defaults or a caller's own values. The wording is fixed, so a new field
 * appears only once a line is added for it.
 */
#include "Limits.h"

namespace measure {

std::string DescribeLimits(const Limits& limits) {
  // Sizes are printed as plain byte counts: 64u << 20 reads 67108864. formDepth is an int and goes
  // to std::to_string directly.
  const auto n = [](std::size_t value) { return std::to_string(value); };
  // Neighbouring literals are joined before any + applies, so each + has a std::string on one
  // side; two bare literals cannot be added.
  return "Limits for hostile files, per sheet (a sheet that passes one is refused, with the limit named):\n"
         "  " +
         n(limits.operatorsPerSheet) + " content operators and " + n(limits.contentBytesPerSheet) +
         " bytes of decoded content (fonts' maps included),\n"
         "    Form XObjects counted each time they are drawn;\n"
         "  Form XObjects nested " +
         std::to_string(limits.formDepth) +
         " deep, and none that draws itself;\n"
         "  " +
         n(limits.stateDepth) + " graphics states (q) and " + n(limits.markedContentDepth) +
         " marked-content sections (BMC, BDC) nested;\n"
         "  " +
         n(limits.shapesPerSheet) +
         " stroked four-sided outlines and text lines.\n"
         "For the whole file (the sheets after the one that passes it are not read):\n"
         "  " +
         n(limits.operatorsPerFile) + " content operators and " + n(limits.contentBytesPerFile) +
         " bytes of decoded content, counted as above;\n"
         "  " +
         n(limits.sheetsPerFile) + " sheets; a page tree " + n(limits.pageTreeDepth) +
         " levels deep.\n"
         "Not read: the rest of a content stream from a token (such as a string) over " +
         n(limits.tokenBytes) +
         " bytes on,\n"
         "  a /ToUnicode map over " +
         n(limits.toUnicodeBytes) +
         " bytes.\n"
         "Paths with non-finite or overflowing coordinates are skipped. Devices, pipes and folders are refused.";
}

}  // namespace measure
