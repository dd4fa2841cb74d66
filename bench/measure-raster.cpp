// Measures one raster file with the raster front and prints one line per test
// page found; what bench/measure-raster times until `framepages measure`
// reads rasters itself.
#include <cstdio>
#include <exception>

#include "MeasureRaster.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: measure-raster FILE\n");
    return 2;
  }
  try {
    const measure::RasterMeasurement result = measure::MeasureRasterFile(argv[1], {});
    for (std::size_t i = 0; i < result.measurement.pages.size(); ++i) {
      const measure::TestPage& page = result.measurement.pages[i];
      std::printf("sheet %d page %lld: x %.4f y %.4f width %.4f height %.4f rotation %.5f, %zu edge samples\n",
                  page.sheet, page.page, page.corners[0].x, page.corners[0].y, page.width, page.height, page.rotation,
                  result.fits[i].outer.edgeSamples);
    }
    return result.measurement.pages.empty() ? 1 : 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "cannot measure '%s': %s\n", argv[1], failure.what());
    return 2;
  }
}
