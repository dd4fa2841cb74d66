#pragma once

// Identification: which of a sheet's rectangles is which frame, which way up
// each test page stands and in what order its pages are read. A rectangle is
// an outer frame when no other holds it; its inner frame is the largest
// rectangle inside it that shares none of its lines. A rectangle that holds
// none is an outer frame unless the evidence says it is an inner one whose
// outer frame is not on the sheet: its size against the nominal sizes, an
// outer frame's lines seen around it that make no rectangle, or the distance
// between its text lines (PageTextLines.h). Where nothing tells, `unsure` says so. A page code's
// finder squares are no frames. Pages are read row by row, a row being the
// frames whose heights overlap, and left to right within it.

#include <optional>
#include <string>
#include <vector>

#include "FindFrames.h"
#include "Orientation.h"
#include "PageTextLines.h"
#include "Report.h"

namespace measure {

struct FrameCandidate {
  std::optional<Quad> outer;  // full-resolution pixels, labelled from the test page's top-left corner
  std::optional<Quad> inner;
  PageOrientation orientation;
  std::string outerMissing;  // why the outer frame was not found, when it was not
  std::string unsure;        // for a lone rectangle taken as the outer frame: why nothing said which frame it is
  // For an inner frame alone: where its text lines lie down it, which is
  // where they are read, none where its ink shows none.
  std::optional<PageTextLines> innerTextLines;
};

struct SheetFrames {
  std::vector<FrameCandidate> frames;  // in reading order
  std::vector<std::string> notes;
};

// mmPerPixel: a full-resolution pixel's size along x and y; nominal: the
// values given as flags, of which the frames' sizes tell an inner frame alone.
// Whether a rectangle of these sides (mm) matches the nominal inner frame's
// size better than the outer frame's, either way round; none without all four.
std::optional<bool> InnerBySize(std::pair<double, double> sidesMm, const Nominal& nominal);

SheetFrames IdentifyFrames(const SheetCandidates& candidates, Point mmPerPixel, const Nominal& nominal);

}  // namespace measure
