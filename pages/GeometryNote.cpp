/*
 * Draws the extras of a geometry page in the plain page's coordinates, so the case's matrices must
 * already be in force. The note is measured first and then placed; the stripes are gathered into
 * one path and filled in the current colour.
 */
#include "GeometryNote.h"

#include <algorithm>
#include <cmath>

#include "PageSetup.h"
#include "TestPageLayout.h"
#include "pdflib.h"

namespace {

constexpr double kStripeMm = 1.5;
constexpr double kStripePitchMm = 4.0;
constexpr double kStripeClearanceMm = 2.0;  // between the page's edge and the stripes

}  // namespace

void DrawGeometryNote(PDF* p, const GeometryCaseInfo& info, const PageBox& innerFrame, double pageWidth, int font) {
  // Measured at size 1, the longer line lets the layout choose one font size that suits both.
  const double widest =
      std::max(PDF_stringwidth(p, info.tests.data(), font, 1.0), PDF_stringwidth(p, info.shows.data(), font, 1.0));
  const varnholt::layout::NotePlace note =
      varnholt::layout::NotePlaceOf(innerFrame[0], innerFrame[1], innerFrame[2], innerFrame[3], pageWidth, widest);
  PDF_setfont(p, font, note.fontSize);
  PDF_fit_textline(p, info.tests.data(), static_cast<int>(info.tests.size()), note.left, note.firstTop,
                   "position {0 100}");
  PDF_fit_textline(p, info.shows.data(), static_cast<int>(info.shows.size()), note.left, note.secondTop,
                   "position {0 100}");
}

void DrawCutAwayBand(PDF* p, double width, double height) {
  const double band = kCutAwayBandMm * kPointsPerMm;
  const double clear = kStripeClearanceMm * kPointsPerMm;
  const double stripe = kStripeMm * kPointsPerMm;
  const double pitch = kStripePitchMm * kPointsPerMm;
  // Stripes are 8 mm deep: they start at the MediaBox's edge and stop 2 mm short of the page.
  const double depth = band - clear;
  // Across the bottom and top bands, corners included, then down the sides between them.
  for (double x = -band; x + stripe <= width + band; x += pitch) {
    PDF_rect(p, x, -band, stripe, depth);
    PDF_rect(p, x, height + clear, stripe, depth);
  }
  // Starting at 0 keeps the side stripes off the corners, which the first loop has covered.
  for (double y = 0.0; y + stripe <= height; y += pitch) {
    PDF_rect(p, -band, y, depth, stripe);
    PDF_rect(p, width + clear, y, depth, stripe);
  }
  PDF_fill(p);
}
