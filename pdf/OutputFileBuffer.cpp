// The buffering of OutputFile, the same on every system: bytes gather in one
// buffer and go to WriteAll, the system's part, a buffer at a time.
#include <cstring>

#include "Failure.h"
#include "OutputFile.h"
#include "pdflib.h"

namespace varnholt::pdf {

void OutputFile::Write(std::string_view bytes) {
  if (!buffer_) Fail(kPdfErrorInternal, "The PDF file '" + path_ + "' is already closed.");
  if (bytes.size() <= kBufferSize - used_) {
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
    return;
  }
  Flush();
  if (bytes.size() >= kBufferSize) {
    WriteAll(bytes.data(), bytes.size());
    flushed_ += bytes.size();
  } else {
    std::memcpy(buffer_.get(), bytes.data(), bytes.size());
    used_ = bytes.size();
  }
}

void OutputFile::Flush() {
  if (used_ == 0) return;
  WriteAll(buffer_.get(), used_);
  flushed_ += used_;
  used_ = 0;
}

void OutputFile::AllocateBuffer() { buffer_ = std::make_unique<char[]>(kBufferSize); }

void OutputFile::ReleaseBuffer() noexcept {
  buffer_.reset();
  used_ = 0;
}

}  // namespace varnholt::pdf
