/*
 * Turns text from one encoding into another, one character or byte at a time, and appends the
 * result to a string. UTF-8 input passes through one decoder, whose result is then looked up as a
 * WinAnsi code or split into UTF-16 units. Text already in WinAnsi is only filtered, by the same
 * table that answers which character a code shows. The functions share constants but no changing
 * state, so calls need no order.
 */
#include "TextEncoding.h"

#include <array>
#include <cstdint>

namespace varnholt::pdf {
namespace {

// Lies above U+10FFFF, the highest value the decoder can produce, so it can't be mistaken for a
// character.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// The Unicode characters of WinAnsi codes 0x80..0x9F; 0 where the code is unused.
constexpr std::array<char32_t, 32> kWinAnsi80To9F = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

bool IsPrintableAscii(unsigned char code) { return code >= 0x20 && code < 0x7F; }

bool IsShowableWinAnsi(unsigned char code) {
  if (IsPrintableAscii(code)) return true;
  if (code >= 0xA0) return true;
  // The lower bound keeps 0x7F out of the table, where the index would fall below 0. Code 0x81 is
  // in range but its entry is 0, so it shows nothing.
  return code >= 0x80 && code < 0xA0 && kWinAnsi80To9F[code - 0x80u] != 0;
}

char WinAnsiFor(char32_t character) {
  // In these two ranges the code equals the character's number: U+00E9 becomes 0xE9.
  if ((character >= 0x20 && character < 0x7F) || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<char>(character);
  }
  for (std::size_t i = 0; i < kWinAnsi80To9F.size(); ++i) {
    // Without the test for 0, U+0000 would match the first unused entry and come out as code 0x81.
    if (kWinAnsi80To9F[i] != 0 && kWinAnsi80To9F[i] == character) return static_cast<char>(0x80 + i);
  }
  return kUnshownCharacter;
}

}  // namespace

char32_t WinAnsiToUnicode(unsigned char code) {
  if (!IsShowableWinAnsi(code)) return 0;
  return code >= 0x80 && code < 0xA0 ? kWinAnsi80To9F[code - 0x80u] : code;
}

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes one character at `at` and moves past it; an invalid sequence gives
// kInvalid and moves past its longest valid-looking prefix (at least one byte),
// as the Unicode "maximal subpart" practice does.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  // Reads without a bounds check, so the caller must ensure `at` is below the text's size.
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int length = 0;
  char32_t character = 0;
  char32_t lowest = 0;
  unsigned char secondMin = 0x80;
  unsigned char secondMax = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, character = lead & 0x1Fu, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, character = lead & 0x0Fu, lowest = 0x800;
    if (lead == 0xE0) secondMin = 0xA0;
    if (lead == 0xED) secondMax = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, character = lead & 0x07u, lowest = 0x10000;
    if (lead == 0xF0) secondMin = 0x90;
    if (lead == 0xF4) secondMax = 0x8F;  // nothing above U+10FFFF
  } else {
    return kInvalid;
  }
  for (int i = 1; i < length; ++i) {
    if (at >= text.size()) return kInvalid;
    const auto byte = static_cast<unsigned char>(text[at]);
    const bool fits = i == 1 ? (byte >= secondMin && byte <= secondMax) : IsContinuation(byte);
    // The byte that doesn't fit stays unread and starts the next character: E2 82 41 gives
    // kInvalid once and then 'A'.
    if (!fits) return kInvalid;
    // Each continuation byte adds six bits. For E2 82 AC the value grows from 0x2 to 0x82 and then
    // to 0x20AC, the euro sign.
    character = (character << 6) | (byte & 0x3Fu);
    ++at;
  }
  return character >= lowest ? character : kInvalid;
}

void AppendUtf16(std::string& out, char32_t character) {
  auto unit = [&out](std::uint32_t value) {
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
  };
  if (character < 0x10000) {
    unit(character);
  } else {
    const std::uint32_t offset = character - 0x10000;
    // Ten bits go into each surrogate. U+1F600 has offset 0xF600, which gives 0xD83D and 0xDE00.
    unit(0xD800 + (offset >> 10));
    unit(0xDC00 + (offset & 0x3FF));
  }
}

}  // namespace

void AppendUtf8AsWinAnsi(std::string& out, std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    // Printable ASCII, the common case, goes over a run at a time.
    std::size_t end = at;
    while (end < utf8.size() && IsPrintableAscii(static_cast<unsigned char>(utf8[end]))) ++end;
    out.append(utf8, at, end - at);
    at = end;
    if (at == utf8.size()) break;
    // Moves on by at least one byte, so the loop ends even on wholly invalid input. Control
    // characters such as a line feed come here too and leave as '?'.
    const char32_t character = DecodeUtf8(utf8, at);
    out.push_back(character == kInvalid ? kUnshownCharacter : WinAnsiFor(character));
  }
}

void AppendShowableWinAnsi(std::string& out, std::string_view winAnsi) {
  for (const char c : winAnsi) {
    out.push_back(IsShowableWinAnsi(static_cast<unsigned char>(c)) ? c : kUnshownCharacter);
  }
}

bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' || byte == '\r';
    if (!plain) return false;
  }
  return true;
}

std::string Utf8ToUtf16BigEndian(std::string_view utf8) {
  // The byte order mark is there even for empty input, so the result is at least two bytes long.
  std::string out = "\xFE\xFF";
  std::size_t at = 0;
  while (at < utf8.size()) {
    const char32_t character = DecodeUtf8(utf8, at);
    AppendUtf16(out, character == kInvalid ? 0xFFFD : character);
  }
  return out;
}

}  // namespace varnholt::pdf
