/*
 * Derives from a case, by arithmetic alone, where each frame's corners land and how much of each
 * side prints, then writes it out as JSON. TruthOf takes the maps from GeometryOf and runs both
 * frames of each slot through Frame, which maps the corners and has Sides sample the strokes
 * against the printable area. The page's rotations and flags are then read off those results.
 * Corner and side orders are fixed by position in arrays, so Corners, Sides and FrameJson have to
 * agree on them.
 */
#include "SheetTruth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace truth {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kSideSamples = 400;

// A frame's rectangle in trim mm: left, top, right, bottom.
struct Rectangle {
  double left, top, right, bottom;
  std::array<cv::Point2d, 4> Corners() const { return {{{left, top}, {right, top}, {right, bottom}, {left, bottom}}}; }
};

// How much of each side's visible stroke centre (inset by `inset` from the
// frame's line) lands on the printable paper, and how deep the margin reaches
// in at the side's middle.
std::array<SideTruth, 4> Sides(const Case& testCase, const SheetGeometry& geometry, const Affine& pageToPaper,
                               const Rectangle& frame, double inset) {
  const auto printable = [&](cv::Point2d page) { return Printable(testCase, geometry, Apply(pageToPaper, page)); };
  // Paired by index with the sides in `ends`: each is the unit step from that side towards the
  // frame's middle, in page axes.
  const std::array<cv::Point2d, 4> inward{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
  const auto c = frame.Corners();
  // Left side from bottom-left to top-left, then clockwise.
  const std::array<std::pair<cv::Point2d, cv::Point2d>, 4> ends{
      {{c[3], c[0]}, {c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}}};
  std::array<SideTruth, 4> sides;
  for (std::size_t s = 0; s < 4; ++s) {
    int printed = 0;
    for (int i = 0; i < kSideSamples; ++i) {
      // Samples sit at the middles of 400 equal steps, from 0.00125 to 0.99875 of the side, so the
      // corners themselves are not tested.
      const double t = (i + 0.5) / kSideSamples;
      if (printable(ends[s].first + t * (ends[s].second - ends[s].first) + inset * inward[s])) ++printed;
    }
    sides[s].printedFraction = static_cast<double>(printed) / kSideSamples;
    const cv::Point2d middle = 0.5 * (ends[s].first + ends[s].second);
    // Steps inward from the frame's line, not from the inset stroke, until a point is printable; a
    // middle that already prints leaves 0. The steps are page mm, before the printer's scale, and
    // the search gives up at about 100 mm, so a side that finds no printable point reports that
    // bound.
    double cut = 0.0;
    while (cut < 100.0 && !printable(middle + cut * inward[s])) cut += 0.001;
    sides[s].cutMm = cut;
  }
  return sides;
}

FrameTruth Frame(const Case& testCase, const SheetGeometry& geometry, const Affine& pageToPaper, const Rectangle& frame,
                 double inset) {
  FrameTruth truth;
  const auto corners = frame.Corners();
  for (std::size_t i = 0; i < 4; ++i) {
    truth.paperMm[i] = Apply(pageToPaper, corners[i]);
    truth.seenMm[i] = Apply(geometry.paperToSeen, truth.paperMm[i]);
    // Mirrored about the printed paper's own width, with the quarter turns left out: on paper 172
    // mm wide, x = 12 becomes 160.
    truth.uprightMm[i] = testCase.scanner.mirrored
                             ? cv::Point2d(geometry.paperWidth - truth.paperMm[i].x, truth.paperMm[i].y)
                             : truth.paperMm[i];
    truth.scanPixels[i] = Apply(geometry.seenToScanPixels, truth.seenMm[i]);
  }
  truth.sides = Sides(testCase, geometry, pageToPaper, frame, inset);
  truth.printed = true;
  // The exact comparison holds because 400 of 400 divides to exactly 1.0; a single lost sample
  // gives 0.9975 and marks the frame as not printed.
  for (const SideTruth& side : truth.sides) truth.printed = truth.printed && side.printedFraction == 1.0;
  return truth;
}

nlohmann::json Points(const std::array<cv::Point2d, 4>& points, double unit) {
  nlohmann::json list = nlohmann::json::array();
  // Rounds to the nearest multiple of `unit`: 12.34567 with 1e-4 becomes 12.3457. Each point is
  // stored as a two-number array, x first.
  for (const cv::Point2d& p : points) list.push_back({std::round(p.x / unit) * unit, std::round(p.y / unit) * unit});
  return list;
}

nlohmann::json FrameJson(const FrameTruth& frame) {
  nlohmann::json sides = nlohmann::json::object();
  // Must keep the order in which Sides fills its array.
  const char* names[] = {"left", "top", "right", "bottom"};
  for (std::size_t s = 0; s < 4; ++s) {
    sides[names[s]] = {{"printed_fraction", frame.sides[s].printedFraction},
                       {"cut_mm", std::round(frame.sides[s].cutMm * 1000.0) / 1000.0}};
  }
  return {{"printed", frame.printed},
          {"paper_mm", Points(frame.paperMm, 1e-4)},
          {"seen_mm", Points(frame.seenMm, 1e-4)},
          {"upright_mm", Points(frame.uprightMm, 1e-4)},
          {"scan_px", Points(frame.scanPixels, 1e-3)},
          {"sides", sides}};
}

// Every corner within `reach` of two of the paper's edges.
bool AlongPaperEdges(const std::array<cv::Point2d, 4>& corners, const SheetGeometry& geometry, double reach) {
  for (const cv::Point2d& c : corners) {
    // Distances are absolute, so a corner just off the paper counts like one just inside it.
    const double across = std::min(std::abs(c.x), std::abs(geometry.paperWidth - c.x));
    const double down = std::min(std::abs(c.y), std::abs(geometry.paperHeight - c.y));
    if (!(across <= reach && down <= reach)) return false;
  }
  return true;
}

}  // namespace

// `tolerance` is in mm and bears only on the scale check behind matchesNominal; the mapped
// positions do not depend on it.
SheetTruth TruthOf(const Case& testCase, double tolerance) {
  SheetTruth truth;
  truth.testCase = testCase;
  truth.geometry = GeometryOf(testCase);
  const WrittenPage& written = testCase.page;
  const Rectangle outer{0, 0, written.outerWidth, written.outerHeight};
  const Rectangle inner{written.offsetX, written.offsetY, written.offsetX + written.innerWidth,
                        written.offsetY + written.innerHeight};
  const Printer& printer = testCase.printer;
  for (std::size_t i = 0; i < testCase.slots.size(); ++i) {
    PageTruth page;
    page.page = testCase.slots[i].page;
    page.slot = testCase.slots[i];
    // pageToPaper holds one map per slot in the same order, so the slot's index picks its map.
    const Affine& map = truth.geometry.pageToPaper[i];
    // The outer frame is stroked on the trim edge: without a bleed to hold its
    // outer half, only the inner half is on the page, its centre a quarter line in.
    const double outerInset = written.bleed >= written.lineWidth / 2.0 ? 0.0 : written.lineWidth / 4.0;
    // A 0.3 mm line without bleed is sampled 0.075 mm inside the trim; with 3 mm of bleed, on the
    // trim edge itself. The inner frame is sampled on its line in both cases.
    page.outer = Frame(testCase, truth.geometry, map, outer, outerInset);
    page.inner = Frame(testCase, truth.geometry, map, inner, 0.0);
    const cv::Point2d top = page.outer.seenMm[1] - page.outer.seenMm[0];
    // The y is negated because it points down, which makes counter-clockwise positive: paper lying
    // a quarter turn clockwise has its top side along (0, 1) and gives -90.
    page.seenRotation = std::atan2(-top.y, top.x) * 180.0 / kPi;
    const cv::Point2d uprightTop = page.outer.uprightMm[1] - page.outer.uprightMm[0];
    page.uprightRotation = std::atan2(-uprightTop.y, uprightTop.x) * 180.0 / kPi;
    page.seenMirrored = testCase.scanner.mirrored;
    const double largest = std::max({written.outerWidth, written.outerHeight});
    // Judged by the growth over the page's longer side: at 210 mm a scale of 0.9998 shifts 0.042
    // mm and passes the default 0.05, while 0.985 shifts 3.15 mm and does not. The printer's
    // offset and turn are not compared here; they count only when they push a stroke out of the
    // printable area.
    const bool scaled =
        std::abs(printer.scaleX - 1.0) * largest > tolerance || std::abs(printer.scaleY - 1.0) * largest > tolerance;
    page.matchesNominal = !scaled && page.outer.printed && page.inner.printed;
    page.lineAtPaperEdge = AlongPaperEdges(page.outer.paperMm, truth.geometry, written.lineWidth / 2.0);
    truth.pages.push_back(page);
  }
  return truth;
}

// The supersampling and render fields are filled in by ComposeScan, not TruthOf, so a truth that
// has not been through it is recorded with a factor of 1, not capped, and a render dpi of 0.
std::string TruthJson(const SheetTruth& truth, const std::filesystem::path& scan) {
  const Case& c = truth.testCase;
  const WrittenPage& written = c.page;
  const Printer& printer = c.printer;
  const Scanner& scanner = c.scanner;
  nlohmann::json pages = nlohmann::json::array();
  for (const PageTruth& page : truth.pages) {
    // Braces whose entries are all pairs led by a string become a JSON object, while the slot's
    // two plain numbers become an array.
    pages.push_back({{"page", page.page},
                     {"slot", {page.slot.x, page.slot.y}},
                     {"rotation_seen", std::round(page.seenRotation * 1e4) / 1e4},
                     {"rotation_upright", std::round(page.uprightRotation * 1e4) / 1e4},
                     {"mirrored", page.seenMirrored},
                     {"matches_nominal", page.matchesNominal},
                     {"line_at_paper_edge", page.lineAtPaperEdge},
                     {"outer", FrameJson(page.outer)},
                     {"inner", FrameJson(page.inner)}});
  }
  // Only the scan's file name is stored, so the record does not depend on the folder it was made
  // in. A direct case is recorded as asking for a factor of 1, whatever its supersampling field
  // holds.
  nlohmann::json record = {
      {"schema", 1},
      {"case", c.name},
      {"scan", scan.filename().string()},
      {"units", "mm from the paper's top-left corner, y down; scan_px from the raster's top-left pixel edge"},
      {"nominal",
       {{"outer_width", written.outerWidth},
        {"outer_height", written.outerHeight},
        {"offset_x", written.offsetX},
        {"offset_y", written.offsetY},
        {"inner_width", written.innerWidth},
        {"inner_height", written.innerHeight},
        {"line_width", written.lineWidth},
        {"bleed", written.bleed},
        {"marks", written.marks},
        {"text", written.text},
        {"pages", written.pages}}},
      {"paper",
       {{"width", truth.geometry.paperWidth},
        {"height", truth.geometry.paperHeight},
        {"seen_width", truth.geometry.seenWidth},
        {"seen_height", truth.geometry.seenHeight}}},
      {"printer",
       {{"offset_x", printer.offsetX},
        {"offset_y", printer.offsetY},
        {"scale_x", printer.scaleX},
        {"scale_y", printer.scaleY},
        {"rotation", printer.degrees},
        {"ink_density", printer.inkDensity},
        {"margins",
         {{"left", printer.marginLeft},
          {"top", printer.marginTop},
          {"right", printer.marginRight},
          {"bottom", printer.marginBottom}}}}},
      {"scanner",
       {{"dpi", scanner.dpi},
        {"scale_x", scanner.scaleX},
        {"scale_y", scanner.scaleY},
        {"skew", scanner.skewDegrees},
        {"mirrored", scanner.mirrored},
        {"quarter_turns", scanner.quarterTurns},
        {"blur_sigma_px", scanner.blurSigmaPixels},
        {"noise_sigma", scanner.noiseSigma},
        {"jpeg_quality", scanner.jpegQuality},
        {"paper_white", scanner.paperWhite},
        {"lid", scanner.lid},
        {"shadow_depth", scanner.shadowDepth},
        {"seed", scanner.seed}}},
      {"raster", {{"width_px", truth.geometry.scanPixels.width}, {"height_px", truth.geometry.scanPixels.height}}},
      {"resampling",
       {{"pipeline", c.resampling == Resampling::Supersampled ? "supersampled" : "direct"},
        {"supersampling_asked", c.resampling == Resampling::Supersampled ? c.supersampling : 1},
        {"supersampling_used", truth.supersamplingUsed},
        {"capped", truth.supersamplingCapped},
        {"working_megapixels_bound", c.workingMegapixels},
        {"render_dpi", truth.renderDpi},
        {"antialiased", c.antialiased},
        {"renderer", "Ghostscript, fill adjustment 0"}}},
      {"pages", pages}};
  // Indents by one space. nlohmann's default object sorts its keys, so the text does not follow
  // the order written above, and dump throws if a string such as the case's name is not valid
  // UTF-8.
  return record.dump(1);
}

}  // namespace truth
