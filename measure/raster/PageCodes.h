#pragma once

// The page's own code (see PageCodeText.h) read from a raster: a copy of the
// sheet reduced to about 300 dpi, where the code's 0.5 mm modules are some six
// pixels wide, is built a row at a time while the sheet is decoded; zxing-cpp
// then finds every QR code on it. Each code goes to the test page whose outer
// frame lies nearest its centre (the code sits in that page's slug, or inside
// its inner frame), and gives it its number, count and nominal geometry.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CoarseImage.h"
#include "FindTestPages.h"
#include "RasterDrawing.h"
#include "RasterLimits.h"

namespace measure {

class PageCodeReader {
 public:
  // Throws UnreadableFile when the reduced copy would pass the limits' buffer size.
  PageCodeReader(std::uint32_t width, std::uint32_t height, double dpi, const RasterLimits& limits,
                 const std::string& sheetName);
  void AddRow(std::uint32_t row, const std::uint8_t* darkness) { image_.AddRow(row, darkness); }

  // Gives the pages the codes found near them; a code that is not a page
  // code, or that lies near no page, becomes a note. `mirrored`, where given,
  // says for each page whether its code was seen mirror-wise, none where no
  // code was read on it.
  void Apply(const SheetScale& scale, std::vector<TestPage>& pages, std::vector<std::string>& notes,
             std::vector<std::optional<bool>>* mirrored = nullptr) const;

 private:
  CoarseImage image_;
};

}  // namespace measure
