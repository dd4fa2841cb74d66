/*
 * Extracts from an OpenType font the CFF data and the metrics needed to embed it. ReadOpenTypeFont
 * checks the path and loads the file, then hands the bytes to ParseOpenTypeFont, which finds the
 * tables through the directory and scales their values to thousandths of an em. Reads go through
 * Bytes, whose bounds checks end in Fail. A Bytes object may cover the whole file, the CFF table
 * or a single DICT, so an offset is only meaningful with the object it belongs to.
 */
#include "OpenTypeFont.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

#include "Failure.h"
#include "TextEncoding.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

// Big-endian reads that refuse to run past the data: a damaged font is
// refused with a message, never read out of bounds.
class Bytes {
 public:
  // The data is only viewed and must outlive this object; the path is copied.
  Bytes(std::string_view data, std::string_view path) : data_(data), path_(path) {}

  [[noreturn]] void Broken(std::string_view why) const {
    std::string message = "The font file '";
    message.append(path_).append("' cannot be embedded: ").append(why).append(".");
    Fail(kPdfErrorValue, message);
  }

  std::uint32_t Unsigned(std::size_t at, std::size_t size) const {
    // Two comparisons instead of at + size, which could wrap around for a huge offset. With 10
    // bytes of data, 4 bytes at 8 are refused because only 2 remain.
    if (at > data_.size() || size > data_.size() - at) Broken("it ends inside one of its tables");
    std::uint32_t value = 0;
    // Holds at most 4 bytes; with a larger size the leading ones would be shifted out.
    for (std::size_t i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(data_[at + i]);
    return value;
  }
  std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>(Unsigned(at, 2)); }
  // Reinterprets the 16 bits as two's complement: 0xFFFE becomes -2.
  std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) const { return Unsigned(at, 4); }
  std::uint8_t U8(std::size_t at) const { return static_cast<std::uint8_t>(Unsigned(at, 1)); }

  const std::string& Path() const { return path_; }

  std::string_view Slice(std::size_t at, std::size_t size) const {
    if (at > data_.size() || size > data_.size() - at) Broken("a table reaches past the end of the file");
    return data_.substr(at, size);
  }

 private:
  std::string_view data_;
  std::string path_;
};

// The offset counts from the start of the file, not from the table directory.
struct Table {
  std::size_t offset = 0;
  std::size_t length = 0;
};

std::map<std::string, Table> ReadTableDirectory(const Bytes& bytes) {
  if (bytes.U32(0) != 0x4F54544Fu) bytes.Broken("it is not an OpenType font with CFF outlines (no 'OTTO' tag)");
  const std::uint16_t count = bytes.U16(4);
  std::map<std::string, Table> tables;
  for (std::size_t i = 0; i < count; ++i) {
    // A 12-byte header precedes records of 16 bytes: the tag, a checksum that is not looked at,
    // the offset and the length. If a tag occurs twice, the later record wins.
    const std::size_t record = 12 + 16 * i;
    const std::string tag(bytes.Slice(record, 4));
    tables[tag] = {bytes.U32(record + 8), bytes.U32(record + 12)};
    bytes.Slice(tables[tag].offset, tables[tag].length);  // lies within the file
  }
  return tables;
}

// The result refers into `tables`, so the map must outlive it.
const Table& Require(const std::map<std::string, Table>& tables, const std::string& tag, const Bytes& bytes) {
  const auto found = tables.find(tag);
  if (found == tables.end()) bytes.Broken("it has no '" + tag + "' table");
  return found->second;
}

// Glyph numbers by Unicode character from the Windows Unicode cmap (format 4).
class CharacterMap {
 public:
  CharacterMap(const Bytes& bytes, const Table& cmap) : bytes_(bytes) {
    const std::uint16_t count = bytes.U16(cmap.offset + 2);
    for (std::size_t i = 0; i < count; ++i) {
      // Records of 8 bytes follow the 4-byte header. Platform 3 with encoding 1 is Windows
      // Unicode, and the subtable's offset counts from the start of the cmap table.
      const std::size_t record = cmap.offset + 4 + 8 * i;
      if (bytes.U16(record) == 3 && bytes.U16(record + 2) == 1) {
        subtable_ = cmap.offset + bytes.U32(record + 4);
        if (bytes.U16(subtable_) != 4) bytes.Broken("its Windows Unicode character map is not of format 4");
        return;
      }
    }
    bytes.Broken("it has no Windows Unicode character map");
  }

  // 0 (the missing glyph) when the font has no glyph for it.
  std::uint16_t GlyphFor(char32_t character) const {
    // Format 4 has 16-bit character codes, so anything above them has no entry.
    if (character > 0xFFFF) return 0;
    // The field stores twice the number of segments.
    const std::size_t segments = bytes_.U16(subtable_ + 6) / 2u;
    const std::size_t ends = subtable_ + 14;
    // The extra 2 skips a padding word between the end codes and the start codes.
    const std::size_t starts = ends + 2 * segments + 2;
    const std::size_t deltas = starts + 2 * segments;
    const std::size_t rangeOffsets = deltas + 2 * segments;
    for (std::size_t s = 0; s < segments; ++s) {
      // Segments are sorted by end code, so the first one that ends at or after the character is
      // the only candidate. If it starts later, the character falls in a gap and has no glyph.
      if (character > bytes_.U16(ends + 2 * s)) continue;
      const std::uint16_t start = bytes_.U16(starts + 2 * s);
      if (character < start) return 0;
      const std::uint16_t delta = bytes_.U16(deltas + 2 * s);
      const std::uint16_t rangeOffset = bytes_.U16(rangeOffsets + 2 * s);
      // The sum is meant to wrap at 65536, which lets delta act as a negative number: character 65
      // with delta 65507 gives 65572, which is glyph 36.
      if (rangeOffset == 0) return static_cast<std::uint16_t>(character + delta);
      // The range offset counts from its own place in the array, not from the start of the
      // subtable, hence the position of entry s in the sum.
      const std::size_t at = rangeOffsets + 2 * s + rangeOffset + 2 * (character - start);
      const std::uint16_t glyph = bytes_.U16(at);
      // A stored 0 means no glyph and must stay 0; adding delta would turn it into some other
      // glyph.
      return glyph == 0 ? 0 : static_cast<std::uint16_t>(glyph + delta);
    }
    return 0;
  }

 private:
  // Held by reference, so the Bytes object must outlive the map.
  const Bytes& bytes_;
  std::size_t subtable_ = 0;
};

// A CFF INDEX: where each of its items lies, and where the INDEX ends.
struct CffIndex {
  // Views into the CFF data, valid only as long as that data stays in place.
  std::vector<std::string_view> items;
  std::size_t end = 0;
};

CffIndex ReadCffIndex(const Bytes& cff, std::size_t at) {
  CffIndex index;
  const std::uint16_t count = cff.U16(at);
  // An empty INDEX consists of its count alone, with no offset size and no offsets after it.
  if (count == 0) {
    index.end = at + 2;
    return index;
  }
  const std::uint8_t offSize = cff.U8(at + 2);
  if (offSize < 1 || offSize > 4)
    cff.Broken("its CFF data has an INDEX with offsets of " + std::to_string(offSize) + " bytes");
  const std::size_t offsets = at + 3;
  // One byte before the data, because the offsets count from 1. For an INDEX at 4 with one item
  // and 1-byte offsets, the offsets lie at 7 and 8 and the base is 8, so offset 1 is byte 9.
  const std::size_t dataBase = offsets + (count + 1u) * offSize - 1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t from = cff.Unsigned(offsets + i * offSize, offSize);
    const std::size_t to = cff.Unsigned(offsets + (i + 1) * offSize, offSize);
    // Also keeps to - from from wrapping to a huge length.
    if (from < 1 || to < from) cff.Broken("its CFF data has a damaged INDEX");
    index.items.push_back(cff.Slice(dataBase + from, to - from));
  }
  // There is one offset more than there are items; the last one points just past the data, where
  // the next structure begins.
  index.end = dataBase + cff.Unsigned(offsets + count * offSize, offSize);
  return index;
}

// A CFF DICT's operands by operator (escaped operators as 1200 + second byte).
std::map<int, std::vector<double>> ReadCffDict(std::string_view dict, const Bytes& cff) {
  std::map<int, std::vector<double>> entries;
  // Operands precede their operator, so numbers collect here until an operator takes them all. A
  // repeated operator replaces its earlier entry.
  std::vector<double> operands;
  // Bounded by the DICT itself, so a number cut off at its end is refused instead of running into
  // the bytes that follow.
  const Bytes bytes(dict, cff.Path());
  for (std::size_t at = 0; at < dict.size();) {
    const int b0 = bytes.U8(at);
    if (b0 <= 21) {
      int op = b0;
      ++at;
      // Byte 12 announces a two-byte operator: 12 30 is filed as 1230, clear of the one-byte
      // operators 0 to 21.
      if (b0 == 12) op = 1200 + bytes.U8(at++);
      entries[op] = operands;
      operands.clear();
    } else if (b0 >= 32 && b0 <= 246) {
      // One byte covers -107 to 107, with 139 standing for 0.
      operands.push_back(b0 - 139);
      at += 1;
    } else if (b0 >= 247 && b0 <= 250) {
      // Continues upwards from the one-byte range: 247 0 is 108, and 250 255 is 3 * 256 + 255 +
      // 108 = 1131.
      operands.push_back((b0 - 247) * 256 + bytes.U8(at + 1) + 108);
      at += 2;
    } else if (b0 >= 251 && b0 <= 254) {
      // The mirror image for negative numbers: 251 0 is -108, and 254 255 is -1131.
      operands.push_back(-(b0 - 251) * 256 - bytes.U8(at + 1) - 108);
      at += 2;
    } else if (b0 == 28) {
      operands.push_back(bytes.S16(at + 1));
      at += 3;
    } else if (b0 == 29) {
      operands.push_back(static_cast<std::int32_t>(bytes.U32(at + 1)));
      at += 5;
    } else if (b0 == 30) {
      // A real as nibbles: digits, '.', 'E', 'E-', '-', ending with 0xf.
      std::string text;
      // Has no end test of its own: the end nibble stops it, or U8 refuses to read past the DICT.
      // The bytes E2 A2 5F spell "-2.25".
      for (++at;; ++at) {
        const int byte = bytes.U8(at);
        bool done = false;
        for (const int nibble : {byte >> 4, byte & 0xF}) {
          if (nibble <= 9)
            text.push_back(static_cast<char>('0' + nibble));
          else if (nibble == 0xA)
            text.push_back('.');
          else if (nibble == 0xB)
            text.push_back('E');
          else if (nibble == 0xC)
            text += "E-";
          else if (nibble == 0xE)
            text.push_back('-');
          else if (nibble == 0xF)
            done = true;
          if (done) break;
        }
        if (done) break;
      }
      ++at;
      operands.push_back(std::strtod(text.c_str(), nullptr));
    } else {
      // Reached by the bytes 22 to 27, 31 and 255.
      cff.Broken("its CFF data holds a DICT it cannot read");
    }
  }
  return entries;
}

}  // namespace

// `data` is needed only during the call, since the result holds its own copies of the CFF data and
// the name.
OpenTypeFont ParseOpenTypeFont(std::string_view data, const std::string& path) {
  const Bytes bytes(data, path);
  const auto tables = ReadTableDirectory(bytes);
  OpenTypeFont font;

  const Table& head = Require(tables, "head", bytes);
  const double unitsPerEm = bytes.U16(head.offset + 18);
  // Also rules out 0, by which perMille would divide.
  if (unitsPerEm < 16) bytes.Broken("its units per em are not valid");
  // With 2048 units per em, 1434 units are 700.2 and become 700.
  const auto perMille = [unitsPerEm](double units) {
    return static_cast<int>(std::lround(units * 1000.0 / unitsPerEm));
  };
  for (std::size_t i = 0; i < 4; ++i) font.boundingBox[i] = perMille(bytes.S16(head.offset + 36 + 2 * i));

  const Table& os2 = Require(tables, "OS/2", bytes);
  font.ascent = perMille(bytes.S16(os2.offset + 68));
  font.descent = perMille(bytes.S16(os2.offset + 70));
  // Versions of the table before 2 have no cap height field, so the ascent stands in for it.
  font.capHeight = bytes.U16(os2.offset) >= 2 ? perMille(bytes.S16(os2.offset + 88)) : font.ascent;

  const Table& post = Require(tables, "post", bytes);
  // A signed 16.16 fixed-point number: 0xFFF40000 is -12 degrees.
  font.italicAngle = static_cast<std::int32_t>(bytes.U32(post.offset + 4)) / 65536.0;
  font.fixedPitch = bytes.U32(post.offset + 12) != 0;

  // Advance widths of the glyphs the WinAnsi codes show.
  const Table& hhea = Require(tables, "hhea", bytes);
  const std::uint16_t metricCount = bytes.U16(hhea.offset + 34);
  if (metricCount == 0) bytes.Broken("it has no horizontal metrics");
  const Table& hmtx = Require(tables, "hmtx", bytes);
  const CharacterMap characters(bytes, Require(tables, "cmap", bytes));
  for (unsigned code = 0x20; code <= 0xFF; ++code) {
    const char32_t character = WinAnsiToUnicode(static_cast<unsigned char>(code));
    // Codes without a character, and below those without a glyph, keep the width 0 from the
    // initialiser.
    if (character == 0) continue;
    const std::uint16_t glyph = characters.GlyphFor(character);
    if (glyph == 0) continue;
    // Glyphs past the last full metric share its advance. A font with a single metric therefore
    // gives every glyph entry 0. The check for a zero count above keeps the subtraction from
    // wrapping.
    const std::size_t metric = std::min<std::size_t>(glyph, metricCount - 1u);
    // A metric takes 4 bytes, the advance followed by a side bearing that is not needed here.
    font.widths[code] = static_cast<std::int16_t>(perMille(bytes.U16(hmtx.offset + 4 * metric)));
  }

  // The CFF data: its font's name, and the vertical stem width from its Private DICT.
  const Table& cffTable = Require(tables, "CFF ", bytes);
  // The copy is made before parsing because the INDEX items below are views into it; font.cff must
  // not change while they are in use.
  font.cff = std::string(bytes.Slice(cffTable.offset, cffTable.length));
  const Bytes cff(font.cff, path);
  // Byte 2 of the CFF header gives the header's size, which is where the Name INDEX begins. The
  // Top DICT INDEX follows directly after it.
  const CffIndex names = ReadCffIndex(cff, cff.U8(2));
  if (names.items.size() != 1) bytes.Broken("its CFF data must hold exactly one font");
  font.postScriptName = std::string(names.items.front());
  const CffIndex topDicts = ReadCffIndex(cff, names.end);
  if (topDicts.items.size() != 1) bytes.Broken("its CFF data must hold exactly one Top DICT");
  const auto top = ReadCffDict(topDicts.items.front(), cff);
  // Operator 12 30 (ROS) appears only in CID-keyed fonts.
  if (top.count(1230) != 0) bytes.Broken("its CFF data is CID-keyed; the library embeds name-keyed CFF fonts");
  const auto privateEntry = top.find(18);
  if (privateEntry == top.end() || privateEntry->second.size() != 2) bytes.Broken("its CFF data has no Private DICT");
  // Operator 18 stores the size before the offset, so the two operands are passed to Slice in
  // reverse. The offset counts from the start of the CFF data.
  const auto privateDict = ReadCffDict(
      cff.Slice(static_cast<std::size_t>(privateEntry->second[1]), static_cast<std::size_t>(privateEntry->second[0])),
      cff);
  const auto stdVW = privateDict.find(11);
  if (stdVW == privateDict.end() || stdVW->second.empty())
    bytes.Broken("its CFF data gives no vertical stem width (StdVW)");
  font.stemV = perMille(stdVW->second.front());
  return font;
}

OpenTypeFont ReadOpenTypeFont(const std::string& path, std::string_view providedBy) {
  // The path is UTF-8 on every system; Windows opens it through UTF-16.
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  std::error_code error;
  // With the error_code overload, a path that cannot be examined raises no filesystem exception;
  // its status matches neither of the first two types and ends in the last branch.
  const auto status = std::filesystem::status(file, error);
  // The reason in English whatever the locale, like every message of the library.
  std::string why;
  if (status.type() == std::filesystem::file_type::not_found) {
    why = "there is no such file";
  } else if (status.type() == std::filesystem::file_type::directory) {
    why = "it is a folder";
  } else if (status.type() != std::filesystem::file_type::regular) {
    why = "it is not a regular file";  // a device or pipe could be read forever
  }
  std::ifstream in;
  if (why.empty()) {
    in.open(file, std::ios::binary);
    if (!in) why = "it cannot be opened";
  }
  if (!why.empty()) {
    // The checks above share this one exit, so whatever the reason, the message names the path and
    // the file's provider.
    Fail(kPdfErrorFile,
         "The font file '" + path + "' cannot be read: " + why + ". It comes with " + std::string(providedBy) + ".");
  }
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail(kPdfErrorFile, "The font file '" + path + "' cannot be read to its end.");
  // The file's bytes go away on return, which is fine because the font owns what it keeps.
  return ParseOpenTypeFont(data, path);
}

}  // namespace varnholt::pdf
