#pragma once

// What a finished measure shows in the Measure dialog: one row a test page
// with its verdict in colour and words, the plain diagnosis and the values;
// the lines framepages measure says besides the report; the two reports, and
// for each sheet the picture to show.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "MeasureRun.h"

struct MeasureRow {
  int sheet = 0;
  long long page = 0;
  measure::VerdictState state = measure::VerdictState::NotJudged;
  std::string verdict;    // "matches", "differs: width -0.060", "not judged: ..."
  std::uint32_t colour;   // 0xRRGGBB: green, red or amber
  std::string diagnosis;  // "printed at 96.80 %, moved 2.30 mm right"
  std::string values;     // "outer 210.00 x 297.00 ± 0.02 mm, inner ..."
};

// A PDF's sheet drawn from its measured geometry: mm from the sheet's visible
// top-left corner, y down. Nominal frames dashed, measured ones solid.
struct SheetDrawing {
  double width = 0.0, height = 0.0;
  std::vector<std::array<measure::Point, 4>> nominal, measured;
};

struct SheetPicture {
  std::string overlayPath;              // a raster's: the overlay --overlay writes
  std::optional<SheetDrawing> drawing;  // a PDF's
};

struct MeasureOutcome {
  MeasureRequest request;
  FileMeasure measured;
  std::string jsonReport, tableReport;  // as framepages measure prints them
  std::string said;                     // its lines on the error stream, "framepages: " taken off
  int status = kMeasureCannotMeasure;
  std::vector<MeasureRow> rows;
  // The overall verdict in words, for the line above the rows.
  std::string summary;
};

// Colours of the verdicts, readable on white and told apart without hue alone (the words say it too).
inline constexpr std::uint32_t kMatchesColour = 0x1E7B34, kDiffersColour = 0xC62828, kNotJudgedColour = 0x9A6700;

// The rows and summary of a finished measure.
void FillRows(MeasureOutcome& outcome);

// The picture of the sheet `sheet` (from 1); overlays are named from `overlayBase` as --overlay names them.
SheetPicture PictureOf(const MeasureOutcome& outcome, int sheet, const std::string& overlayBase);
