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

// How a run ended; every outcome but Cancelled has been reported already.
enum class WriteOutcome { Written, Failed, Cancelled };

// Writes setup as a PDF test file and reports every outcome itself: through
// messages, and through two lines on standardOutput when the PDF library fails.
// A cancelled run reports nothing. Anything else that goes wrong on the way,
// such as memory running out or the progress callback throwing, ends the run
// as a failure with a warning; no file is left behind and an older file at the
// path stays as it was.
WriteOutcome WriteFramePages(const PageSetup& setup, MessageBoxService& messages, std::ostream& standardOutput,
                             const PageProgress& progress = {});

// Where PDF/X-4 reads NimbusSans-Bold from instead of beside the program or
// where fonts-urw-base35 installs it: a seam for tests of a missing font, not a
// setting of the user's.
WriteOutcome WriteFramePagesWithFontFile(const PageSetup& setup, const std::string& pdfxFontFile,
                                         MessageBoxService& messages, std::ostream& standardOutput);
