#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "MessageBoxService.h"
#include "PageSetup.h"

// Told after each finished page; answering false abandons the document, which
// leaves no file behind and an older file at the path untouched.
using PageProgress = std::function<bool(std::int32_t pagesWritten, std::int32_t pageCount)>;

// Writes setup as a PDF test file and reports every outcome itself: through
// messages, and through two lines on standardOutput when the PDF library fails.
// A cancelled run reports nothing.
void WriteFramePages(const PageSetup& setup, MessageBoxService& messages,
                     std::ostream& standardOutput, const PageProgress& progress = {});
