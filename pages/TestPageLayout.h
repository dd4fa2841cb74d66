#pragma once

// The test page as the writer draws it, for any page size: what it shows,
// where and in which order. The writer draws from this, and the measure
// identifies what it reads against it, so that the two cannot drift apart.
// Standard library only: measure links it without the PDF library.
//
// Two views of one computation. The writer's (PagePoints, LinePlace) is in
// PDF points, y up, from the outer frame's lower-left corner, computed exactly
// as the writer has always computed it, so its files stay byte for byte the
// same. The measure's (PageDescription) is in mm, y down, from the outer
// frame's top-left corner: the page's own upright coordinates. With
// --chop-decimals the media is cut to whole points from its lower-left, so its
// top edge lies below the frame's by the cut; the frame keeps its size.
//
// The page's own code (the code mark) carries the text in PageCodeText.h.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DuplexRule.h"

namespace varnholt::layout {

// Millimetres to PDF points (1/72 inch). Written as literals: 72.0 / 25.4 in
// double precision lands one unit above the nearest double to the true ratio.
inline constexpr double kPointsPerMm = 2.8346456692913384;
inline constexpr double kHalfPointsPerMm = 1.4173228346456692;
inline constexpr double kThirdPointsPerMm = 0.9448818897637794;

// The page's font, Helvetica-Bold, in em. The PDF library places a line's
// "position {50 50}" on half its width and half this cap height: Nimbus Sans
// Bold's, whose widths it uses and which Ghostscript shows for Helvetica-Bold.
inline constexpr std::string_view kFontName = "Helvetica-Bold";
inline constexpr double kCapHeightEm = 0.729;
// The ink of letters and digits without accents, in either font a viewer may
// show: Nimbus Sans Bold's round capitals overshoot to 741 and its y reaches
// 219 below the baseline; Adobe's Helvetica-Bold says 718 and -207.
inline constexpr double kAscenderEm = 0.741;
inline constexpr double kDescenderEm = -0.219;

inline constexpr double kPageLineSize = 40.0;  // points: "<text> Page n"
inline constexpr double kSizeLineSize = 20.0;  // points: "W x H", and a back's line

// The width in em of a text of digits, '.', ' ', 'x' and '-', as the size line
// is; none when it holds another character. Kept here because measure must
// not link the PDF library, whose font table holds the same widths.
std::optional<double> SizeLineWidthEm(std::string_view text);

// The lines' texts. The page text ends at a NUL byte, as the writer's C string does.
std::string PageLineText(std::string_view pageText, long long page);
std::string SizeLineText(double outerWidthMm, double outerHeightMm);  // "%.2f x %.2f", a full stop in any locale
std::string BackLineText(long long page, Binding binding);            // "back of page 1 (long edge)"
// "%.2f" without the C library: printf follows the process locale.
std::string FixedTwoDecimals(double value);

// One page's frames as written, mm.
struct PageFrames {
  double outerWidth = 0.0, outerHeight = 0.0;
  double innerWidth = 0.0, innerHeight = 0.0;
  double offsetX = 0.0, offsetY = 0.0;  // the inner frame from the outer's top-left corner
  double lineWidth = 0.1;               // both frames' stroke
};

// What the writer passes to the PDF library for the plain page.
struct PagePoints {
  double frameWidth, frameHeight;  // the outer frame, on the trim
  double textX;                    // every text line's centre: half the width
  double pageLineY;                // half the height
  double sizeLineY;                // a third of the height
  double backLineY;                // halfway between the two
  double lineWidth;
  double innerLeft, innerTop, innerRight, innerBottom;
};
PagePoints PointsOf(const PageFrames& frames);

enum class LineRole { Page, Back, Size };

// A text line as the writer sets it: its reference point is the middle of its
// width and of its cap height ("position {50 50}").
struct LinePlace {
  LineRole role;
  double fontSize;  // points
  double x, y;      // points, y up
};

// The page's text lines in the order they are drawn: the page line, the size
// line, then on a duplex back the back line, which keeps below the middle as
// on a front (a raster measure tells a page's top from its text's ink).
std::vector<LinePlace> LinePlacesOf(const PagePoints& points, bool back);

// What the writer draws for one page, in order. The outer frame's path starts
// at its lower-left corner going up; the inner frame's at its top-left going down.
enum class DrawStep {
  CutAwayBand,  // a geometry case's cropbox page only, before the content
  PageLine,
  SizeLine,
  BackLine,  // a duplex back only
  OuterFrame,
  InnerFrame,
  Marks,  // print production's trim, registration, centre marks, ladders and scale bars, as one form
  InfoLine,
  Code,
  GeometryNote,  // a geometry case's page only, last
};
inline constexpr DrawStep kDrawingOrder[] = {
    DrawStep::CutAwayBand, DrawStep::PageLine, DrawStep::SizeLine, DrawStep::BackLine, DrawStep::OuterFrame,
    DrawStep::InnerFrame,  DrawStep::Marks,    DrawStep::InfoLine, DrawStep::Code,     DrawStep::GeometryNote};

// ---- the measure's view: mm from the outer frame's top-left corner, y down ----

struct Band {
  double top = 0.0, bottom = 0.0;  // top < bottom
  double Middle() const { return (top + bottom) / 2; }
};

struct TextLineBand {
  LineRole role;
  std::string text;
  double fontSize;              // points
  double centreX, centreY;      // the reference point: the middle of the width and of the cap height
  Band cap;                     // baseline to cap height
  Band ink;                     // descender to ascender
  std::optional<double> width;  // where SizeLineWidthEm knows every character
  double Baseline() const { return cap.bottom; }
};

struct FrameRect {
  double left = 0.0, top = 0.0, width = 0.0, height = 0.0;  // the stroke's centre line
  double stroke = 0.0;
};

struct PageDescription {
  double width = 0.0, height = 0.0;  // the outer frame
  std::vector<TextLineBand> lines;   // in drawing order
  // Centred on the trim edge: once the paper is cut there only its inner half,
  // stroke / 2 wide, is printed.
  FrameRect outer;
  FrameRect inner;
  double PrintedOuterStroke() const { return outer.stroke / 2; }
};

// Page n's content; a duplex back (binding given) shows its back line.
PageDescription DescribePage(const PageFrames& frames, std::string_view pageText, long long page,
                             std::optional<Binding> back = std::nullopt);

// ---- print production's ladders: one at the middle of each side of the trim ----

inline constexpr double kLadderPitchMm = 0.5;          // a tick every half millimetre
inline constexpr double kLadderDepthMm = 10.0;         // the most a ladder runs inward from the trim
inline constexpr double kLadderClearOfMiddleMm = 3.0;  // its ticks and numbers reach 3 mm to either side
inline constexpr double kLadderWholeTickMm = 1.5;      // a whole millimetre's tick, to each side of the rail
inline constexpr double kLadderHalfTickMm = 0.75;
inline constexpr double kLadderTickStroke = 0.15;  // points
inline constexpr double kLadderFontSize = 2.0;     // points: numbers every millimetre

// Half-millimetre steps a ladder runs inward on a side acrossMm long (the
// trim's extent across the ladder): short of the middle on a small page.
int LadderInwardSteps(double acrossMm);
// Half-millimetre steps it runs outward across a bleed of bleedPoints.
int LadderOutwardSteps(double bleedPoints);

// ---- a geometry case's note: two lines inside the inner frame's top-left corner ----

inline constexpr double kNoteFontSize = 6.0;  // points, the largest
inline constexpr double kSmallestNoteFontSize = 1.0;
inline constexpr double kNoteInsetMm = 2.0;            // from the inner frame's lines
inline constexpr double kNoteLineSpacing = 1.3;        // times the font size
inline constexpr double kNoteMiddleClearanceMm = 3.0;  // the note ends this short of the page's middle

// Both lines are set by their top-left corner ("position {0 100}": the cap
// height's top); in points, y up, as the writer draws them.
struct NotePlace {
  double fontSize;
  double left, firstTop, secondTop;
};
// innerLeft..innerTop: the inner frame's lines in points, any order; widestEm:
// the wider line's width at 1 pt, from the font's widths.
NotePlace NotePlaceOf(double innerLeft, double innerBottom, double innerRight, double innerTop, double pageWidth,
                      double widestEm);

}  // namespace varnholt::layout
