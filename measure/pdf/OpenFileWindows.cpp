/*
 * Opens a path with Win32, accepts only a disk file that is not empty, and then reads bytes from
 * its start or passes the handle on to qpdf. The constructor makes all the checks, so a
 * constructed object has an open handle and a size above zero. TakeAsSource gives the handle away,
 * so Read belongs before it.
 */
#include "OpenFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <qpdf/FileInputSource.hh>

#include "Measurement.h"
#include "WideText.h"

namespace measure {
namespace {

HANDLE Handle(std::intptr_t file) { return reinterpret_cast<HANDLE>(file); }

// Call it straight after the call that failed: another Win32 call may replace the thread's error
// code.
UnreadableFile LastError() { return UnreadableFile(varnholt::win32::SystemErrorText(GetLastError())); }

}  // namespace

OpenFile::OpenFile(const std::string& path) {
  const std::optional<std::wstring> widePath = varnholt::win32::WideFromUtf8(path);
  if (!widePath) throw UnreadableFile("its name is not valid UTF-8");
  // Backup semantics open a folder too, so that it is named as one; a pipe
  // opened here is refused before any read could wait on it.
  const HANDLE handle =
      CreateFileW(widePath->c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw LastError();
  file_ = reinterpret_cast<std::intptr_t>(handle);
  open_ = true;
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_PIPE) throw UnreadableFile("it is a named pipe, not a file");
  if (type == FILE_TYPE_CHAR) throw UnreadableFile("it is a device, not a file");
  BY_HANDLE_FILE_INFORMATION information{};
  if (type != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information)) {
    throw UnreadableFile("it is not a regular file");
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    throw UnreadableFile("it is a folder, not a file");
  }
  // Widened before the shift, since a 32-bit value cannot be shifted by 32. High 1 and low 5 give
  // 4294967301.
  size_ = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
  if (size_ == 0) throw UnreadableFile("the file is empty");
}

OpenFile::~OpenFile() {
  if (open_) CloseHandle(Handle(file_));
}

std::string OpenFile::Read(std::size_t count) const {
  std::string bytes(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    // The offset goes with each call, so a read starts at `done` wherever the handle's file
    // position stands.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(done & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
    // ReadFile counts in 32 bits, so a larger request is split: 3 GiB takes at least three rounds.
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(Handle(file_), bytes.data() + done, wanted, &got, &at)) {
      // With an offset given, a read at the end of the file fails with this code; it means a short
      // result, not an error.
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      throw UnreadableFile("it cannot be read: " + varnholt::win32::SystemErrorText(GetLastError()));
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

std::shared_ptr<InputSource> OpenFile::TakeAsSource(const std::string& path) {
  // Binary mode, because text mode would translate line ends and the offsets in the PDF would no
  // longer fit.
  const int descriptor = _open_osfhandle(file_, _O_RDONLY | _O_BINARY);
  if (descriptor < 0) throw UnreadableFile("it cannot be read: no descriptor for its handle");
  open_ = false;  // the descriptor owns the handle now
  FILE* file = _fdopen(descriptor, "rb");
  if (file == nullptr) {
    // Closes the handle too; `open_` is already false, so the destructor does not close it a
    // second time.
    _close(descriptor);
    throw UnreadableFile("it cannot be read: no stream for its descriptor");
  }
  auto source = std::make_shared<FileInputSource>();
  source->setFile(path.c_str(), file, true);
  return source;
}

}  // namespace measure
