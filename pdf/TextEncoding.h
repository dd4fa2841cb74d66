#pragma once

// Text from the caller's encodings into what the PDF holds.

#include <string>
#include <string_view>

namespace varnholt::pdf {

// The replacement for a character the encoding cannot show.
inline constexpr char kUnshownCharacter = '?';

// UTF-8 to WinAnsi (Windows code page 1252) codes. A character WinAnsi
// cannot show, a control character and every invalid UTF-8 sequence become '?'.
void AppendUtf8AsWinAnsi(std::string& out, std::string_view utf8);

// WinAnsi codes as given, except that codes which show nothing (control
// bytes and the five unused codes) become '?'.
void AppendShowableWinAnsi(std::string& out, std::string_view winAnsi);

// The Unicode character a WinAnsi code shows, or 0 for a code that shows nothing.
char32_t WinAnsiToUnicode(unsigned char code);

// True when every byte is printable ASCII, tab, line feed or carriage return:
// such a text means the same in PDFDocEncoding.
bool IsPlainAscii(std::string_view text);

// UTF-8 to UTF-16BE with a byte order mark, as PDF text strings take it; an
// invalid UTF-8 sequence becomes U+FFFD.
std::string Utf8ToUtf16BigEndian(std::string_view utf8);

}  // namespace varnholt::pdf
