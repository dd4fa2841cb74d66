// libpng reports errors by longjmp: its calls sit in one function with nothing
// to destroy between setjmp and them.
#include "PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <optional>

#include "WideText.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace measure {
namespace {

struct WriteState {
  char error[256] = {};
};

// Keeps the message for WriteTo, then jumps back into WriteRows; libpng does not allow this
// handler to return.
void KeepError(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  std::snprintf(state->error, sizeof state->error, "%s", message);
  png_longjmp(png, 1);
}

void DropWarning(png_structp, png_const_charp) {}

// False when any call in it fails. The caller owns `rows` and both structs, so the jump leaves
// nothing behind here.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, const RgbPicture& picture, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  return true;
}

std::string WriteTo(std::FILE* file, const RgbPicture& picture) {
  WriteState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, KeepError, DropWarning);
  if (png == nullptr) return "libpng cannot start";
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(picture.height);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    rows[y] = const_cast<png_bytep>(picture.pixels + static_cast<std::size_t>(y) * picture.rowBytes);
  }
  const bool written = info != nullptr && WriteRows(png, info, file, picture, rows.data());
  png_destroy_write_struct(&png, &info);
  if (!written) return state.error[0] != '\0' ? state.error : "libpng cannot write it";
  return {};
}

#ifndef _WIN32
// The rename below would put the picture where a device, a named pipe or a
// socket was: only a regular file, or nothing yet, is replaced.
void CheckReplaceable(const std::string& path) {
  if (path.empty()) throw PictureNotWritten("the path is empty");
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) return;
  if (S_ISREG(target.st_mode)) return;
  throw PictureNotWritten(S_ISDIR(target.st_mode) ? "it is a folder"
                                                  : "it is not a regular file (a device, a named pipe or a socket), "
                                                    "and only a regular file or a new path is replaced");
}
#endif

}  // namespace

#ifdef _WIN32
// Windows: written beside the target under a new name of its own, then moved
// over the target, so that a failure leaves an older picture as it was.
void WritePng(const RgbPicture& picture, const std::string& path) {
  const std::optional<std::wstring> target = varnholt::win32::WideFromUtf8(path);
  if (!target) throw PictureNotWritten("its name is not valid UTF-8");
  std::wstring temporary;
  std::FILE* file = nullptr;
  for (unsigned attempt = 0; file == nullptr; ++attempt) {
    temporary = *target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
    file = _wfopen(temporary.c_str(), L"wbx");
    if (file == nullptr && (errno != EEXIST || attempt == 100)) throw PictureNotWritten(std::strerror(errno));
  }
  std::string why = WriteTo(file, picture);
  if (std::fflush(file) != 0 && why.empty()) why = std::strerror(errno);
  if (_commit(_fileno(file)) != 0 && why.empty()) why = std::strerror(errno);
  if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty() && !MoveFileExW(temporary.c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING)) {
    why = varnholt::win32::SystemErrorText(GetLastError());
  }
  if (!why.empty()) {
    _wremove(temporary.c_str());
    throw PictureNotWritten(why);
  }
}
#else
void WritePng(const RgbPicture& picture, const std::string& path) {
  CheckReplaceable(path);
  std::string temporary = path + ".XXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) throw PictureNotWritten(std::strerror(errno));
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    const int error = errno;
    close(descriptor);
    std::remove(temporary.c_str());
    throw PictureNotWritten(std::strerror(error));
  }
  std::string why = WriteTo(file, picture);
  if (std::fflush(file) != 0 && why.empty()) why = std::strerror(errno);
  if (fsync(fileno(file)) != 0 && why.empty()) why = std::strerror(errno);
  if (std::fclose(file) != 0 && why.empty()) why = std::strerror(errno);
  // mkstemp makes the file readable by its owner only; a picture is for everyone the umask allows.
  const mode_t mask = umask(0);
  umask(mask);
  if (why.empty() && chmod(temporary.c_str(), 0666 & ~mask) != 0) why = std::strerror(errno);
  if (why.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) {
    std::remove(temporary.c_str());
    throw PictureNotWritten(why);
  }
}

#endif

}  // namespace measure
