// The line reader where Tesseract is not built (Windows): every line is
// unreadable for one stated reason, so the size comes from flags or the code.
#include "PageText.h"

// The reader's handle to a Tesseract that this build never starts; defined
// only so that the reader's std::unique_ptr can be destroyed.
namespace tesseract {
class TessBaseAPI {};
}  // namespace tesseract

namespace measure {

PageTextReader::PageTextReader() = default;
PageTextReader::~PageTextReader() = default;

const std::string& PageTextReader::Unavailable() {
  started_ = true;
  unavailable_ =
      "Tesseract is not in the Windows build: give the nominal sizes with --outer-width and the like, or print "
      "the page code";
  return unavailable_;
}

LineText PageTextReader::Read(const UprightText&, TextLineKind) { return {"", Unavailable()}; }

}  // namespace measure
