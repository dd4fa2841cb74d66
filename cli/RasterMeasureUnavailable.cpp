#include "RasterMeasure.h"

#include "RasterFormat.h"

// libtiff, libpng, libcups, OpenCV and zxing-cpp are not built for Windows:
// a raster is refused by name, and its PDF can still be measured.
const bool kRasterInputBuilt = false;

std::string OverlayPictureOf(const std::string&, std::size_t) { return {}; }

SheetProgressCallback TerminalProgress(std::ostream&) { return {}; }

Measured MeasureRaster(const MeasureRequest&, const std::string& file, const SheetProgressCallback&) {
  throw measure::UnreadableFile(
      std::string("raster input (here ") + measure::RasterFormatName(measure::RasterFormatOfFile(file)) +
      ") is not in the Windows build: measure the PDF it was made from here, or the raster with framepages on "
      "Linux");
}
