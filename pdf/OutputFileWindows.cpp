#include <windows.h>

#include <atomic>
#include <cstring>
#include <utility>

#include "Failure.h"
#include "OutputFile.h"
#include "WideText.h"
#include "pdflib.h"

// The temporary file is opened with DELETE access and marked for deletion at
// once (FileDispositionInfo), so the system removes it when the process ends,
// however it ends. FILE_FLAG_DELETE_ON_CLOSE would do that too, but that flag
// cannot be taken back: it travels with a rename and would delete the finished
// file at CloseHandle. The disposition can be cleared just before the rename.

namespace varnholt::pdf {
namespace {

// The target's own name may be as long as a name can be; the temporary name
// keeps only this much of it, so that it fits too.
constexpr std::size_t kLongestNamePartInTemporaryName = 200;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The full path in the form that lifts the MAX_PATH limit: \\?\C:\... or \\?\UNC\server\share\...
std::wstring LongPathForm(const std::wstring& full) {
  if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring TemporaryName(const std::wstring& folder, const std::wstring& base) {
  static std::atomic<unsigned> counter{0};
  const unsigned long long salt = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                                  (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^ GetTickCount64();
  wchar_t suffix[17];
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  for (int i = 0; i < 16; ++i) suffix[i] = kDigits[(salt >> (4 * i)) & 15];
  suffix[16] = L'\0';
  return folder + L"\\." + base.substr(0, kLongestNamePartInTemporaryName) + L"." + suffix + L".tmp";
}

bool SetDeleteDisposition(HANDLE file, bool deleteFile) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deleteFile ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::uint64_t firstOffset) : path_(std::move(path)), flushed_(firstOffset) {
  if (path_.empty()) Fail(kPdfErrorFile, "Couldn't open the PDF file '': the path is empty.");
  const auto wide = win32::WideFromUtf8(path_);
  if (!wide) Fail(kPdfErrorFile, "Couldn't open the PDF file '" + path_ + "': the path is not valid UTF-8.");
  if (path_ == kStandardOutputName) {
    // "-" is standard output, written as it comes. Through the
    // system's handle, not the C runtime's text-mode stream: no byte of the
    // PDF may become CR LF.
    HANDLE process = GetCurrentProcess();
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(process, out, process, &handle_, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
      handle_ = nullptr;
      FailWith("write the PDF file to standard output as", out == nullptr ? ERROR_INVALID_HANDLE : GetLastError());
    }
    toStandardOutput_ = true;
    AllocateBuffer();
    return;
  }
  if (IsSeparator(wide->back())) {
    Fail(kPdfErrorFile, "Couldn't open the PDF file '" + path_ + "': the path names a folder.");
  }

  const DWORD needed = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
  if (needed == 0) FailWith("open the PDF file", GetLastError());
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide->c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) FailWith("open the PDF file", GetLastError());
  full.resize(length);
  targetWide_ = LongPathForm(full);

  const DWORD attributes = GetFileAttributesW(targetWide_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      Fail(kPdfErrorFile, "Couldn't open the PDF file '" + path_ + "': a folder has that name.");
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) FailWith("open the PDF file", ERROR_ACCESS_DENIED);
    // Refused now rather than at the rename, when the pages would be lost.
    HANDLE existing =
        CreateFileW(targetWide_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) FailWith("open the PDF file", GetLastError());
    CloseHandle(existing);
  } else {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) FailWith("open the PDF file", error);
  }

  const auto slash = targetWide_.find_last_of(L"\\/");
  target_ = path_;
  folder_ = win32::Utf8FromWide(targetWide_.substr(0, slash));
  // Before the file exists: a constructor that throws runs no destructor to close it.
  AllocateBuffer();
  OpenTemporary();
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::OpenTemporary() {
  const auto slash = targetWide_.find_last_of(L"\\/");
  const std::wstring folder = targetWide_.substr(0, slash);
  const std::wstring base = targetWide_.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring candidate = TemporaryName(folder, base);
    HANDLE file =
        CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      FailWith("create the PDF file", error);
    }
    if (!SetDeleteDisposition(file, true)) {
      const DWORD error = GetLastError();
      // Closing a file that is not yet marked leaves it: remove it by name.
      CloseHandle(file);
      DeleteFileW(candidate.c_str());
      FailWith("create the PDF file", error);
    }
    handle_ = file;
    return;
  }
  FailWith("create the PDF file", ERROR_FILE_EXISTS);
}

void OutputFile::WriteAll(const char* data, std::size_t size) {
  if (handle_ == nullptr) Fail(kPdfErrorInternal, "The PDF file '" + path_ + "' is already closed.");
  constexpr std::size_t kLargestWrite = 1u << 30;
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(size < kLargestWrite ? size : kLargestWrite);
    DWORD written = 0;
    if (!WriteFile(handle_, data, chunk, &written, nullptr)) FailWith("write the PDF file", GetLastError());
    if (written == 0) FailWith("write the PDF file", ERROR_DISK_FULL);
    data += written;
    size -= written;
    fileSize_ += written;
  }
}

void OutputFile::Commit() {
  Flush();
  if (toStandardOutput_) {
    // No FlushFileBuffers: on a pipe it would wait for the reader.
    if (!CloseHandle(std::exchange(handle_, nullptr))) FailWith("write the PDF file", GetLastError());
    return;
  }
  if (!FlushFileBuffers(handle_)) FailWith("write the PDF file", GetLastError());

  // FILE_RENAME_INFO ends in a name of FileNameLength bytes.
  const std::size_t nameBytes = targetWide_.size() * sizeof(wchar_t);
  std::unique_ptr<unsigned char[]> storage(new unsigned char[sizeof(FILE_RENAME_INFO) + nameBytes]());
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(storage.get());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(rename->FileName, targetWide_.data(), nameBytes);

  // The file must outlive its handle from here on; should the rename fail, it
  // is marked again, so that the failure leaves nothing behind.
  if (!SetDeleteDisposition(handle_, false)) FailWith("put the PDF file in place at", GetLastError());
  if (!SetFileInformationByHandle(handle_, FileRenameInfo, rename,
                                  static_cast<DWORD>(sizeof(FILE_RENAME_INFO) + nameBytes))) {
    const DWORD error = GetLastError();
    SetDeleteDisposition(handle_, true);
    FailWith("put the PDF file in place at", error);
  }
  if (!CloseHandle(std::exchange(handle_, nullptr))) FailWith("write the PDF file", GetLastError());
}

void OutputFile::Discard() noexcept {
  // Still marked for deletion: closing the handle removes the file (or ends
  // this copy of standard output's handle).
  if (handle_ != nullptr) CloseHandle(std::exchange(handle_, nullptr));
  ReleaseBuffer();
}

void OutputFile::FailWith(const std::string& action, unsigned long error) {
  Fail(kPdfErrorFile, "Couldn't " + action + " '" + path_ + "': " + win32::SystemErrorText(error) + ".");
}

}  // namespace varnholt::pdf
