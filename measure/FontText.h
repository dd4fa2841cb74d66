#pragma once

// Turns the bytes a content stream shows into text, as far as the font tells:
// its /ToUnicode map first, then its /Differences glyph names, then the byte
// itself. Enough to read "Test page Page 3" and "230.00 x 317.00" back from a
// file that a rewriting tool gave subset fonts with codes of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QpdfIncludes.h"

namespace measure {

class FontText {
 public:
  FontText() = default;  // no font: bytes read as Latin-1
  FontText(QPDFObjectHandle font, std::size_t toUnicodeLimit);

  // UTF-8 text of a shown string.
  std::string Decode(const std::string& bytes) const;

  // Decoded bytes of the /ToUnicode map read, for the sheet's byte budget.
  std::size_t BytesRead() const { return bytesRead_; }

 private:
  struct CodeRange {  // codes lo..hi of `length` bytes
    std::uint32_t lo = 0, hi = 0;
    int length = 1;
  };
  struct Mapping {  // codes lo..hi map to `first` with its last unit counted up, or to one text each
    std::uint32_t lo = 0, hi = 0;
    int length = 1;
    std::u16string first;
    std::vector<std::u16string> each;
  };

  void ReadToUnicode(QPDFObjectHandle stream, std::size_t limit);
  void ReadDifferences(QPDFObjectHandle encoding);
  int CodeLength(const std::string& bytes, std::size_t at) const;
  bool Lookup(std::uint32_t code, int length, std::string& out) const;

  bool twoByteDefault_ = false;
  std::size_t bytesRead_ = 0;
  std::vector<CodeRange> codeSpace_;
  std::vector<Mapping> mappings_;
  // UTF-8 per code, an empty one for the byte itself; no entries at all for a
  // font without /Differences, so a font made for each new name stays cheap.
  std::vector<std::string> differences_;
};

// UTF-16 code units as UTF-8, pairs of surrogates joined, lone ones as U+FFFD.
std::string Utf16ToUtf8(const std::u16string& units);

}  // namespace measure
