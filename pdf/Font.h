#pragma once

// The fonts and encodings the library knows: the standard Helvetica-Bold,
// shown through WinAnsiEncoding and not embedded, and NimbusSans-Bold, its
// metric-compatible twin from fonts-urw-base35, embedded.

#include <optional>
#include <string>
#include <string_view>

#include "FontMetrics.h"

namespace varnholt::pdf {

enum class InputEncoding {
  Host,     // "host": the platform's narrow encoding, UTF-8 here
  WinAnsi,  // "winansi": bytes are WinAnsi codes already
};

// The metrics of a known standard font, or nullptr.
const FontMetrics* FindStandardFont(std::string_view name);

// The embedded font's name; EmbeddedFontFile.h says where its file is found.
inline constexpr std::string_view kEmbeddedFontName = "NimbusSans-Bold";

// The names the library knows, for messages.
inline constexpr std::string_view kKnownFonts = "'Helvetica-Bold' and 'NimbusSans-Bold'";
inline constexpr std::string_view kKnownEncodings = "'host' and 'winansi'";

std::optional<InputEncoding> FindEncoding(std::string_view name);

// Text in the caller's encoding as WinAnsi codes, with '?' for what cannot be
// shown, into `codes` (cleared first; its storage is reused).
void ToWinAnsi(std::string_view text, InputEncoding encoding, std::string& codes);

// The advance width of WinAnsi text at fontSize points, without kerning.
double TextWidth(const FontMetrics& metrics, std::string_view winAnsi, double fontSize);

// The height of capital letters at fontSize points.
double CapHeight(const FontMetrics& metrics, double fontSize);

}  // namespace varnholt::pdf
