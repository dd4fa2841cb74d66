/*
 * Draws a case's two-line note and the striped band around the cropbox page straight into the open
 * PDFlib page. Both work in the plain page's coordinates, so the case's matrices must already be
 * in force. Neither sets a colour: the caller's current one applies.
 */
#include "GeometryNote.h"

#include <algorithm>
#include <cmath>

#include "PageSetup.h"
#include "pdflib.h"

namespace {

constexpr double kNoteFontSize = 6.0;
constexpr double kSmallestNoteFontSize = 1.0;
constexpr double kNoteInsetMm = 2.0;     // from the inner frame's lines
constexpr double kNoteLineSpacing = 1.3;  // times the font size
constexpr double kMiddleClearanceMm = 3.0;

constexpr double kStripeMm = 1.5;
constexpr double kStripePitchMm = 4.0;
constexpr double kStripeClearanceMm = 2.0;  // between the page's edge and the stripes

}  // namespace

void DrawGeometryNote(PDF* p, const GeometryCaseInfo& info, const PageBox& innerFrame, double pageWidth, int font) {
  const double inset = kNoteInsetMm * kPointsPerMm;
  // The frame's corners may come in either order, so the edges are sorted out with min and max.
  const double left = std::min(innerFrame[0], innerFrame[2]) + inset;
  const double top = std::max(innerFrame[1], innerFrame[3]) - inset;
  const double right = std::min(std::max(innerFrame[0], innerFrame[2]) - inset,
                                pageWidth / 2 - kMiddleClearanceMm * kPointsPerMm);
  // Widths at size 1 scale linearly: 200 pt of room over a width of 40 gives 5 pt. PDF_stringwidth
  // gets no length, so both texts must end in a null character.
  const double widest = std::max(PDF_stringwidth(p, info.tests.data(), font, 1.0),
                                 PDF_stringwidth(p, info.shows.data(), font, 1.0));
  const double size = std::clamp((right - left) / widest, kSmallestNoteFontSize, kNoteFontSize);
  PDF_setfont(p, font, size);
  PDF_fit_textline(p, info.tests.data(), static_cast<int>(info.tests.size()), left, top, "position {0 100}");
  PDF_fit_textline(p, info.shows.data(), static_cast<int>(info.shows.size()), left, top - size * kNoteLineSpacing,
                   "position {0 100}");
}

void DrawCutAwayBand(PDF* p, double width, double height) {
  const double band = kCutAwayBandMm * kPointsPerMm;
  const double clear = kStripeClearanceMm * kPointsPerMm;
  const double stripe = kStripeMm * kPointsPerMm;
  const double pitch = kStripePitchMm * kPointsPerMm;
  const double depth = band - clear;
  // Across the bottom and top bands, corners included, then down the sides between them.
  for (double x = -band; x + stripe <= width + band; x += pitch) {
    PDF_rect(p, x, -band, stripe, depth);
    PDF_rect(p, x, height + clear, stripe, depth);
  }
  // Starts at the page's bottom edge because the first loop has already covered the corners. A
  // stripe that would pass the top edge is dropped.
  for (double y = 0.0; y + stripe <= height; y += pitch) {
    PDF_rect(p, -band, y, depth, stripe);
    PDF_rect(p, width + clear, y, depth, stripe);
  }
  PDF_fill(p);
}
