/*
 * Turns the paper seen on a coarse image into the frame from which positions are counted. Find
 * sets up pixel bands along the paper's four sides and, if the first candidate has an outer frame,
 * across that frame's sides; Allocate and AddRow then fill them from the fine pass. Frame fits the
 * sides from the filled bands and stores the corners, residual and edge uncertainty. FrameAtLine
 * and ReadLadders build on that stored fit, so Frame has to run first: without it ReadLadders
 * returns at once and FrameAtLine may fall back to the coarse corners.
 */
#include "ScannedSheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "FrameAtPaperEdge.h"
#include "Ladder.h"
#include "PaperEdge.h"
#include "RasterLimits.h"
#include "RasterUnits.h"

namespace measure {
namespace {

// Prints with fixed decimals, then trims what carries nothing: at 3 decimals 1.5 gives "1.500" and
// then "1.5", 2 gives "2", and -0.0001 gives "-0.000", then "-0", then "0". The buffer is wide
// because a double in fixed notation can have over 300 digits before the point.
std::string Number(double value, int decimals) {
  std::array<char, 400> buffer{};
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals).ptr;
  std::string text(buffer.data(), end);
  // Zeros are cut only after a decimal point; without this test "100" printed with 0 decimals
  // would shrink to "1".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

// The length must not be zero; LadderPlaceOf turns away a side without length before it calls
// this.
Point Unit(Point p) { return (1.0 / Length(p)) * p; }

// Where the ladder across the frame's side would lie: from the middle of that
// side, square to it, out to the nearest of the paper's sides.
std::optional<LadderPlace> LadderPlaceOf(const Quad& frame, std::size_t side, const Quad& paper,
                                         const RasterSheetInfo& info) {
  const Point a = frame[side], b = frame[(side + 1) % 4];
  if (!(Length(b - a) > 0.0)) return std::nullopt;
  const Point middle = 0.5 * (a + b);
  Point centre{};
  for (const Point corner : frame) centre = centre + 0.25 * corner;
  const Point along = Unit(b - a);
  Point inward{-along.y, along.x};
  // Either perpendicular can come out above, depending on which way the corners go round, so it is
  // flipped to point at the frame's centre.
  if (Dot(inward, centre - middle) < 0.0) inward = -1.0 * inward;
  double nearest = INFINITY;
  for (std::size_t i = 0; i < 4; ++i) {
    const Point p = paper[i], q = paper[(i + 1) % 4];
    // Solves middle - t * inward = p + s * (q - p) for each paper side. As inward has length 1, t
    // is the distance outward in pixels, and s is the fraction of the way from p to q. With middle
    // (500, 100), inward (0, 1) and a paper side from (0, 20) to (1000, 20), t is 80 and s is 0.5.
    const double denominator = Cross(-1.0 * inward, q - p);
    // A paper side parallel to the ray never meets it, and dividing by a denominator near zero
    // would give a meaningless distance.
    if (std::abs(denominator) < 1e-9) continue;
    const double t = Cross(p - middle, q - p) / denominator;
    const double s = Cross(p - middle, -1.0 * inward) / denominator;
    // A negative t is a crossing behind the start, through the frame; s outside 0 to 1 is on the
    // side's extension beyond its corners.
    if (t > 0.0 && s >= 0.0 && s <= 1.0) nearest = std::min(nearest, t);
  }
  if (!std::isfinite(nearest)) return std::nullopt;
  LadderPlace place;
  place.edge = middle - nearest * inward;
  place.inward = inward;
  place.frameDistance = nearest;
  // One pixel along inward is measured in millimetres on each axis before it is inverted, so
  // unequal resolutions are respected. At 600 dpi both ways a pixel is 0.0423 mm, which gives
  // about 23.6 pixels per mm.
  place.pixelsPerMm = 1.0 / Length({inward.x * kMmPerInch / info.dpiX, inward.y * kMmPerInch / info.dpiY});
  return place;
}

// The frame positions are counted in from the paper with these corners.
PaperFrame FrameFrom(const Quad& corners, const RasterSheetInfo& info, const RasterOptions& options,
                     std::optional<Point> pageTop) {
  const Point placedAt = info.placedAt ? Point{info.placedAt->first, info.placedAt->second} : Point{};
  return FramePaper(corners, info.dpiX, info.dpiY, placedAt, options.scannerScale, pageTop);
}

}  // namespace

std::optional<ScannedSheet> ScannedSheet::Find(const CoarseImage& coarse, const std::vector<FrameCandidate>& candidates,
                                               double halfWidth, const RasterSheetInfo& info) {
  const auto corners = FindPaper(coarse);
  if (!corners) return std::nullopt;
  ScannedSheet sheet(*corners, halfWidth, info);
  if (!candidates.empty() && candidates.front().outer) {
    // The slack scales with the coarse reduction, since the outer frame's position comes from
    // there: a factor of 8 gives 26 pixels.
    sheet.AddLadderBands(*candidates.front().outer, 3.0 * coarse.factor() + 2.0, info);
  }
  return sheet;
}

ScannedSheet::ScannedSheet(const Quad& coarse, double halfWidth, const RasterSheetInfo& info)
    : coarse_(coarse), halfWidth_(halfWidth), width_(info.width), height_(info.height) {
  // Band i runs from corner i to the next one, the last closing back to corner 0, which is the
  // order of kSideNames.
  for (std::size_t i = 0; i < 4; ++i) bands_.emplace_back(coarse_[i], coarse_[(i + 1) % 4], halfWidth, width_, height_);
}

void ScannedSheet::AddLadderBands(const Quad& outer, double slack, const RasterSheetInfo& info) {
  for (std::size_t side = 0; side < 4; ++side) {
    const auto place = LadderPlaceOf(outer, side, coarse_, info);
    if (!place) continue;
    auto band = LadderBand(*place, slack, width_, height_);
    if (!band) continue;
    // Sides without a place or a band are skipped, so an index into ladderBands_ is not a side
    // number. ladderSides_ records the side at the same index, and the two must grow together.
    ladderBands_.push_back(std::move(*band));
    ladderSides_.push_back(side);
  }
}

std::size_t ScannedSheet::Pixels() const {
  std::size_t pixels = 0;
  for (const Band& band : bands_) pixels += band.Pixels();
  for (const Band& band : ladderBands_) pixels += band.Pixels();
  return pixels;
}

void ScannedSheet::Allocate() {
  for (Band& band : bands_) band.Allocate();
  for (Band& band : ladderBands_) band.Allocate();
}

void ScannedSheet::AddRow(std::uint32_t row, const std::uint8_t* darkness) {
  for (Band& band : bands_) band.AddRow(row, darkness);
  for (Band& band : ladderBands_) band.AddRow(row, darkness);
}

void ScannedSheet::ReadLadders(const Quad& outer, const RasterSheetInfo& info, ScannedPaper& paper,
                               std::vector<std::string>& notes) const {
  if (!fitted_) return;
  std::string distances;
  double lowest = INFINITY, highest = -INFINITY;
  for (std::size_t i = 0; i < ladderBands_.size(); ++i) {
    // The bands were laid out from the coarse corners, but the place is worked out again from the
    // fitted ones, so that the distance is read from the located edge.
    const auto place = LadderPlaceOf(outer, ladderSides_[i], *fitted_, info);
    if (!place) continue;
    auto reading = ReadLadder(ladderBands_[i], *place);
    if (!reading) continue;
    reading->side = ladderSides_[i];
    paper.ladders.push_back(*reading);
    distances +=
        (distances.empty() ? "" : ", ") + Number(reading->edgeToFrame, 3) + " mm (" + kSideNames[reading->side] + ")";
    lowest = std::min(lowest, reading->pitchScale);
    highest = std::max(highest, reading->pitchScale);
  }
  if (paper.ladders.empty()) return;
  // A range is printed only when the scales differ by more than 5e-5, half the last printed digit:
  // 1.0020 and 1.0030 give "100.2 to 100.3", while 1.00200 and 1.00203 give just "100.2".
  notes.push_back("read on the ladders' 0.5 mm ticks, which the scanner's scale cancels from: the outer frame lies " +
                  distances + " in from the paper's edge; the ticks' pitch as scanned is " + Number(lowest * 100.0, 2) +
                  (highest > lowest + 5e-5 ? " to " + Number(highest * 100.0, 2) : "") + " % of 0.5 mm");
}

std::optional<PaperFrame> ScannedSheet::Frame(const RasterSheetInfo& info, const RasterOptions& options,
                                              std::optional<Point> pageTop, std::vector<std::string>& notes) {
  const auto fitted = FitPaper(bands_, coarse_, halfWidth_, width_, height_);
  if (!fitted) {
    notes.push_back("the paper's edge against the darker background was seen, but its sides could not be located");
    return std::nullopt;
  }
  fitted_ = fitted->corners;
  PaperFrame frame = FrameFrom(fitted->corners, info, options, pageTop);
  const double micronsPerPixel = kMmPerInch * 1000.0 / std::max(info.dpiX, info.dpiY);
  // A corner from two sides' ends; a side's profiles a few pixels apart share the blur, counted once in four.
  const double independentPerSide = std::max(2.0, static_cast<double>(fitted->samples) / 16.0);
  // A straight line fitted to n points is uncertain by about 2 * rms / sqrt(n) at its end, and two
  // such ends meet in a corner, hence sqrt(2). With 6400 samples, 400 count per side; an rms of
  // 0.5 pixel at 600 dpi then gives about 0.003 mm. The floor of 2 above keeps a tiny sample count
  // from inflating this without bound.
  frame.paper.edgeStandardMm =
      2.0 * std::sqrt(2.0) * fitted->rms / std::sqrt(independentPerSide) * micronsPerPixel / 1000.0;
  edgeStandardMm_ = frame.paper.edgeStandardMm;
  fit_ = FrameFit{fitted->rms * micronsPerPixel, fitted->samples, fitted->corners};
  notes.push_back("a scan: the paper's edges found against the darker background (" + std::to_string(fitted->samples) +
                  " edge samples, " + Number(fitted->rms * micronsPerPixel, 1) +
                  " µm from the fitted sides); its skew of " + Number(frame.paper.skewDegrees, 3) +
                  " degrees taken out, and every position counted from the paper's top-left corner");
  if (options.scannerScale) {
    notes.push_back("positions and sizes divided by the scanner's own scale, " +
                    Number(options.scannerScale->first, 5) + " along x and " + Number(options.scannerScale->second, 5) +
                    " along y (--scanner-scale)");
  } else {
    notes.push_back(
        "scale carries the scanner's own error (a flatbed's is often 0.1 to 3 %): measure the scanner on a scanned "
        "steel rule and give it with --scanner-scale X[,Y]");
  }
  return frame;
}

ScannedSheet::Refit ScannedSheet::FrameAtLine(const std::array<double, 4>& by, const RasterSheetInfo& info,
                                              const RasterOptions& options, std::optional<Point> pageTop) const {
  // A line's inner edge is read where it is steepest: the background's level
  // says nothing of the line's. With a bare edge beside it the sides keep the
  // bare edge's rule.
  const bool allAtLine = std::all_of(by.begin(), by.end(), [](double side) { return side > 0.0; });
  const auto refitted =
      allAtLine ? FitPaper(bands_, coarse_, halfWidth_, width_, height_, EdgeRule::Steepest) : std::nullopt;
  // Corners are taken from the best source at hand: the new fit at the line, else the fit Frame
  // stored, else the coarse corners. The method is const, so the stored fit stays until TakeFit is
  // called.
  const Quad corners = MovedOutward(refitted ? refitted->corners : fitted_.value_or(coarse_), by);
  Refit refit{FrameFrom(corners, info, options, pageTop), corners};
  refit.frame.paper.edgeStandardMm = edgeStandardMm_;
  return refit;
}

std::string NoPaperRefusal() {
  return "measured as a scan (--scan, or --scanner-scale given), but no paper's edge was seen against a darker "
         "background along all four sides: scan with the lid open or a black sheet behind the page, with the whole "
         "sheet inside the scan";
}

void CheckScannerScale(const RasterOptions& options) {
  if (!options.scannerScale) return;
  for (const double scale : {options.scannerScale->first, options.scannerScale->second}) {
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too.
    if (!(scale >= kLowestScannerScale && scale <= kHighestScannerScale)) {
      throw UnreadableFile("a scanner's scale of " + Number(scale, 6) + " (--scanner-scale) lies outside " +
                           Number(kLowestScannerScale, 2) + " to " + Number(kHighestScannerScale, 2) +
                           ": give the scale the scanner shows on a steel rule, the length scanned over the length "
                           "true, such as 1.002");
    }
  }
}

}  // namespace measure
