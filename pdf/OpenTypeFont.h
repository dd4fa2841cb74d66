#pragma once

// An OpenType font with CFF outlines, read for embedding: its bare CFF data
// (what PDF embeds as FontFile3 /Type1C) and the metrics a FontDescriptor and
// the glyph widths need. Read by hand: the few fixed-layout tables involved
// take less code than a font library would, and the library stays free of
// dependencies on every platform it is built for.

#include <array>
#include <string>
#include <string_view>

#include <cstdint>

namespace varnholt::pdf {

struct OpenTypeFont {
  std::string postScriptName;              // the CFF font's name
  std::string cff;                         // the 'CFF ' table, byte for byte
  std::array<std::int16_t, 256> widths{};  // by WinAnsi code, 1/1000 em; 0 where the code shows nothing
  int capHeight = 0;                       // as the font declares it (OS/2)
  std::array<int, 4> boundingBox{};        // 1/1000 em
  int ascent = 0;
  int descent = 0;
  int stemV = 0;
  double italicAngle = 0.0;
  bool fixedPitch = false;
};

// Reads the font at `path`. Throws Failure: kPdfErrorFile when the file cannot
// be read, naming the path and `providedBy` (where the file comes from);
// kPdfErrorValue when it is not an OpenType font with name-keyed CFF outlines.
OpenTypeFont ReadOpenTypeFont(const std::string& path, std::string_view providedBy);

// The same, from bytes already in memory; `path` only names them in messages.
OpenTypeFont ParseOpenTypeFont(std::string_view bytes, const std::string& path);

}  // namespace varnholt::pdf
