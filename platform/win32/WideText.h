#pragma once

// UTF-8 inside the program, UTF-16 at every Win32 call.

#include <optional>
#include <string>
#include <string_view>

namespace varnholt::win32 {

// Nothing when `text` is not valid UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// Unpaired surrogates become U+FFFD, as the system's own conversion does.
std::string Utf8FromWide(std::wstring_view text);

// The system's text for an error number (GetLastError), without the final full
// stop and line break, in US English where the system has it.
std::string SystemErrorText(unsigned long error);

}  // namespace varnholt::win32
