#pragma once

// A test page's own lines read with Tesseract (LSTM, one line at a time): the
// "W x H" line gives its nominal size, the "<text> Page n" line its number.
// The line is first found in its upright region by its ink, then scaled so
// its letters stand some 36 pixels tall, the height Tesseract's English model
// reads best, with the region's other ink (a frame's side crossing it) left out.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <opencv2/core.hpp>

#include "TextCapture.h"

namespace tesseract {
class TessBaseAPI;
}

namespace measure {

enum class TextLineKind { Size, Page };

// Pixels a line's ink is scaled to: the height Tesseract's English model reads best.
constexpr double kReadHeight = 36.0;

// A line's ink cut out of its region, ready for the reader; or why there is none.
struct PreparedLine {
  cv::Mat luminance;         // 255 paper, 0 ink
  double inkHeightMm = 0.0;  // the line's letters as found
  std::string problem;       // empty when luminance holds the line
};
PreparedLine PrepareLine(const UprightText& region);

struct LineText {
  std::string text;     // as read, trimmed
  std::string problem;  // empty when text was read
};

// One per measure run: Tesseract's model loads once, when first needed.
class PageTextReader {
 public:
  PageTextReader();
  ~PageTextReader();
  PageTextReader(const PageTextReader&) = delete;
  PageTextReader& operator=(const PageTextReader&) = delete;

  LineText Read(const UprightText& region, TextLineKind kind);
  // Empty, or why no line can be read at all (Tesseract's English data missing).
  const std::string& Unavailable();

 private:
  std::unique_ptr<tesseract::TessBaseAPI> api_;
  bool started_ = false;
  std::string unavailable_;
};

// W and H of a size line as the writer prints it ("%.2f x %.2f"); nullopt for anything else.
std::optional<std::pair<double, double>> WrittenSizeOf(const std::string& text);

}  // namespace measure
