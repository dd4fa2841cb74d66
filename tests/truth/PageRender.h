#pragma once

// A test page as framepages writes it and Ghostscript renders it: the gray
// raster, and where the page's trim lies in it.

#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "TruthCase.h"

namespace truth {

struct PageRender {
  cv::Mat gray;               // 8-bit, 255 paper white
  double pixelsPerMmX = 0.0;  // exact: the resolution is chosen so the MediaBox is whole pixels
  double pixelsPerMmY = 0.0;
  cv::Point2d trimTopLeftMm;  // the trim's top-left corner, from the MediaBox's top-left corner
};

// The PostScript that turns off Ghostscript's fill adjustment (its default
// widens each fill by about a quarter pixel, which moves a half-clipped stroke).
extern const char* const kNoFillAdjust;

// The framepages flags that write this page (with --boxes, so the TrimBox is in the file).
// A number as a flag takes it: the shortest that reads back the same, a full stop under any locale.
std::string FlagNumber(double value);

// The frames' flags, as framepages writes the page and as measure holds it to them.
std::vector<std::string> FrameFlags(const WrittenPage& page);
std::vector<std::string> FramepagesFlags(const WrittenPage& page);

// Writes the page with framepages into folder and renders page `pageNumber`
// of it at about dpi. Throws std::runtime_error naming the step that failed.
PageRender RenderPage(const WrittenPage& page, int pageNumber, double dpi, bool antialiased,
                      const std::filesystem::path& framepages, const std::filesystem::path& folder);

}  // namespace truth
