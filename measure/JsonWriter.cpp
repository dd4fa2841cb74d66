/*
 * Appends JSON text to the caller's string as calls arrive, keeping only two flags instead of a
 * stack of open containers. Opening a container clears the comma flag and closing one sets it,
 * because whatever was just closed is itself a finished value in its parent. Inside an object each
 * value must follow its own Key, and every Begin needs its matching End; neither is checked.
 * Numbers and strings go through free functions that can also be used without a writer.
 */
#include "JsonWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "RecentNumberTexts.h"

namespace measure {
namespace {

// Length of the UTF-8 sequence at text[at], or 0 where it is not one
// (overlong, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  // The initial range already covers the plain case; the branches below narrow it for the four
  // lead bytes where a second byte could make an invalid code point, such as E0 9F (overlong) or
  // ED A0 (a surrogate).
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, which would otherwise run past the end of a sequence cut
  // short.
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

}  // namespace

void AppendJsonNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // nlohmann's own digits (Grisu2), so that what scripts read stays as it was:
  // std::to_chars' shortest form differs in the last digits of about one
  // number in a thousand ("1728.645218" for "1728.6452180000001").
  // A report writes the same few values on every sheet.
  thread_local RecentNumberTexts recent;
  constexpr int kGrisu = -1;
  // An empty result can stand for a miss because a number's text is never empty. Find and Keep
  // have to be given the same second argument.
  if (const std::string_view known = recent.Find(value, kGrisu); !known.empty()) {
    out += known;
    return;
  }
  const std::string text = nlohmann::json(value).dump();
  recent.Keep(value, kGrisu, text);
  out += text;
}

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    // Plain ASCII in one go: keys and most notes are nothing else.
    std::size_t plain = at;
    while (plain < text.size()) {
      const auto c = static_cast<unsigned char>(text[plain]);
      // 0x7F counts as plain and is copied as it is; among ASCII only control characters below
      // 0x20, the quote and the backslash need escaping.
      if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') break;
      ++plain;
    }
    out.append(text.data() + at, plain - at);
    at = plain;
    if (at == text.size()) break;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) {
      AppendEscaped(out, c);
      ++at;
      continue;
    }
    const std::size_t length = Utf8Length(text, at);
    // Skips a single byte and tries again at the next, so a valid character after a bad byte
    // survives. A three-byte sequence cut to E2 82 gives two replacement characters, one for each
    // byte.
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    out.append(text.data() + at, length);
    at += length;
  }
  out += '"';
}

void JsonWriter::BeforeValue() {
  // The value after a key takes no comma, as Key has already written the one before the name. For
  // {"a":1,"b":[]} the comma comes from Key("b"), while BeginArray only clears the flag.
  if (afterKey_) {
    afterKey_ = false;
  } else if (needsComma_) {
    out_ += ',';
  }
}

JsonWriter& JsonWriter::BeginObject() {
  BeforeValue();
  out_ += '{';
  needsComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  out_ += '}';
  // Whatever follows in the parent needs a comma, even when this object was empty.
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_ += '[';
  needsComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  out_ += ']';
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  // The comma, the quoted name and the colon in one append: a report writes thousands.
  std::array<char, 64> text{};
  std::size_t length = 0;
  if (!afterKey_ && needsComma_) text[length++] = ',';
  afterKey_ = false;
  // The 4 covers a comma, two quotes and a colon, so names of up to 60 bytes fit the buffer. A
  // longer one is appended piece by piece, after the comma if one was due.
  if (key.size() + 4 > text.size()) {
    out_.append(text.data(), length).append(1, '"').append(key).append("\":");
  } else {
    text[length++] = '"';
    key.copy(text.data() + length, key.size());
    length += key.size();
    text[length++] = '"';
    text[length++] = ':';
    out_.append(text.data(), length);
  }
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  BeforeValue();
  AppendJsonNumber(out_, value);
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Integer(long long value) {
  BeforeValue();
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  std::array<char, 24> digits{};
  out_.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Unsigned(unsigned long long value) {
  BeforeValue();
  std::array<char, 24> digits{};
  out_.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendJsonString(out_, text);
  needsComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
  // The text must be exactly one complete value: it is not checked, and the comma handling treats
  // it as one.
  BeforeValue();
  out_ += json;
  needsComma_ = true;
  return *this;
}

}  // namespace measure
