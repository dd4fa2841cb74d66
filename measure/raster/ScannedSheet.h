#pragma once

// A sheet read as a scan: the paper seen on the coarse image, the pixels along
// its four sides kept on the fine pass, then its sides fitted and the frame
// every position is counted in from then on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CoarseImage.h"
#include "EdgeBands.h"
#include "MeasureRaster.h"
#include "PaperFrame.h"

namespace measure {

class ScannedSheet {
 public:
  // nullopt when the coarse image shows no paper against a darker background.
  static std::optional<ScannedSheet> Find(const CoarseImage& coarse, double halfWidth, std::uint32_t width,
                                          std::uint32_t height);

  std::size_t Pixels() const;
  void Allocate();
  void AddRow(std::uint32_t row, const std::uint8_t* darkness);

  // After the fine pass: the paper's frame, with notes on what was done to
  // the positions; nullopt (and a note why) when its sides cannot be located.
  std::optional<PaperFrame> Frame(const RasterSheetInfo& info, const RasterOptions& options,
                                  std::optional<Point> pageTop, std::vector<std::string>& notes) const;

 private:
  ScannedSheet(const Quad& coarse, double halfWidth, std::uint32_t width, std::uint32_t height);

  Quad coarse_;
  double halfWidth_;
  std::uint32_t width_, height_;
  std::vector<Band> bands_;
};

// Why a sheet measured with --scan shows no paper to count from.
std::string NoPaperRefusal();

}  // namespace measure
