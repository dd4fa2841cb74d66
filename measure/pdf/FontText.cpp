/*
 * Reads what a font dictionary says about its codes, then turns shown bytes into UTF-8 with it.
 * The FontText constructor does the reading once, filling the code space ranges, the mappings and
 * the /Differences table; Decode only consults them afterwards. For each code Decode asks
 * CodeLength how many bytes to take and Lookup for a mapping, then falls back to /Differences, to
 * the byte itself, or to U+FFFD. The cost of reading adds up in bytesRead_, which FontCache uses
 * to bound what it keeps.
 */
#include "FontText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "ArrayNumbers.h"
#include "StreamBytes.h"
#include "Tokens.h"

namespace measure {
namespace {

constexpr std::size_t kMostMappings = 65536;  // entries of a /ToUnicode map that are read
constexpr std::size_t kMostCodeSpaces = 64;
// What reading one /Differences entry is counted as, against the sheet's byte
// budget: at least the bytes it takes in a file.
constexpr std::size_t kBytesPerArrayItem = 4;

// Glyph names of the characters a test page's lines use, for fonts whose
// /Differences rename them; other names leave the byte as it is.
std::string GlyphNameText(const std::string& name) {
  static const char* const kDigits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  // A single letter is its own glyph name, so /A gives "A"; digits and punctuation have
  // spelled-out names and need the cases below.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) return name;
  for (int digit = 0; digit < 10; ++digit) {
    if (name == kDigits[digit]) return std::string(1, static_cast<char>('0' + digit));
  }
  if (name == "space") return " ";
  if (name == "period") return ".";
  if (name == "hyphen" || name == "minus") return "-";
  // "uni" and four hex digits name a code point: uni0041 is 0x41, so "A". Only ASCII is taken,
  // because the result is one char and must be valid UTF-8 by itself.
  if (name.size() == 7 && name.compare(0, 3, "uni") == 0) {
    const unsigned long code = std::strtoul(name.c_str() + 3, nullptr, 16);
    if (code > 0 && code < 0x80) return std::string(1, static_cast<char>(code));
  }
  // Empty tells Decode to fall through to the byte itself.
  return {};
}

// Hex string bytes (as the tokenizer decoded them) as a big-endian number.
bool CodeFromBytes(std::string_view bytes, std::uint32_t& code) {
  // Four bytes are the most that fit the 32-bit code. The bytes 01 2C give 0x012C, which is 300.
  // On false the caller's code is left untouched.
  if (bytes.empty() || bytes.size() > 4) return false;
  code = 0;
  for (const char c : bytes) code = (code << 8) | static_cast<unsigned char>(c);
  return true;
}

// Joins bytes in big-endian pairs, so 00 41 becomes U+0041. An odd last byte is dropped, and a
// single byte gives an empty string.
std::u16string Utf16FromBytes(const std::string& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(
        static_cast<char16_t>((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1])));
  }
  return units;
}

// Writes one code point in the shortest UTF-8 form: 0xE9 becomes C3 A9, as 0xC0 | 3 and 0x80 |
// 0x29. Surrogates are not checked here; Utf16ToUtf8 replaces them before calling.
void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

}  // namespace

std::string Utf16ToUtf8(const std::u16string& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const std::uint32_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
      // extra step of i keeps the low half from being read again as a lone surrogate.
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (std::uint32_t{units[i + 1]} - 0xDC00), out);
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      AppendUtf8(0xFFFD, out);
    } else {
      AppendUtf8(unit, out);
    }
  }
  return out;
}

std::shared_ptr<const FontText> FontCache::Find(ObjectId font) const {
  const auto found = fonts_.find(font);
  return found == fonts_.end() ? nullptr : found->second;
}

// A font that does not fit is simply not kept, and Find goes on returning null for it. Since
// bytes_ never passes kMostBytes, the subtraction cannot wrap around, whereas adding the two sizes
// first could. `text` must not be null.
void FontCache::Keep(ObjectId font, std::shared_ptr<const FontText> text) {
  if (fonts_.size() >= kMostFonts || text->BytesRead() > kMostBytes - bytes_) return;
  bytes_ += text->BytesRead();
  fonts_.emplace(font, std::move(text));
}

FontText::FontText(const PdfObject& font, std::size_t toUnicodeLimit) {
  // Anything but a dictionary leaves the default state, in which Decode reads bytes as Latin-1.
  if (!font.IsDictionary()) return;
  twoByteDefault_ = font.Key("/Subtype").IsName("/Type0");
  if (font.Key("/Subtype").IsName("/Type3")) ReadType3Em(font);
  ReadDifferences(font.Key("/Encoding"));
  ReadToUnicode(font.Key("/ToUnicode"), toUnicodeLimit);
}

// A Type3 font's glyphs are drawn in a space of its own choosing; its
// /FontMatrix maps that space to text space. Its em is taken as the height of
// its /FontBBox there, or, without one, as the unit the matrix maps to one.
void FontText::ReadType3Em(const PdfObject& font) {
  double m[6];
  if (!ArrayNumbers(font.Key("/FontMatrix"), 6, m) || !AllFinite(m, 6)) return;
  // The matrix's translation is left out, as only directions and lengths are mapped here, not
  // positions.
  const Matrix toText{m[0], m[1], m[2], m[3], 0.0, 0.0};
  const double determinant = m[0] * m[3] - m[1] * m[2];
  // Written as a negated comparison so that a NaN determinant is turned away along with zero;
  // either would spoil the division below.
  if (!(std::abs(determinant) > 0.0)) return;
  // The square root of the determinant is the matrix's mean scale. For 0.001 0 0 0.001 the
  // determinant is 0.000001 and the em 1000, which maps back to a length of 1 in text space.
  double em = 1.0 / std::sqrt(std::abs(determinant));
  const PdfObject box = font.Key("/FontBBox");
  double b[4];
  // Only the two y values, entries 1 and 3, matter for the height. With a box from -200 to 1000
  // the em is 1200, so the matrix above gives an up vector of (0, 1.2). The difference is tested
  // too, since two finite numbers can be too far apart for a double.
  if (box.IsArray() && box.Size() == 4 && box.At(1).Number(b[1]) && box.At(3).Number(b[3]) &&
      std::isfinite(b[3] - b[1]) && b[3] != b[1]) {
    em = std::abs(b[3] - b[1]);
  }
  const Point along = toText.ApplyToVector({em, 0.0});
  const Point up = toText.ApplyToVector({0.0, em});
  // Both vectors are checked before either is stored, so a degenerate matrix leaves the default
  // pair whole and never half replaced.
  if (!IsFinite(along) || !IsFinite(up) || Length(along) == 0.0 || Length(up) == 0.0) return;
  emAlong_ = along;
  emUp_ = up;
}

void FontText::ReadDifferences(const PdfObject& encoding) {
  if (!encoding.IsDictionary()) return;
  const PdfObject differences = encoding.Key("/Differences");
  if (!differences.IsArray()) return;
  // All 256 places are made at once, even for an empty array, because Decode indexes the table by
  // any one-byte code as soon as it is not empty.
  differences_.resize(256);
  long long code = 0;
  const int count = differences.Size();
  bytesRead_ += static_cast<std::size_t>(count) * kBytesPerArrayItem;
  // An integer sets the code and each name after it takes the next one: [65 /one /two 97 /space]
  // sets 65 to "1", 66 to "2" and 97 to a space. Names outside 0 to 255 are passed over but still
  // counted, so later ones keep their places.
  for (int i = 0; i < count; ++i) {
    const PdfObject item = differences.At(i);
    if (item.IsInteger()) {
      code = item.Integer();
    } else if (item.IsName()) {
      // The name comes with its leading slash, which substr(1) removes.
      if (code >= 0 && code < 256) differences_[static_cast<std::size_t>(code)] = GlyphNameText(item.Name().substr(1));
      ++code;
    }
  }
}

// Runs through the map's tokens as a small state machine: a begin word opens a section, an end
// word closes it, and operands gather until an entry is complete. Tokens outside a section are
// ignored, so the PostScript around the tables has no effect.
void FontText::ReadToUnicode(const PdfObject& stream, std::size_t limit) {
  std::string bytes;
  std::size_t decoded = 0;
  const StreamRead read =
      stream.IsStream() ? AppendStreamBytes(stream, limit, bytes, &decoded) : StreamRead::Undecodable;
  bytesRead_ += decoded;  // a map over the limit cost its decoding too
  if (read != StreamRead::Ok) return;
  TokenReader reader(bytes, limit);
  enum class Section { None, CodeSpace, BfChar, BfRange } section = Section::None;
  std::vector<QPDFTokenizer::Token> operands;
  std::vector<std::u16string> array;
  bool inArray = false;
  for (;;) {
    const QPDFTokenizer::Token token = reader.Next();
    const auto type = token.getType();
    // Leaves the loop rather than the method, so that the entries read before an overlong token
    // are still sorted for Lookup.
    if (type == QPDFTokenizer::tt_eof || reader.Overlong(token)) break;
    if (type == QPDFTokenizer::tt_word) {
      const std::string& word = token.getValue();
      if (word == "begincodespacerange")
        section = Section::CodeSpace;
      else if (word == "beginbfchar")
        section = Section::BfChar;
      else if (word == "beginbfrange")
        section = Section::BfRange;
      else if (word.compare(0, 3, "end") == 0)
        section = Section::None;
      // A word also drops a half-read entry; otherwise its operands would shift the pairing of
      // everything in the next section.
      operands.clear();
      continue;
    }
    if (section == Section::None) continue;
    if (type == QPDFTokenizer::tt_array_open) {
      inArray = true;
      array.clear();
      continue;
    }
    // Strings inside an array go to `array` and not to the operands, so a bfrange has three
    // operands whatever the array's size. The closing bracket is pushed below as the third and
    // stands for the whole array.
    if (inArray && type == QPDFTokenizer::tt_string) {
      if (array.size() < kMostMappings) array.push_back(Utf16FromBytes(token.getValue()));
      continue;
    }
    if (type == QPDFTokenizer::tt_array_close) inArray = false;
    operands.push_back(token);

    std::uint32_t lo = 0, hi = 0;
    if (section == Section::CodeSpace && operands.size() == 2) {
      const std::string& low = operands[0].getValue();
      if (CodeFromBytes(low, lo) && CodeFromBytes(operands[1].getValue(), hi) && codeSpace_.size() < kMostCodeSpaces) {
        // The length of the low end is kept with the numbers, since <41> and <0041> are both 0x41
        // but are codes of one and two bytes.
        codeSpace_.push_back({lo, hi, static_cast<int>(low.size())});
      }
      operands.clear();
    } else if (section == Section::BfChar && operands.size() == 2) {
      const std::string& source = operands[0].getValue();
      if (CodeFromBytes(source, lo) && operands[1].getType() == QPDFTokenizer::tt_string &&
          mappings_.size() < kMostMappings) {
        // A single character is a range of one code, so Lookup needs no separate case for it.
        mappings_.push_back({lo, lo, static_cast<int>(source.size()), Utf16FromBytes(operands[1].getValue()), {}});
      }
      operands.clear();
    } else if (section == Section::BfRange && operands.size() == 3) {
      const std::string& source = operands[0].getValue();
      if (CodeFromBytes(source, lo) && CodeFromBytes(operands[1].getValue(), hi) && lo <= hi &&
          mappings_.size() < kMostMappings) {
        // <0010> <0012> <0041> is kept as codes 0x10 to 0x12 of two bytes, starting at "A". A
        // range with lo above hi is dropped by the test above, as Lookup's offsets count up from
        // lo.
        Mapping mapping{lo, hi, static_cast<int>(source.size()), {}, {}};
        if (operands[2].getType() == QPDFTokenizer::tt_string) {
          mapping.first = Utf16FromBytes(operands[2].getValue());
          mappings_.push_back(std::move(mapping));
        } else if (operands[2].getType() == QPDFTokenizer::tt_array_close) {
          mapping.each = std::move(array);
          mappings_.push_back(std::move(mapping));
        }
      }
      // The array may have been moved from just above, or left over from a rejected entry;
      // clearing it gives the next entry a known empty one.
      array.clear();
      operands.clear();
    }
  }
  // Sorted for a binary search; where ranges overlap, the first read wins.
  std::stable_sort(mappings_.begin(), mappings_.end(), [](const Mapping& x, const Mapping& y) {
    // Length comes before start, and the comparison in Lookup must keep this same order or its
    // binary search fails.
    return x.length != y.length ? x.length < y.length : x.lo < y.lo;
  });
}

// Tries one to four bytes and takes the shortest length whose code lies in a range of that length.
// With <00> to <7F> and <8140> to <9FFC>, the byte 41 is a code by itself while 81 40 is taken as
// a pair. Without a match the answer is two for a Type0 font and one for others, which may be more
// than the bytes left; Decode cuts it down.
int FontText::CodeLength(const std::string& bytes, std::size_t at) const {
  for (int length = 1; length <= 4 && at + static_cast<std::size_t>(length) <= bytes.size(); ++length) {
    std::uint32_t code = 0;
    CodeFromBytes(std::string_view(bytes).substr(at, static_cast<std::size_t>(length)), code);
    for (const CodeRange& range : codeSpace_) {
      if (range.length == length && code >= range.lo && code <= range.hi) return length;
    }
  }
  return twoByteDefault_ ? 2 : 1;
}

// Appends the text mapped to a code, or returns false with `out` unchanged. True with nothing
// appended is possible: the code is mapped to empty text, and Decode then uses no fallback.
bool FontText::Lookup(std::uint32_t code, int length, std::string& out) const {
  auto it = std::upper_bound(mappings_.begin(), mappings_.end(), std::make_pair(length, code),
                             [](const std::pair<int, std::uint32_t>& key, const Mapping& m) {
                               return key.first != m.length ? key.first < m.length : key.second < m.lo;
                             });
  // upper_bound finds the first mapping that starts after the code, so the candidate is the one
  // before it. It may still be of another length or end too early, hence the test after the step
  // back.
  if (it == mappings_.begin()) return false;
  const Mapping& m = *--it;
  if (m.length != length || code < m.lo || code > m.hi) return false;
  const std::uint32_t offset = code - m.lo;
  if (!m.each.empty()) {
    // The array may hold fewer texts than the range has codes; those past its end count as
    // unmapped.
    if (offset >= m.each.size()) return false;
    out += Utf16ToUtf8(m.each[offset]);
    return true;
  }
  std::u16string units = m.first;
  // Only the last unit counts up: with "A" at 0x10, code 0x12 has offset 2 and gives "C". The
  // check is needed because back() on an empty string is undefined.
  if (!units.empty()) units.back() = static_cast<char16_t>(units.back() + offset);
  out += Utf16ToUtf8(units);
  return true;
}

std::string FontText::Decode(const std::string& bytes) const {
  std::string out;
  if (codeSpace_.empty() && mappings_.empty() && differences_.empty() && !twoByteDefault_) {
    // A plain one-byte font, as most are: every byte is its own character.
    out.reserve(bytes.size());
    for (const char c : bytes) AppendUtf8(static_cast<unsigned char>(c), out);
    return out;
  }
  std::size_t at = 0;
  while (at < bytes.size()) {
    const int length = CodeLength(bytes, at);
    // The string may end in the middle of a code. The shortened length is also what Lookup gets,
    // so one leftover byte is not matched against two-byte mappings. At least one byte is taken
    // each time, which ends the loop.
    const std::size_t take = std::min(bytes.size() - at, static_cast<std::size_t>(length));
    std::uint32_t code = 0;
    CodeFromBytes(std::string_view(bytes).substr(at, take), code);
    at += take;
    if (Lookup(code, static_cast<int>(take), out)) continue;
    if (take == 1 && !differences_.empty() && !differences_[code].empty()) {
      out += differences_[code];
    } else if (take == 1) {
      AppendUtf8(code, out);  // WinAnsi and Latin-1 agree on everything the lines use
    } else {
      // A longer code without a mapping has no byte value to fall back on, so one replacement
      // character marks its place.
      AppendUtf8(0xFFFD, out);
    }
  }
  return out;
}

}  // namespace measure
