// PWG and CUPS raster where libcups is not built (Windows): refused by name.
#include "Measurement.h"
#include "RasterReader.h"

namespace measure {

std::unique_ptr<RasterReader> OpenCupsRasterReader(std::shared_ptr<const ByteSource>, const RasterLimits&) {
  throw UnreadableFile(
      "PWG and CUPS raster are not read on Windows (libcups is not in the Windows build): measure the file with "
      "framepages on Linux");
}

}  // namespace measure
