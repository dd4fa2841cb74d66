/*
 * Looks up fonts and encodings by exact, case-sensitive name, turns caller text into one-byte
 * WinAnsi codes and measures those codes. Widths come out right only for text that ToWinAnsi has
 * converted, as each byte indexes the width table directly.
 */
#include "Font.h"

#include <cstdint>

#include "TextEncoding.h"

namespace varnholt::pdf {

const FontMetrics* FindStandardFont(std::string_view name) {
  return name == "Helvetica-Bold" ? &kHelveticaBoldMetrics : nullptr;
}

std::optional<InputEncoding> FindEncoding(std::string_view name) {
  if (name == "host") return InputEncoding::Host;
  if (name == "winansi") return InputEncoding::WinAnsi;
  return std::nullopt;
}

void ToWinAnsi(std::string_view text, InputEncoding encoding, std::string& codes) {
  codes.clear();
  if (encoding == InputEncoding::Host) {
    AppendUtf8AsWinAnsi(codes, text);
  } else {
    AppendShowableWinAnsi(codes, text);
  }
}

double TextWidth(const FontMetrics& metrics, std::string_view winAnsi, double fontSize) {
  std::int64_t units = 0;  // summed exactly, scaled once
  // Without the cast, codes from 128 up would be negative indexes where char is signed.
  for (const char c : winAnsi) units += metrics.widths[static_cast<unsigned char>(c)];
  return static_cast<double>(units) * fontSize / 1000.0;
}

double CapHeight(const FontMetrics& metrics, double fontSize) { return metrics.capHeight * fontSize / 1000.0; }

}  // namespace varnholt::pdf
