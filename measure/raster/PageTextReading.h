#pragma once

// A test page's nominal values from its own lines where it carries no code:
// the regions of each frame's two lines are known from the coarse find, their
// pixels kept in the second pass, and read once the pages are found.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "FindTestPages.h"
#include "IdentifyFrames.h"
#include "MeasureRaster.h"
#include "PageText.h"
#include "RasterDrawing.h"
#include "TextCapture.h"

namespace measure {

class PageTextCapture {
 public:
  // Throws UnreadableFile when the pixels kept would pass the limits' buffer size.
  PageTextCapture(const std::vector<FrameCandidate>& candidates, const RasterSheetInfo& info,
                  const RasterLimits& limits, const std::string& sheetName);
  void AddRow(std::uint32_t row, const std::uint8_t* darkness) { capture_.AddRow(row, darkness); }

  // Gives each page without a code the size its "W x H" line reads, and the
  // number its "Page n" line ends in; a line that cannot be read becomes a
  // note. Returns, for each page, whether its number came from its line.
  // A size line that reads only mirror-wise is read so, and its page line
  // with it: `mirrored`, where given, says for each page whether its size
  // line read mirror-wise, none where it read neither way.
  std::vector<bool> Apply(const SheetScale& scale, std::vector<TestPage>& pages, PageTextReader& reader,
                          std::vector<std::string>& notes, std::vector<std::optional<bool>>* mirrored = nullptr) const;

 private:
  struct FrameLines {
    Point centre;  // the outer frame's, full-resolution pixels
    std::size_t sizeLine = 0, pageLine = 0;
  };

  void AddAlongInner(const Quad& inner, const PageTextLines& lines, const RasterSheetInfo& info);

  TextCapture capture_;
  std::vector<FrameLines> frames_;
};

}  // namespace measure
