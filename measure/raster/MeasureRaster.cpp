#include "MeasureRaster.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <tuple>

#include <opencv2/core.hpp>

#include "EdgeBands.h"
#include "IdentifyFrames.h"
#include "LostMargins.h"
#include "FindTestPages.h"
#include "FitSides.h"
#include "FitUncertainty.h"
#include "FrameAtPaperEdge.h"
#include "HalfStroke.h"
#include "PageCodes.h"
#include "PageTextReading.h"
#include "RasterDrawing.h"
#include "RasterReader.h"
#include "RasterUnits.h"
#include "ScannedSheet.h"

namespace measure {
namespace {

constexpr double kCoarseDpi = 150.0;      // the coarse find's resolution: a 0.1 mm line still darkens its pixels
constexpr double kSameLineReduced = 3.0;  // reduced pixels: frames' sides closer are one line to the coarse find
constexpr double kMarginsApartMm = 1.0;   // the inner frame's left and right margins, for its offset to tell a mirror
// How a note says that a page was placed from its inner frame.
constexpr const char* kPlacedFromInner = ". Outer frame not printed: the page is placed from the inner frame";

// Up to three decimals, no trailing zeros, a full stop under every locale.
std::string Number(double value) {
  // Room for the largest double in fixed notation: 309 digits, a sign, the full stop and three
  // decimals.
  std::array<char, 400> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 3).ptr;
  // There are always three decimals, so the loop stops at the full stop at the latest and leaves
  // whole zeros alone: 300 is written "300.000" and ends as "300". A tiny negative such as -0.0001
  // comes out as "-0" and is returned as "0".
  std::string text(buffer.data(), end);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

struct Resolution {
  double x = 0.0, y = 0.0;
  std::string source;
};

Resolution ResolutionOf(const RasterSheet& sheet, std::size_t number, const RasterOptions& options) {
  Resolution resolution{sheet.dpiX, sheet.dpiY, sheet.resolutionSource};
  // The option replaces both axes and the source text, even when the file states a resolution of
  // its own.
  if (options.dpi) resolution = {options.dpi->first, options.dpi->second, "--dpi"};
  const std::string where = "sheet " + std::to_string(number) + ": ";
  // Written as a negated test so that NaN is refused too; the range test below does the same.
  if (!(resolution.x > 0.0 && resolution.y > 0.0)) {
    throw UnreadableFile(where + "no resolution: " + sheet.resolutionSource + "; give it with --dpi X[,Y]");
  }
  const RasterLimits& limits = options.limits;
  for (const double dpi : {resolution.x, resolution.y}) {
    if (!(dpi >= limits.lowestDpi && dpi <= limits.highestDpi)) {
      throw UnreadableFile(where + "a resolution of " + Number(dpi) + " dpi (" + resolution.source + ") lies outside " +
                           std::to_string(static_cast<int>(limits.lowestDpi)) + " to " +
                           std::to_string(static_cast<int>(limits.highestDpi)) + " dpi");
    }
  }
  return resolution;
}

// "top", "top and left", "top, right and left".
std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return list;
}

// A frame's four sides, each from one corner to the next.
std::array<std::pair<Point, Point>, 4> SidesOf(const Quad& quad) {
  // Side i runs from corner i to corner i + 1, so corner i is where sides i - 1 and i meet;
  // FitFrame relies on this.
  return {{{quad[0], quad[1]}, {quad[1], quad[2]}, {quad[2], quad[3]}, {quad[3], quad[0]}}};
}

struct FrameBands {
  std::vector<Band> bands;  // the outer frame's four sides, then the inner frame's
};

struct FittedFrame {
  Quad corners;
  FrameFit fit;
  std::vector<std::string> notes;
  std::array<SideKnowledge, 4> sides;
};

std::optional<FittedFrame> FitFrame(const std::vector<SideSamples>& sides, const std::vector<Band>& bands,
                                    std::size_t first, double strokeWidth, const RasterSheetInfo& info,
                                    const char* name) {
  const auto four = FitFourSides({&sides[first], &sides[first + 1], &sides[first + 2], &sides[first + 3]}, strokeWidth,
                                 info.width, info.height);
  if (!four) return std::nullopt;
  FittedFrame frame;
  double squares = 0.0;
  std::vector<std::string> onEdge;
  for (std::size_t i = 0; i < 4; ++i) {
    const FittedSide* side = &four->sides[i];
    frame.sides[i] = {*side, bands[first + i].TwoLevels()};
    const double micronsPerPixel = kMmPerInch * 1000.0 / (sides[first + i].acrossRows ? info.dpiY : info.dpiX);
    squares += std::pow(side->rms * micronsPerPixel, 2) * static_cast<double>(side->samples);
    frame.fit.edgeSamples += side->samples;
    if (side->onEdge) onEdge.push_back(kSideNames[i]);
  }
  if (!onEdge.empty()) {
    const std::string list = Listed(onEdge);
    frame.notes.push_back(
        std::string("the ") + name + " frame's " + list + (onEdge.size() == 1 ? " side lies" : " sides lie") +
        " on the raster's edge, half cut away: placed from the inner half and the width of the whole sides");
  }
  frame.fit.residualMicrons = std::sqrt(squares / static_cast<double>(frame.fit.edgeSamples));
  frame.corners = four->corners;
  frame.fit.corners = frame.corners;
  return frame;
}

// The frames a candidate was identified as, outer first.
std::vector<Quad> QuadsOf(const FrameCandidate& candidate) {
  std::vector<Quad> quads;
  if (candidate.outer) quads.push_back(*candidate.outer);
  if (candidate.inner) quads.push_back(*candidate.inner);
  return quads;
}

// Across each side, no wider than half the gap to the other frame's line: an
// inner frame a millimetre inside the outer one stays out of its bands. A
// side both frames share (closer than the coarse find can tell apart) is one
// line, and leaves the width as it is.
double HalfWidthFor(const FrameCandidate& candidate, double halfWidth, double sameLine) {
  if (!candidate.outer || !candidate.inner) return halfWidth;
  const Quad &outer = *candidate.outer, &inner = *candidate.inner;
  for (std::size_t i = 0; i < 4; ++i) {
    const Point a = outer[i], b = outer[(i + 1) % 4];
    const Point middle = 0.5 * (inner[i] + inner[(i + 1) % 4]);
    const double gap = std::abs(Cross(b - a, middle - a)) / Length(b - a);
    if (gap < sameLine) continue;
    halfWidth = std::min(halfWidth, std::max(2.0, 0.45 * gap));
  }
  return halfWidth;
}

// A scan's paper in the raster's pixels: the frames' profiles stop short of its edge.
std::optional<PaperCorners> PaperInPixels(const RasterSheetInfo& info) {
  if (!info.paper) return std::nullopt;
  PaperCorners paper{};
  for (std::size_t i = 0; i < 4; ++i) {
    paper[i] = {info.paper->corners[i].x * info.dpiX / kMmPerInch, info.paper->corners[i].y * info.dpiY / kMmPerInch};
  }
  return paper;
}

// The direction of the test page's top side, from whichever frame was seen.
Point SeenTop(const FrameCandidate& candidate) {
  const Quad& quad = candidate.outer ? *candidate.outer : *candidate.inner;
  return quad[1] - quad[0];
}

// A rectangle that held no other, as fitted, while the page code may still
// show it for an inner frame; `inner` when it was already identified as one.
struct LoneFrame {
  Quad corners;
  std::string where;
  bool inner = false;
  double strokeWidth = 0.0;  // full pixels
};

// A sheet's test pages as measured, in reading order, with their fits.
struct SheetPages {
  std::vector<TestPage> pages;
  std::vector<RasterPageFit> fits;
  std::vector<std::optional<LoneFrame>> lone;
  std::vector<FrameKnowledge> knowledge;  // what each page's figures were fitted from, for their uncertainty
};

// The flags' nominal values, and the page code's where a flag gives none.
Nominal WithCode(Nominal nominal, const TestPage& page) {
  const InnerFrame& written = *page.writtenInner;
  if (!nominal.outerWidth) nominal.outerWidth = page.writtenWidth;
  if (!nominal.outerHeight) nominal.outerHeight = page.writtenHeight;
  if (!nominal.innerWidth) nominal.innerWidth = written.width;
  if (!nominal.innerHeight) nominal.innerHeight = written.height;
  if (!nominal.offsetX) nominal.offsetX = written.offsetX;
  if (!nominal.offsetY) nominal.offsetY = written.offsetY;
  return nominal;
}

// What the page code gave a page, kept when the page is measured anew.
void CopyWritten(const TestPage& from, TestPage& to) {
  to.sheet = from.sheet;
  to.page = from.page;
  to.pageCount = from.pageCount;
  to.writtenBy = from.writtenBy;
  to.writtenWidth = from.writtenWidth;
  to.writtenHeight = from.writtenHeight;
  to.writtenInner = from.writtenInner;
  to.writtenBleed = from.writtenBleed;
}

class SheetMeasurer {
 public:
  SheetMeasurer(const RasterOptions& options, std::optional<std::size_t> sheets, RasterMeasurement& result)
      : options_(options),
        sheets_(sheets),
        result_(result),
        textReader_(options.pageTextReader ? *options.pageTextReader : ownTextReader_) {}

  void Measure(RasterReader& coarsePass, RasterReader& finePass, const RasterSheet& sheet, std::size_t number) {
    const Resolution resolution = ResolutionOf(sheet, number, options_);
    RasterSheetInfo info{sheet.width,       sheet.height,      resolution.x, resolution.y,
                         resolution.source, sheet.description, std::nullopt, std::nullopt};
    if (sheet.placement)
      info.placedAt = std::make_pair(sheet.placement->left / kPointsPerMm, sheet.placement->top / kPointsPerMm);
    const int factor = std::max(1, static_cast<int>(std::lround(std::min(info.dpiX, info.dpiY) / kCoarseDpi)));
    factor_ = factor;

    CheckReducedCopy(sheet.width, sheet.height, factor, options_.limits.findPixels, std::min(info.dpiX, info.dpiY),
                     "the frame find", "sheet " + std::to_string(number));
    CoarseImage coarse(sheet.width, sheet.height, factor);
    coarsePass.ReadRows([&](std::uint32_t row, const std::uint8_t* darkness) {
      Report(number, 0, row, sheet.height);
      coarse.AddRow(row, darkness);
    });
    const SheetCandidates seen = FindCandidates(coarse);
    const SheetFrames identified =
        IdentifyFrames(seen, {kMmPerInch / info.dpiX, kMmPerInch / info.dpiY}, options_.nominal);
    ink_ = &seen.ink;
    const std::vector<FrameCandidate>& candidates = identified.frames;

    // Wide enough for the coarse find's error and a stroke up to half a millimetre.
    const double halfWidth = 3.0 * factor + 0.5 / kMmPerInch * std::max(info.dpiX, info.dpiY) + 4.0;
    std::optional<ScannedSheet> scan;
    if (options_.scan != ScanMode::NotScan) scan = ScannedSheet::Find(coarse, candidates, halfWidth, info);
    std::vector<FrameBands> bands = BandsFor(candidates, halfWidth, sheet, number, scan);
    PageCodeReader codes(sheet.width, sheet.height, std::min(info.dpiX, info.dpiY), options_.limits,
                         "sheet " + std::to_string(number));
    // On a scan the size line is read even where the flags give the page's
    // size: it tells a page seen mirror-wise.
    const bool readLines = options_.readPageLines || scan.has_value();
    PageTextCapture texts(readLines ? candidates : std::vector<FrameCandidate>{}, info, options_.limits,
                          "sheet " + std::to_string(number));
    finePass.ReadRows([&](std::uint32_t row, const std::uint8_t* darkness) {
      Report(number, 1, row, sheet.height);
      codes.AddRow(row, darkness);
      texts.AddRow(row, darkness);
      for (FrameBands& frame : bands) {
        for (Band& band : frame.bands) band.AddRow(row, darkness);
      }
      if (scan) scan->AddRow(row, darkness);
    });

    SheetScale scale{info.dpiX, info.dpiY, 0.0, 0.0, 0.0, Matrix{}};
    if (info.placedAt) std::tie(scale.leftMm, scale.topMm) = *info.placedAt;
    SheetReport report;
    report.number = static_cast<int>(number);
    report.geometry = GeometryOf(sheet, scale);
    scale.heightPoints = report.geometry.media.y1;
    report.notes.push_back(Describe(info));
    report.notes.insert(report.notes.end(), identified.notes.begin(), identified.notes.end());
    if (!CountFromPaper(scan, candidates, info, scale, report)) {
      result_.measurement.sheets.push_back(std::move(report));
      result_.sheets.push_back(info);
      return;
    }

    SheetPages found;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      MeasureCandidate(candidates[i], bands[i], halfWidth, info, scale, report.geometry, found, report.notes);
    }
    std::vector<TestPage>& pages = found.pages;
    for (TestPage& page : pages) page.sheet = static_cast<int>(number);
    if (scan && info.paper && !pages.empty() && pages[0].outerPrinted) {
      Quad outer{};
      for (std::size_t i = 0; i < 4; ++i) outer[i] = scale.Pixel(pages[0].corners[i]);
      scan->ReadLadders(outer, info, *info.paper, report.notes);
    }
    std::vector<std::optional<bool>> codeMirrored, textMirrored;
    codes.Apply(scale, pages, report.notes, &codeMirrored);
    PlaceByCodes(found, info, scale, report.geometry, report.notes);
    if (scan && !candidates.empty()) TakeFrameAtPaperEdge(*scan, SeenTop(candidates[0]), found, info, scale, report);
    std::vector<bool> numbered(pages.size(), false);
    if (options_.readPageLines) {
      numbered = texts.Apply(scale, pages, textReader_, report.notes, &textMirrored);
    } else if (readLines) {
      // The flags give the size: the lines read only say which way the page is seen.
      std::vector<TestPage> read = pages;
      std::vector<std::string> unused;
      texts.Apply(scale, read, textReader_, unused, &textMirrored);
    }
    MirrorAsSeen(found, codeMirrored, textMirrored, scale, report.geometry, report.notes);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      pages[i].uncertainty = UncertaintyOf(found.knowledge[i], pages[i], info);
      pages[i].innerUnseen = !pages[i].inner.has_value();
    }
    const std::vector<RasterPageFit>& fits = found.fits;
    report.testPages = pages.size();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (!pages[i].pageCount && !numbered[i]) {
        pages[i].page = static_cast<long long>(result_.measurement.pages.size()) + 1;
      }
      result_.measurement.pages.push_back(pages[i]);
      result_.fits.push_back(fits[i]);
    }
    result_.measurement.sheets.push_back(std::move(report));
    result_.sheets.push_back(info);
    if (options_.overview) HandOverview(coarse, fits, info, number);
  }

 private:
  // Two passes over the rows make a sheet.
  void Report(std::size_t number, int pass, std::uint32_t row, std::uint32_t rows) const {
    constexpr std::uint32_t kRowsBetweenReports = 256;
    if (!options_.progress || row % kRowsBetweenReports != 0) return;
    // Each pass counts for half the sheet: row 1024 of 4096 in the second pass reports (1 + 0.25)
    // / 2 = 0.625.
    options_.progress({number, sheets_, (pass + static_cast<double>(row) / rows) / 2.0});
  }

  void HandOverview(const CoarseImage& coarse, const std::vector<RasterPageFit>& fits, const RasterSheetInfo& info,
                    std::size_t number) const {
    const cv::Mat& image = coarse.image();
    SheetOverview overview{number,
                           static_cast<std::uint32_t>(image.cols),
                           static_cast<std::uint32_t>(image.rows),
                           image.step,
                           image.data,
                           coarse.factor(),
                           {}};
    for (const RasterPageFit& fit : fits) {
      overview.frames.push_back(fit.outer.corners);
      if (fit.inner) overview.frames.push_back(fit.inner->corners);
    }
    // A scan's paper too: where its edges were found is what every position counts from.
    if (info.paper) {
      std::array<Point, 4> paper{};
      for (std::size_t i = 0; i < 4; ++i) {
        paper[i] = {info.paper->corners[i].x * info.dpiX / kMmPerInch,
                    info.paper->corners[i].y * info.dpiY / kMmPerInch};
      }
      overview.frames.push_back(paper);
    }
    options_.overview(overview);
  }

  static std::string Describe(const RasterSheetInfo& info) {
    std::string text = info.description + ", " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                       " pixels at " + Number(info.dpiX) + " x " + Number(info.dpiY) + " dpi (" +
                       info.resolutionSource + ")";
    if (info.placedAt) {
      text += ", the imageable area only: placed " + Number(info.placedAt->first) + " mm in and " +
              Number(info.placedAt->second) + " mm down from the sheet's corner";
    }
    return text;
  }

  // On a scan, every position is counted from the paper's corner; false when
  // the sheet, measured with --scan, shows no paper to count from.
  bool CountFromPaper(std::optional<ScannedSheet>& scan, const std::vector<FrameCandidate>& candidates,
                      RasterSheetInfo& info, SheetScale& scale, SheetReport& report) const {
    std::optional<PaperFrame> frame;
    if (scan) {
      const auto pageTop = candidates.empty() ? std::nullopt : std::optional<Point>(SeenTop(candidates[0]));
      frame = scan->Frame(info, options_, pageTop, report.notes);
    }
    if (!frame) {
      if (options_.scan != ScanMode::Scan) return true;
      report.refusal = NoPaperRefusal();
      return false;
    }
    UsePaper(*frame, info, scale, report.geometry);
    return true;
  }

  // Every position from here on counts from this paper's top-left corner.
  static void UsePaper(const PaperFrame& frame, RasterSheetInfo& info, SheetScale& scale, SheetGeometry& geometry) {
    std::vector<LadderReading> ladders = info.paper ? info.paper->ladders : std::vector<LadderReading>{};
    info.paper = frame.paper;
    info.paper->ladders = std::move(ladders);
    scale.paper = frame.fromRaster;
    const Box paper{0.0, 0.0, frame.paper.width * kPointsPerMm, frame.paper.height * kPointsPerMm};
    geometry.media = geometry.crop = geometry.bleed = geometry.trim = geometry.art = paper;
    scale.heightPoints = paper.y1;
  }

  // A page printed without margins, placed from its inner frame because its
  // outer frame's line merged with the background beyond the paper: the
  // paper's edges it runs along are taken at that line, and where it runs
  // along all four, the page is measured from it (FrameAtPaperEdge.h).
  void TakeFrameAtPaperEdge(ScannedSheet& scan, Point pageTop, SheetPages& found, RasterSheetInfo& info,
                            SheetScale& scale, SheetReport& report) const {
    if (found.pages.size() != 1 || !info.paper) return;
    TestPage& page = found.pages[0];
    if (page.outerPrinted || !page.outerPlaced) return;
    const double stroke = found.knowledge[0].strokePixels;
    Quad placed{};
    for (std::size_t i = 0; i < 4; ++i) placed[i] = scale.Pixel(page.corners[i]);
    const SidesAtPaperEdge sides = FindSidesAtPaperEdge(scan.PaperFit().corners, placed, stroke);
    if (!sides.Any()) return;
    std::array<double, 4> by{};
    for (const auto& side : sides.paperSide) {
      if (side) by[*side] = stroke / 2.0;
    }
    RasterSheetInfo movedInfo = info;
    SheetScale movedScale = scale;
    SheetGeometry movedGeometry = report.geometry;
    const ScannedSheet::Refit refit = scan.FrameAtLine(by, info, options_, pageTop);
    UsePaper(refit.frame, movedInfo, movedScale, movedGeometry);
    const FrameFit inner = found.fits[0].outer;  // placed from its inner frame, the page's one fit is that frame's
    auto measured = sides.All()
                        ? RasterTestPage(LabelledLike(refit.corners, placed), inner.corners, movedScale, movedGeometry)
                        : PlacedFromInner(placed, inner.corners, stroke, movedInfo, movedScale, movedGeometry);
    if (!measured) return;
    scan.TakeFit(refit.corners);
    info = movedInfo, scale = movedScale, report.geometry = movedGeometry;
    CopyWritten(page, *measured);
    const double halfStrokeMm = stroke / 2.0 * kMmPerInch / std::max(info.dpiX, info.dpiY);
    SideCuts line{};
    std::vector<std::string> along;
    for (std::size_t s = 0; s < 4; ++s) {  // top, right, bottom, left
      if (!sides.paperSide[s]) continue;
      SideOf(line, s) = halfStrokeMm;
      if (measured->outerLost) SideOf(*measured->outerLost, s) = 0.0;
      if (measured->outerLostAtMost) SideOf(*measured->outerLostAtMost, s) = halfStrokeMm;
      along.emplace_back(kSideNames[s]);
    }
    const std::string names = Listed(along);
    measured->lineAtPaperEdge = line;
    page = std::move(*measured);
    if (sides.All()) found.fits[0] = RasterPageFit{scan.PaperFit(), inner};
    found.lone[0].reset();
    const std::string taken =
        "as dark as the background beyond: the paper's edges there are taken at the line, "
        "half the inner frame's stroke (" +
        Number(halfStrokeMm) +
        " mm) outside the edges "
        "seen, and up to that much of it may lie beyond the paper";
    for (std::string& note : report.notes) {
      const std::size_t at = note.find(kPlacedFromInner);
      if (at == std::string::npos) continue;
      note = sides.All() ? note.substr(0, at) + ". Its outer frame's line runs along the paper's edges, " + taken +
                               "; the page is measured from that line"
                         : note + "; its line runs along the paper's " + names +
                               (along.size() == 1 ? " edge, " : " edges, ") + taken;
    }
  }

  // The page's side s (0 top, 1 right, 2 bottom, 3 left) of a set of cuts.
  static double& SideOf(SideCuts& cuts, std::size_t s) {
    return s == 0 ? cuts.top : s == 1 ? cuts.right : s == 2 ? cuts.bottom : cuts.left;
  }

  std::vector<FrameBands> BandsFor(const std::vector<FrameCandidate>& candidates, double halfWidth,
                                   const RasterSheet& sheet, std::size_t number,
                                   std::optional<ScannedSheet>& scan) const {
    std::vector<FrameBands> bands;
    std::size_t pixels = scan ? scan->Pixels() : 0;
    for (const FrameCandidate& candidate : candidates) {
      FrameBands frame;
      const double across = HalfWidthFor(candidate, halfWidth, kSameLineReduced * factor_);
      for (const Quad& quad : QuadsOf(candidate)) {
        for (const auto& [a, b] : SidesOf(quad)) frame.bands.emplace_back(a, b, across, sheet.width, sheet.height);
      }
      for (const Band& band : frame.bands) pixels += band.Pixels();
      CheckBufferSize(pixels, "sheet " + std::to_string(number) + ": the pixels along its frames", options_.limits);
      bands.push_back(std::move(frame));
    }
    CheckBufferSize(pixels, "sheet " + std::to_string(number) + ": the pixels along its frames and paper's edges",
                    options_.limits);
    for (FrameBands& frame : bands) {
      for (Band& band : frame.bands) band.Allocate();
    }
    if (scan) scan->Allocate();
    return bands;
  }

  void MeasureCandidate(const FrameCandidate& candidate, const FrameBands& bands, double halfWidth,
                        const RasterSheetInfo& info, const SheetScale& scale, const SheetGeometry& geometry,
                        SheetPages& found, std::vector<std::string>& notes) const {
    std::vector<SideSamples> sides;
    const std::vector<Quad> quads = QuadsOf(candidate);
    halfWidth = HalfWidthFor(candidate, halfWidth, kSameLineReduced * factor_);
    const std::optional<PaperCorners> paper = PaperInPixels(info);
    for (std::size_t q = 0; q < quads.size(); ++q) {
      const auto edges = SidesOf(quads[q]);
      for (std::size_t i = 0; i < 4; ++i) {
        sides.push_back(SampleSide(bands.bands[4 * q + i], edges[i].first, edges[i].second, halfWidth, info.width,
                                   info.height, paper));
      }
    }
    const double strokeWidth = WholeStrokeWidth(sides);
    const Point seenAt = scale.Mm(quads[0][0]);
    const std::string where = "the frame near " + Number(seenAt.x) + ", " + Number(seenAt.y) + " mm";
    if (!candidate.orientation.known) {
      notes.push_back(where + ": orientation not known, its text lies where no quarter turn puts it: taken upright");
    }
    if (!candidate.outer) {
      MeasureFromInner(candidate, sides, bands, strokeWidth, info, scale, geometry, where, found, notes);
      return;
    }
    auto outer = FitFrame(sides, bands.bands, 0, strokeWidth, info, "outer");
    if (!outer) {
      notes.push_back(where + " was seen, but its sides could not be located");
      return;
    }
    std::optional<FittedFrame> inner;
    if (!candidate.unsure.empty()) notes.push_back(where + " " + candidate.unsure);
    if (candidate.inner) {
      inner = FitFrame(sides, bands.bands, 4, strokeWidth, info, "inner");
      if (!inner) notes.push_back(where + ": its inner frame was seen, but its sides could not be located");
    }
    if (inner) OnTheTrim(sides, *outer, where, notes);
    auto page =
        RasterTestPage(outer->corners, inner ? std::optional<Quad>(inner->corners) : std::nullopt, scale, geometry);
    if (!page) {
      notes.push_back(where + " was seen, but its fitted sides make no four-sided frame");
      return;
    }
    found.pages.push_back(std::move(*page));
    // A rectangle that held no other may still prove an inner frame by the page code's sizes.
    found.lone.push_back(candidate.inner
                             ? std::nullopt
                             : std::optional<LoneFrame>(LoneFrame{outer->corners, where, false, strokeWidth}));
    notes.insert(notes.end(), outer->notes.begin(), outer->notes.end());
    RasterPageFit fit{outer->fit, std::nullopt};
    if (inner) {
      notes.insert(notes.end(), inner->notes.begin(), inner->notes.end());
      fit.inner = inner->fit;
    }
    found.fits.push_back(fit);
    found.knowledge.push_back({outer->sides, inner ? std::optional(inner->sides) : std::nullopt, strokeWidth});
  }

  // Outer sides showing half the inner frame's stroke were cut at the trim:
  // their line is the outer edge of what shows.
  static void OnTheTrim(const std::vector<SideSamples>& sides, FittedFrame& outer, const std::string& where,
                        std::vector<std::string>& notes) {
    std::array<FittedSide, 4> fitted{};
    for (std::size_t i = 0; i < 4; ++i) fitted[i] = outer.sides[i].side;
    const auto placed =
        PlaceOnTheTrim({&sides[0], &sides[1], &sides[2], &sides[3]}, fitted, WholeStrokeWidth(&sides[4], 4));
    if (!placed) return;
    outer.corners = outer.fit.corners = placed->corners;
    std::string list;
    for (std::size_t i = 0; i < 4; ++i) {
      if (placed->halfStroke[i]) list += (list.empty() ? "" : ", ") + std::string(kSideNames[i]);
    }
    notes.push_back(where + ": the outer frame's " + list +
                    " show half the inner frame's stroke, cut at the "
                    "trim: placed at the outer edge of what shows");
  }

  // An inner frame whose outer frame is not on the sheet: the page is placed
  // from it and the nominal offsets and outer size, where the flags give them;
  // else only the inner frame is reported, until a page code gives them.
  void MeasureFromInner(const FrameCandidate& candidate, const std::vector<SideSamples>& sides, const FrameBands& bands,
                        double strokeWidth, const RasterSheetInfo& info, const SheetScale& scale,
                        const SheetGeometry& geometry, const std::string& where, SheetPages& found,
                        std::vector<std::string>& notes) const {
    const auto inner = FitFrame(sides, bands.bands, 0, strokeWidth, info, "inner");
    if (!inner) {
      notes.push_back(where + " is an inner frame (" + candidate.outerMissing +
                      "), but its sides could not be located");
      return;
    }
    notes.insert(notes.end(), inner->notes.begin(), inner->notes.end());
    const Nominal& nominal = options_.nominal;
    const auto outer = OuterFromInner(inner->corners, scale, nominal);
    if (!outer) {
      notes.push_back(where + " is an inner frame: " + candidate.outerMissing +
                      ". Its outer frame was not found; without the nominal offsets and outer size (--offset-x, "
                      "--offset-y, --outer-width, --outer-height) only the inner frame is reported");
      auto page = InnerOnlyPage(inner->corners, scale, geometry);
      if (!page) return NoFourSides(where, notes);
      found.pages.push_back(std::move(*page));
      found.lone.push_back(LoneFrame{inner->corners, where, true, strokeWidth});
    } else {
      auto page = PlacedFromInner(*outer, inner->corners, strokeWidth, info, scale, geometry);
      if (!page) return NoFourSides(where, notes);
      notes.push_back(where + " is an inner frame: " + candidate.outerMissing + kPlacedFromInner +
                      " and the nominal offsets " + Number(*nominal.offsetX) + ", " + Number(*nominal.offsetY) + " mm");
      found.pages.push_back(std::move(*page));
      found.lone.push_back(std::nullopt);
    }
    found.fits.push_back({inner->fit, std::nullopt});
    // Placed from the inner frame, the page's figures are known as well as that frame's.
    found.knowledge.push_back({inner->sides, inner->sides, strokeWidth});
  }

  // A lone rectangle the page code's sizes show for an inner frame, or an
  // inner frame nothing placed yet: placed now from the code's offsets and
  // outer size (the flags', where given, win).
  void PlaceByCodes(SheetPages& found, const RasterSheetInfo& info, const SheetScale& scale,
                    const SheetGeometry& geometry, std::vector<std::string>& notes) const {
    for (std::size_t i = 0; i < found.pages.size(); ++i) {
      TestPage& page = found.pages[i];
      if (!found.lone[i] || page.writtenBy != WrittenBy::Code || !page.writtenInner) continue;
      const LoneFrame& lone = *found.lone[i];
      const Nominal nominal = WithCode(options_.nominal, page);
      if (!lone.inner) {
        const std::array<Point, 4> mm{scale.Mm(lone.corners[0]), scale.Mm(lone.corners[1]), scale.Mm(lone.corners[2]),
                                      scale.Mm(lone.corners[3])};
        const auto inner = InnerBySize({Length(mm[1] - mm[0]), Length(mm[3] - mm[0])}, nominal);
        if (!inner || !*inner) continue;
      }
      const auto outer = OuterFromInner(lone.corners, scale, nominal);
      if (!outer) continue;
      auto placed = PlacedFromInner(*outer, lone.corners, lone.strokeWidth, info, scale, geometry);
      if (!placed) continue;
      CopyWritten(page, *placed);
      page = std::move(*placed);
      FrameKnowledge& known = found.knowledge[i];
      known.inner = known.outer;  // the sides fitted are the inner frame's
      notes.push_back(lone.where +
                      " is an inner frame: its size is the page code's inner frame's, and no outer "
                      "frame lies around it" +
                      kPlacedFromInner + " and the code's offsets " + Number(*nominal.offsetX) + ", " +
                      Number(*nominal.offsetY) + " mm");
    }
  }

  // Where the flags put the inner frame nearer one side than the other, the
  // side its offset lies nearer shows which way the page is seen: none where
  // they do not, or where it lies near neither.
  static std::optional<bool> MirroredByOffset(const TestPage& page, const Nominal& nominal) {
    if (!page.inner || !nominal.offsetX || !nominal.innerWidth || !nominal.outerWidth || !(page.width > 0.0)) {
      return std::nullopt;
    }
    const double width = *nominal.outerWidth;
    const double left = *nominal.offsetX / width, right = (width - *nominal.offsetX - *nominal.innerWidth) / width;
    if (std::abs(left - right) * width < kMarginsApartMm) return std::nullopt;
    const double seen = page.inner->offsetX / page.width;
    const double toLeft = std::abs(seen - left), toRight = std::abs(seen - right);
    if (std::min(toLeft, toRight) > 0.25 * std::abs(left - right)) return std::nullopt;
    return toRight < toLeft;
  }

  // Whether each page is seen mirror-wise, from its code, else its size
  // line, else its inner frame's offset; a mirrored page is labelled anew
  // from its own top-left corner, which lies where the sheet shows its
  // top-right one. Where nothing tells, nothing is claimed either way.
  void MirrorAsSeen(SheetPages& found, const std::vector<std::optional<bool>>& byCode,
                    const std::vector<std::optional<bool>>& byText, const SheetScale& scale,
                    const SheetGeometry& geometry, std::vector<std::string>& notes) const {
    for (std::size_t i = 0; i < found.pages.size(); ++i) {
      TestPage& page = found.pages[i];
      const bool code = i < byCode.size() && byCode[i].has_value();
      const bool text = i < byText.size() && byText[i].has_value();
      const std::optional<bool> byOffset = MirroredByOffset(page, options_.nominal);
      const bool known = code || text || byOffset.has_value();
      const bool mirrored = code ? byCode[i].value() : (text ? byText[i].value() : byOffset.value_or(false));
      const char* evidence = code ? "its code reads" : (text ? "its \"W x H\" line reads" : nullptr);
      const Point centre = 0.25 * (page.corners[0] + page.corners[1] + page.corners[2] + page.corners[3]);
      const std::string where =
          "the page near " + Number(std::round(centre.x)) + ", " + Number(std::round(centre.y)) + " mm";
      if (!known) {
        notes.push_back(where +
                        ": mirroring not known: no page code or size line was read to show which way it is "
                        "seen, nor do the nominal offsets; taken as not mirrored");
        continue;
      }
      if (!mirrored) continue;
      const RasterPageFit& fit = found.fits[i];
      if (!page.outerPrinted) {
        notes.push_back(where + " is seen mirrored, but was placed from its inner frame: reported as not mirrored");
        continue;
      }
      const auto mirror = [](const Quad& q) { return Quad{q[1], q[0], q[3], q[2]}; };
      auto again =
          RasterTestPage(mirror(fit.outer.corners),
                         fit.inner ? std::optional<Quad>(mirror(fit.inner->corners)) : std::nullopt, scale, geometry);
      if (!again) continue;
      CopyWritten(page, *again);
      page = std::move(*again);
      notes.push_back(where + " is mirrored (film, or the sheet seen from its back): " +
                      (evidence != nullptr ? std::string(evidence) + " only mirror-wise"
                                           : "its inner frame lies where the nominal offsets put it in a mirror"));
    }
  }

  // The page's figures are the inner frame's own: nothing places its outer frame.
  static std::optional<TestPage> InnerOnlyPage(const Quad& inner, const SheetScale& scale,
                                               const SheetGeometry& geometry) {
    auto page = RasterTestPage(inner, std::nullopt, scale, geometry);
    if (!page) return page;
    page->outerPrinted = false;
    page->outerPlaced = false;
    page->inner = InnerFrame{0.0, 0.0, page->width, page->height};
    return page;
  }

  std::optional<TestPage> PlacedFromInner(const Quad& outer, const Quad& inner, double strokeWidth,
                                          const RasterSheetInfo& info, const SheetScale& scale,
                                          const SheetGeometry& geometry) const {
    auto page = RasterTestPage(outer, inner, scale, geometry);
    if (!page) return page;
    page->outerPrinted = false;
    const LostMarginsInput sheet{ink_,
                                 factor_,
                                 info.width,
                                 info.height,
                                 {kMmPerInch / info.dpiX, kMmPerInch / info.dpiY},
                                 strokeWidth,
                                 info.placedAt.has_value(),
                                 PaperInPixels(info)};
    const LostMargins lost = LostOuterMargins(outer, inner, sheet);
    page->outerLost = lost.atLeast;
    page->outerLostAtMost = lost.atMost;
    return page;
  }

  static void NoFourSides(const std::string& where, std::vector<std::string>& notes) {
    notes.push_back(where + " is an inner frame, but its fitted sides make no four-sided frame");
  }

  // The outer frame where the nominal values put it around the fitted inner
  // one, scaled as the inner frame was printed.
  static std::optional<Quad> OuterFromInner(const Quad& inner, const SheetScale& scale, const Nominal& nominal) {
    if (!nominal.offsetX || !nominal.offsetY || !nominal.outerWidth || !nominal.outerHeight) return std::nullopt;
    std::array<Point, 4> mm{};
    for (std::size_t i = 0; i < 4; ++i) mm[i] = scale.Mm(inner[i]);
    const double width = Length(mm[1] - mm[0]), height = Length(mm[3] - mm[0]);
    const Point right = (1.0 / width) * (mm[1] - mm[0]), down = (1.0 / height) * (mm[3] - mm[0]);
    const double scaleX = nominal.innerWidth ? width / *nominal.innerWidth : 1.0;
    const double scaleY = nominal.innerHeight ? height / *nominal.innerHeight : 1.0;
    const Point topLeft = mm[0] - (scaleX * *nominal.offsetX) * right - (scaleY * *nominal.offsetY) * down;
    const Point across = (scaleX * *nominal.outerWidth) * right, downSide = (scaleY * *nominal.outerHeight) * down;
    return Quad{scale.Pixel(topLeft), scale.Pixel(topLeft + across), scale.Pixel(topLeft + across + downSide),
                scale.Pixel(topLeft + downSide)};
  }

  const RasterOptions& options_;
  // The sheet being measured: full pixels a coarse one spans, and its coarse ink.
  int factor_ = 1;
  const cv::Mat* ink_ = nullptr;
  std::optional<std::size_t> sheets_;
  RasterMeasurement& result_;
  PageTextReader ownTextReader_;  // one Tesseract for the run, started when a page first needs it
  PageTextReader& textReader_;    // that one, or the one the options share across runs
};

// One line of a library's message: OpenCV's hold the source line and the
// failed check, and a message's own line breaks would split the user's line.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

RasterMeasurement MeasureSheets(const std::shared_ptr<const ByteSource>& bytes, const RasterOptions& options) {
  // Two readers over the same bytes, in step: the first decodes a sheet for the
  // coarse find, the second the same sheet again for the bands along its
  // frames, so no reader ever has to seek back, not even a raster stream.
  CheckScannerScale(options);
  const auto coarsePass = OpenRasterReader(bytes, options.limits);
  const auto finePass = OpenRasterReader(bytes, options.limits);
  RasterMeasurement result;
  const std::optional<std::size_t> sheets = coarsePass->SheetCount();
  if (sheets) CheckSheetCount(*sheets, options.limits);
  SheetMeasurer measurer(options, sheets, result);
  RasterSheet sheet, again;
  std::size_t number = 0;
  FileWork work;
  while (coarsePass->NextSheet(sheet)) {
    if (!finePass->NextSheet(again)) throw UnreadableFile("its sheets cannot be read twice alike");
    work.pixels += std::uint64_t{sheet.width} * sheet.height;
    work.storedBytes += sheet.storedBytes;
    CheckFileWork(work, bytes->Size(), number + 1, options.limits);
    measurer.Measure(*coarsePass, *finePass, sheet, ++number);
  }
  // A page cut away may hide a test page or a difference: the file is not read whole.
  if (const std::string why = coarsePass->EndedShort(); !why.empty() && number > 0) {
    result.measurement.notRead = NotRead{static_cast<int>(number) + 1, why};
  }
  if (number == 0) throw UnreadableFile("it holds no sheet");
  return result;
}

}  // namespace

// The front's boundary: whatever OpenCV, zxing-cpp or the standard library
// throws on the way ends here as one refusal, never as an abort. The C
// libraries' errors are already ours (their callbacks and setjmp wrappers);
// anything the caller's own callbacks throw that is no std::exception passes.
RasterMeasurement MeasureRasterBytes(const std::shared_ptr<const ByteSource>& bytes, const RasterOptions& options) {
  try {
    return MeasureSheets(bytes, options);
  } catch (const UnreadableFile&) {
    throw;
  } catch (const cv::Exception& failure) {
    throw UnreadableFile("OpenCV failed in " + OneLine(failure.func) + ": " + OneLine(failure.err));
  } catch (const std::bad_alloc&) {
    throw UnreadableFile(
        "memory ran out while measuring it (a limit of the machine or of ulimit -v, below what "
        "the stated raster limits allow)");
  } catch (const std::exception& failure) {
    throw UnreadableFile("measuring it failed: " + OneLine(failure.what()));
  }
}

std::shared_ptr<PageTextReader> MakePageTextReader() {
  auto reader = std::make_shared<PageTextReader>();
  // Started now, so that Tesseract's own caches are made before a reader
  // kept to the end of the program: they then outlive it, and it hands its
  // dictionaries back to them before they go.
  reader->Unavailable();
  return reader;
}

RasterMeasurement MeasureRasterFile(const std::string& path, const RasterOptions& options) {
  return MeasureRasterBytes(OpenFileBytes(path), options);
}

}  // namespace measure
