/*
 * Builds the path of the font file to embed from the folder of the running program. Where the
 * program's own path cannot be found, Windows falls back to the bare file name, while other
 * platforms go to the system font. The path returned is not promised to exist.
 */
#include "EmbeddedFontFile.h"

#include <filesystem>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace varnholt::pdf {

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
constexpr std::string_view kProvider =
    "the zip of Varnholt for Windows and belongs in the same folder as Varnholt.exe and framepages.exe";

std::optional<fs::path> ProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    // A length equal to the buffer size means the name was cut short, so only a smaller one ends
    // the loop; the buffer grows 260, 520, 1040.
    if (length < name.size()) {
      name.resize(length);
      return fs::path(name);
    }
    name.resize(name.size() * 2);  // cut short: a longer path than MAX_PATH
  }
}
#else
constexpr std::string_view kProvider = "the Debian package fonts-urw-base35";
constexpr std::string_view kSystemFontFile = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf";

std::optional<fs::path> ProgramFile() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return program;
}
#endif

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

std::string DefaultEmbeddedFontFile() {
  const std::optional<fs::path> program = ProgramFile();
  const fs::path beside = program ? program->parent_path() / kEmbeddedFontFileName : fs::path(kEmbeddedFontFileName);
#ifdef _WIN32
  return Utf8(beside);
#else
  std::error_code error;
  // An error from exists() counts as no file here instead of throwing.
  return program && fs::exists(beside, error) ? Utf8(beside) : std::string(kSystemFontFile);
#endif
}

std::string_view EmbeddedFontProvider() { return kProvider; }

}  // namespace varnholt::pdf
