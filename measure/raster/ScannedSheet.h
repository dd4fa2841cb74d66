#pragma once

// A sheet read as a scan: the paper seen on the coarse image, the pixels along
// its four sides (and along the first test page's ladders) kept on the fine
// pass, then its sides fitted and the frame every position is counted in from
// then on, and the ladders read.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CoarseImage.h"
#include "EdgeBands.h"
#include "IdentifyFrames.h"
#include "MeasureRaster.h"
#include "PaperFrame.h"

namespace measure {

class ScannedSheet {
 public:
  // nullopt when the coarse image shows no paper against a darker background.
  static std::optional<ScannedSheet> Find(const CoarseImage& coarse, const std::vector<FrameCandidate>& candidates,
                                          double halfWidth, const RasterSheetInfo& info);

  std::size_t Pixels() const;
  void Allocate();
  void AddRow(std::uint32_t row, const std::uint8_t* darkness);

  // After the fine pass: the paper's frame, with notes on what was done to
  // the positions; nullopt (and a note why) when its sides cannot be located.
  std::optional<PaperFrame> Frame(const RasterSheetInfo& info, const RasterOptions& options,
                                  std::optional<Point> pageTop, std::vector<std::string>& notes);

  // The paper's frame again with each side i moved out by by[i] pixels, to
  // the line of an outer frame that runs along it (FrameAtPaperEdge.h), the
  // sides first fitted anew at the line's inner edge when it runs along all
  // four; TakeFit makes its corners the paper's.
  struct Refit {
    PaperFrame frame;
    Quad corners;
  };
  Refit FrameAtLine(const std::array<double, 4>& by, const RasterSheetInfo& info, const RasterOptions& options,
                    std::optional<Point> pageTop) const;
  void TakeFit(const Quad& corners) { fitted_ = fit_.corners = corners; }
  // The paper's sides as fitted: their residual, samples and corners.
  FrameFit PaperFit() const { return fit_; }

  // The ladders along the outer frame with these corners (full-resolution
  // pixels, the test page's top-left first), read into the paper, with a note.
  void ReadLadders(const Quad& outer, const RasterSheetInfo& info, ScannedPaper& paper,
                   std::vector<std::string>& notes) const;

 private:
  ScannedSheet(const Quad& coarse, double halfWidth, const RasterSheetInfo& info);
  void AddLadderBands(const Quad& outer, double slack, const RasterSheetInfo& info);

  Quad coarse_;
  double halfWidth_;
  std::uint32_t width_, height_;
  std::vector<Band> bands_;
  std::optional<Quad> fitted_;  // the paper's corners once its sides are fitted
  FrameFit fit_;
  double edgeStandardMm_ = 0.0;
  std::vector<Band> ladderBands_;
  std::vector<std::size_t> ladderSides_;
};

// Why a sheet measured with --scan shows no paper to count from.
std::string NoPaperRefusal();

// Refuses a scanner's scale no scanner has, naming it.
void CheckScannerScale(const RasterOptions& options);

}  // namespace measure
