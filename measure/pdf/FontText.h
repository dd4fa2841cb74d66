#pragma once

// Turns the bytes a content stream shows into text, as far as the font tells:
// its /ToUnicode map first, then its /Differences glyph names, then the byte
// itself. Enough to read "Test page Page 3" and "230.00 x 317.00" back from a
// file that a rewriting tool gave subset fonts with codes of its own.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Geometry.h"
#include "PdfObject.h"

namespace measure {

class FontText {
 public:
  FontText() = default;  // no font: bytes read as Latin-1
  FontText(const PdfObject& font, std::size_t toUnicodeLimit);

  // One em along the baseline and one up, in text space at a font size of 1:
  // (1, 0) and (0, 1), except where a Type3 font's /FontMatrix says otherwise.
  Point EmAlong() const { return emAlong_; }
  Point EmUp() const { return emUp_; }

  // UTF-8 text of a shown string.
  std::string Decode(const std::string& bytes) const;

  // What reading the font cost, for the sheet's byte budget: the /ToUnicode
  // map's decoded bytes (also of one over the limit) and the /Differences.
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

  void ReadType3Em(const PdfObject& font);
  void ReadToUnicode(const PdfObject& stream, std::size_t limit);
  void ReadDifferences(const PdfObject& encoding);
  int CodeLength(const std::string& bytes, std::size_t at) const;
  bool Lookup(std::uint32_t code, int length, std::string& out) const;

  bool twoByteDefault_ = false;
  Point emAlong_{1.0, 0.0}, emUp_{0.0, 1.0};
  std::size_t bytesRead_ = 0;
  std::vector<CodeRange> codeSpace_;
  std::vector<Mapping> mappings_;
  // UTF-8 per code, an empty one for the byte itself; no entries at all for a
  // font without /Differences, so a font made for each new name stays cheap.
  std::vector<std::string> differences_;
};

// Fonts read so far, by object, for every sheet of one file: a font named under
// thousands of names or used on thousands of sheets is read once. What it keeps
// is bounded by the count of fonts and by what reading them cost.
class FontCache {
 public:
  std::shared_ptr<const FontText> Find(ObjectId font) const;
  void Keep(ObjectId font, std::shared_ptr<const FontText> text);

 private:
  static constexpr std::size_t kMostFonts = 4096;
  static constexpr std::size_t kMostBytes = 16u << 20;
  std::map<ObjectId, std::shared_ptr<const FontText>> fonts_;
  std::size_t bytes_ = 0;
};

// UTF-16 code units as UTF-8, pairs of surrogates joined, lone ones as U+FFFD.
std::string Utf16ToUtf8(const std::u16string& units);

}  // namespace measure
