/*
 * Turns a finished measure into what is shown of it: rows of words and colour, a summary line, and
 * for a sheet an overlay path or a drawing. FillRows judges each page once and takes its words,
 * colour and diagnosis from that one verdict, then words the summary from the filled rows.
 * PictureOf needs no rows: it works from the measurement and the request, so DrawingOf judges the
 * pages again for their nominal sizes.
 */
#include "MeasureOutcome.h"

#include <cmath>

#include "RasterMeasure.h"
#include "ReportText.h"

namespace {

using measure::Point;
using measure::VerdictState;

std::string VerdictWords(const measure::Verdict& verdict, double tolerance) {
  switch (verdict.State()) {
    case VerdictState::Matches: return "matches";
    case VerdictState::Differs: return "differs: " + measure::DifferenceList(verdict);
    case VerdictState::NotJudged: break;
  }
  // Reached by NotJudged through its break, and by a state outside the enum, so the function
  // returns words in either case.
  return "not judged: " + measure::NotJudgedReason(verdict, tolerance);
}

std::uint32_t ColourOf(VerdictState state) {
  switch (state) {
    case VerdictState::Matches: return kMatchesColour;
    case VerdictState::Differs: return kDiffersColour;
    case VerdictState::NotJudged: break;
  }
  return kNotJudgedColour;
}

// "210.00 ± 0.02", the uncertainty left out where the figure is exact.
std::string Figure(double value, double uncertainty) {
  std::string text = measure::Fixed(value, 2);
  // An uncertainty of 0 marks an exact figure, so 210 with 0 gives "210.00" and with 0.02 gives
  // "210.00 ± 0.02".
  if (uncertainty > 0.0) text += " \u00B1 " + measure::Fixed(uncertainty, 2);
  return text;
}

std::string ValuesOf(const measure::TestPage& page) {
  const measure::FigureUncertainty& u = page.uncertainty;
  std::string text;
  if (page.outerPlaced) {
    text = "outer " + Figure(page.width, u.width) + " x " + Figure(page.height, u.height) + " mm";
  }
  // Outer and inner are independent: either may be missing, and the comma is added just when the
  // outer part came before.
  if (page.inner) {
    if (!text.empty()) text += ", ";
    text += "inner " + Figure(page.inner->width, u.innerWidth) + " x " + Figure(page.inner->height, u.innerHeight) +
            " mm at " + Figure(page.inner->offsetX, u.innerX) + ", " + Figure(page.inner->offsetY, u.innerY) + " mm";
  }
  // As the table says a turn: counter-clockwise in (-180, 180], none shown where it rounds to none.
  const double turn = page.rotation > 180.0 ? page.rotation - 360.0 : page.rotation;
  // A rotation of 359.5 becomes -0.5 and is shown as "-0.50"; 0.004 would print as "0.00", so it
  // is left out.
  if (std::abs(turn) >= 0.005) text += ", turned " + measure::Fixed(turn, 2) + "\u00B0";
  return text;
}

std::string Summary(const MeasureOutcome& outcome) {
  // Needs the rows filled already, since they give the page count. The wording of the verdict
  // comes from outcome.status, not from the rows.
  if (!outcome.measured.reported) return "Not measured: see the lines below.";
  std::size_t pages = outcome.rows.size();
  const std::string found = std::to_string(pages) + (pages == 1 ? " test page" : " test pages");
  switch (outcome.status) {
    case kMeasureMatches: return found + ": every one matches.";
    case kMeasureDiffers: return found + ": at least one differs.";
    default: break;
  }
  return found + ": not judged as a whole (see the lines below).";
}

// Goes x along one axis and y along the other. With origin (100, 50), across (0, 1) and down (-1,
// 0), the point x 10, y 5 lands at (95, 60).
Point Along(const Point& origin, const Point& across, const Point& down, double x, double y) {
  return {origin.x + across.x * x + down.x * y, origin.y + across.y * x + down.y * y};
}

// A rectangle x, y, width, height along the page's axes from its top-left corner.
std::array<Point, 4> OnPage(const measure::TestPage& page, double x, double y, double width, double height) {
  const auto& c = page.corners;
  const auto unit = [](const Point& from, const Point& to) {
    const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
    // Two corners in one place have no direction; the zero vector avoids a division by zero and
    // flattens the rectangle along that axis.
    return length > 0.0 ? Point{dx / length, dy / length} : Point{};
  };
  // Only corners 0, 1 and 3 are used, so a skewed page keeps its skew here: the two axes are not
  // forced to a right angle.
  const Point across = unit(c[0], c[1]), down = unit(c[0], c[3]);
  return {Along(c[0], across, down, x, y), Along(c[0], across, down, x + width, y),
          Along(c[0], across, down, x + width, y + height), Along(c[0], across, down, x, y + height)};
}

SheetDrawing DrawingOf(const MeasureOutcome& outcome, int sheetNumber) {
  // A sheet number that is not found leaves width and height at 0, which DrawSheet takes as
  // nothing to draw.
  SheetDrawing drawing;
  const measure::Measurement& measurement = outcome.measured.measured.measurement;
  for (const auto& sheet : measurement.sheets) {
    if (sheet.number != sheetNumber) continue;
    drawing.width = sheet.geometry.SeenWidth();
    drawing.height = sheet.geometry.SeenHeight();
  }
  const measure::Nominal& nominal = outcome.request.nominal;
  for (const measure::TestPage& page : measurement.pages) {
    if (page.sheet != sheetNumber) continue;
    drawing.measured.push_back(page.corners);
    if (page.inner) {
      drawing.measured.push_back(
          OnPage(page, page.inner->offsetX, page.inner->offsetY, page.inner->width, page.inner->height));
    }
    const measure::Verdict verdict = measure::Judge(page, nominal);
    if (verdict.nominalWidth && verdict.nominalHeight) {
      // The nominal frame starts at the measured top-left corner and follows the measured axes, so
      // it shows a difference in size, not in position or turn.
      drawing.nominal.push_back(OnPage(page, 0.0, 0.0, *verdict.nominalWidth, *verdict.nominalHeight));
    }
    // The frame written on the page serves unless the request gives all four inner figures; a
    // request with three of them is not mixed with it.
    std::optional<measure::InnerFrame> inner = page.writtenInner;
    if (nominal.innerWidth && nominal.innerHeight && nominal.offsetX && nominal.offsetY) {
      inner = measure::InnerFrame{*nominal.offsetX, *nominal.offsetY, *nominal.innerWidth, *nominal.innerHeight};
    }
    if (inner) drawing.nominal.push_back(OnPage(page, inner->offsetX, inner->offsetY, inner->width, inner->height));
  }
  return drawing;
}

}  // namespace

void FillRows(MeasureOutcome& outcome) {
  // Cleared first, so filling the same outcome again does not double its rows; without a report
  // they stay empty.
  outcome.rows.clear();
  if (outcome.measured.reported) {
    const measure::Measurement& measurement = outcome.measured.measured.measurement;
    const measure::Nominal& nominal = outcome.request.nominal;
    for (const measure::TestPage& page : measurement.pages) {
      const measure::Verdict verdict = measure::Judge(page, nominal);
      MeasureRow row;
      row.sheet = page.sheet;
      row.page = page.page;
      row.state = verdict.State();
      row.verdict = VerdictWords(verdict, nominal.tolerance);
      // The colour has no default in MeasureRow, so it must be set for each row made.
      row.colour = ColourOf(row.state);
      row.diagnosis = measure::DiagnosisOf(measurement, page, verdict, outcome.measured.raster).text;
      row.values = ValuesOf(page);
      outcome.rows.push_back(std::move(row));
    }
  }
  outcome.summary = Summary(outcome);
}

SheetPicture PictureOf(const MeasureOutcome& outcome, int sheet, const std::string& overlayBase) {
  SheetPicture picture;
  // A raster never gets a drawing: without an overlay base its picture stays empty.
  if (outcome.measured.raster) {
    if (!overlayBase.empty()) picture.overlayPath = OverlayPictureOf(overlayBase, static_cast<std::size_t>(sheet));
  } else if (outcome.measured.reported) {
    picture.drawing = DrawingOf(outcome, sheet);
  }
  return picture;
}
