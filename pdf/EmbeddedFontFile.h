#pragma once

// Where the embedded font is read from when no "fontfile" option names a file:
// beside the program first, where the Windows zip puts it; then, off Windows,
// where Debian's fonts-urw-base35 installs it.

#include <string>
#include <string_view>

namespace varnholt::pdf {

inline constexpr std::string_view kEmbeddedFontFileName = "NimbusSans-Bold.otf";

// The file to read, as UTF-8: the first place that holds one, else the last
// place looked at, so that the message names where the font belongs.
std::string DefaultEmbeddedFontFile();

// Where a missing font file comes from, for the message: "It comes with ...".
std::string_view EmbeddedFontProvider();

}  // namespace varnholt::pdf
