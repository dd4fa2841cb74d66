#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "PageSetup.h"

enum class MessageIcon { Warning, Information };

// The application-wide message box that the page writer reports through. The
// window program shows a real box; framepages prints a line.
class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
};

// Told after each finished page; answering false abandons the document, which
// leaves no file behind and an older file at the path untouched.
using PageProgress = std::function<bool(std::int32_t pagesWritten, std::int32_t pageCount)>;

// Writes setup as a PDF test file and reports every outcome itself: through
// messages, and through two lines on standardOutput when the PDF library fails.
// A cancelled run reports nothing.
void WriteFramePages(const PageSetup& setup, MessageBoxService& messages,
                     std::ostream& standardOutput, const PageProgress& progress = {});
