/*
 * Turns a raster measurement into report additions in two forms, JSON members and plain text.
 * RasterAdditions walks the sheets once for their members and lines, then the page fits for
 * theirs, and finally has FitTable build one table of all pages. Rounded serves both forms, so a
 * value shown to the same number of decimals agrees in each. Values that were not measured stay
 * visible, as null in JSON and "-" in the table.
 */
#include "RasterReport.h"

#include <array>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

double Rounded(double value, int decimals) {
  const double factor = std::pow(10.0, decimals);
  // Adding 0.0 turns a negative zero into a plain one: -0.0004 to 3 decimals rounds to -0.0, which
  // would otherwise print as "-0.000".
  return std::round(value * factor) / factor + 0.0;
}

// Fixed notation with a full stop under every locale.
std::string Fixed(double value, int decimals) {
  // The largest double has 309 digits before the point, so sign, point and the few decimals asked
  // for here fit, and the result's error code needs no check.
  std::array<char, 400> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Rounded(value, decimals),
                                 std::chars_format::fixed, decimals)
                       .ptr;
  return std::string(buffer.data(), end);
}

Json FitJson(const measure::FrameFit& fit) {
  return {{"residual_um", Rounded(fit.residualMicrons, 2)}, {"edge_samples", fit.edgeSamples}};
}

constexpr const char* kSideNames[] = {"top", "right", "bottom", "left"};

// Read against the printed ladder's ticks, so the scanner's scale cancels over these few millimetres.
Json LaddersJson(const std::vector<measure::LadderReading>& ladders) {
  // Starts as an array, since a default Json is null: a paper without ladders then reports []
  // instead.
  Json read = Json::array();
  for (const measure::LadderReading& ladder : ladders) {
    // The remainder keeps the index inside the four names, which run clockwise from 0 for top.
    read.push_back({{"side", kSideNames[ladder.side % 4]},
                    {"edge_to_frame", Rounded(ladder.edgeToFrame, 3)},
                    {"ticks", ladder.ticksSeen},
                    {"pitch_scale", Rounded(ladder.pitchScale, 5)}});
  }
  return read;
}

Json PaperJson(const measure::ScannedPaper& paper) {
  Json corners = Json::array();
  for (const measure::Point corner : paper.corners) corners.push_back({Rounded(corner.x, 3), Rounded(corner.y, 3)});
  // The caveat's key is present either way, null when the scale is trusted, so readers of the JSON
  // find the same members for every paper.
  return {{"corners", corners},
          {"skew", Rounded(paper.skewDegrees, 3)},
          {"width", Rounded(paper.width, 3)},
          {"height", Rounded(paper.height, 3)},
          {"scale_trusted", paper.scaleTrusted},
          {"scale_caveat", paper.scaleTrusted ? Json() : Json(kScannerScaleCaveat)},
          {"ladders", LaddersJson(paper.ladders)}};
}

Json SheetMembers(const measure::RasterSheetInfo& info) {
  // The ordered Json keeps members in the order they are assigned here, so moving a line changes
  // the report's layout.
  Json sheet;
  sheet["resolution"] = {{"x", Rounded(info.dpiX, 3)}, {"y", Rounded(info.dpiY, 3)}, {"from", info.resolutionSource}};
  sheet["raster"] = {{"description", info.description}, {"width_px", info.width}, {"height_px", info.height}};
  sheet["placed_at"] =
      info.placedAt ? Json{{"x", Rounded(info.placedAt->first, 3)}, {"y", Rounded(info.placedAt->second, 3)}} : Json();
  sheet["paper"] = info.paper ? PaperJson(*info.paper) : Json();
  return sheet;
}

std::vector<std::string> PaperLines(const measure::ScannedPaper& paper) {
  std::string corners;
  for (const measure::Point corner : paper.corners) {
    // Each corner is "x y" with a comma only between corners, so the list has no leading
    // separator.
    corners += (corners.empty() ? "" : ", ") + Fixed(corner.x, 3) + " " + Fixed(corner.y, 3);
  }
  std::vector<std::string> lines{"paper: " + Fixed(paper.width, 3) + " x " + Fixed(paper.height, 3) + " mm, skewed " +
                                 Fixed(paper.skewDegrees, 3) + " degrees, corners " + corners +
                                 " mm as scanned; positions count from its top-left corner"};
  if (!paper.scaleTrusted) lines.push_back("paper: " + std::string(kScannerScaleCaveat));
  for (const measure::LadderReading& ladder : paper.ladders) {
    // A pitch of 1.00200 means that ticks 0.5 mm apart in print lie 0.501 mm apart in the scan.
    lines.push_back("paper: " + std::string(kSideNames[ladder.side % 4]) + " ladder: " + Fixed(ladder.edgeToFrame, 3) +
                    " mm from the paper's edge to the frame, in its 0.5 mm ticks (" + std::to_string(ladder.ticksSeen) +
                    " ticks, pitch scanned at " + Fixed(ladder.pitchScale, 5) + " of 0.5 mm)");
  }
  return lines;
}

std::string FitTable(const measure::RasterMeasurement& raster) {
  std::ostringstream table;
  table << "sheet  page  outer residual (µm)  outer samples  inner residual (µm)  inner samples\n";
  // Pages and fits are paired by index, and the loop ends with the shorter list, so neither is
  // read past its end.
  for (std::size_t i = 0; i < raster.measurement.pages.size() && i < raster.fits.size(); ++i) {
    const measure::TestPage& page = raster.measurement.pages[i];
    const measure::RasterPageFit& fit = raster.fits[i];
    // The widths repeat the header's columns with their two leading spaces: "outer residual (µm)"
    // is 19 characters, hence 21. Change a heading and its width together.
    table << std::setw(5) << page.sheet << std::setw(6) << page.page << std::setw(21)
          << Fixed(fit.outer.residualMicrons, 2) << std::setw(15) << fit.outer.edgeSamples << std::setw(21)
          << (fit.inner ? Fixed(fit.inner->residualMicrons, 2) : "-") << std::setw(15)
          << (fit.inner ? std::to_string(fit.inner->edgeSamples) : "-") << "\n";
  }
  return table.str();
}

}  // namespace

measure::ReportAdditions RasterAdditions(const measure::RasterMeasurement& raster) {
  measure::ReportAdditions additions;
  additions.raster = true;
  for (const measure::RasterSheetInfo& info : raster.sheets) {
    additions.sheetMembers.push_back(SheetMembers(info));
    // A sheet without paper still gets an entry, an empty one, so that sheetLines and sheetMembers
    // keep the same index for the same sheet.
    additions.sheetLines.push_back(info.paper ? PaperLines(*info.paper) : std::vector<std::string>{});
  }
  for (const measure::RasterPageFit& fit : raster.fits) {
    additions.pageMembers.push_back(
        {{"frame_fit", {{"outer", FitJson(fit.outer)}, {"inner", fit.inner ? FitJson(*fit.inner) : Json()}}}});
  }
  additions.pageTable = FitTable(raster);
  return additions;
}
