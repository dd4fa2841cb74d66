/*
 * Converts text between UTF-8 and UTF-16 and turns system error numbers into UTF-8 messages. Each
 * conversion asks the system twice, first for the length and then to fill a string of exactly that
 * length. WideFromUtf8 reports bad input as nullopt, while Utf8FromWide gives an empty string when
 * it cannot convert; SystemErrorText passes its result through the latter.
 */
#include "WideText.h"

#include <windows.h>

#include <climits>
#include <string>

namespace varnholt::win32 {

std::optional<std::wstring> WideFromUtf8(std::string_view text) {
  // An empty text is valid, but the system call fails for a length of 0, so it is answered here
  // rather than reported as bad input.
  if (text.empty()) return std::wstring();
  // The system takes lengths as int, and the cast below would overflow beyond INT_MAX.
  if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
  const int size = static_cast<int>(text.size());
  const int wideSize = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wideSize <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wideSize);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(text.size());
  const int narrowSize = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (narrowSize <= 0) return {};
  std::string narrow(static_cast<std::size_t>(narrowSize), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), narrowSize, nullptr, nullptr);
  return narrow;
}

std::string SystemErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system stores a pointer to memory it allocates, so the
  // argument is the address of the pointer, cast to the declared type. LocalFree must release that
  // memory after the copy.
  DWORD length = FormatMessageW(flags, nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0) {
    // Language 0 lets the system search its own languages when US English is not installed.
    length = FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  }
  if (length == 0 || buffer == nullptr) return "system error " + std::to_string(error);
  std::wstring text(buffer, length);
  LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
    text.pop_back();
  }
  return Utf8FromWide(text);
}

}  // namespace varnholt::win32
