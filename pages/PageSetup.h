#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GeometryCases.h"
#include "TestPageLayout.h"

// Millimetres to PDF points, as the test page's layout has them.
using varnholt::layout::kHalfPointsPerMm;
using varnholt::layout::kPointsPerMm;
using varnholt::layout::kThirdPointsPerMm;

// Where the test page goes unless the user says otherwise: c:\temp on Windows,
// the system's temporary folder (TMPDIR, else /tmp) elsewhere.
std::string DefaultOutputPath();

// The print marks that can be drawn around and on the page; see WriteFramePages.
struct PrintMarks {
  bool trim = false;
  bool registration = false;
  bool ladders = false;
  bool centre = false;
  bool scale = false;
  bool info = false;
  bool code = false;  // the page's own QR code: its number and nominal geometry (see PageCode.h)

  bool Any() const { return trim || registration || ladders || centre || scale || info || code; }
  bool operator==(const PrintMarks&) const = default;
};

// One size of a mixed-size job: the outer frame and the inner frame within it, in mm.
struct PageGeometry {
  double outerWidth = 0.0;
  double outerHeight = 0.0;
  double innerWidth = 0.0;
  double innerHeight = 0.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  bool operator==(const PageGeometry&) const = default;
};

// Which edge a duplex sheet turns about; None writes no backs.
enum class DuplexBinding { None, LongEdge, ShortEdge };

// Everything the user can set for one test file. Lengths are millimetres and
// carried as entered: nothing here is range-checked.
struct PageSetup {
  double outerWidth = 230.0;
  double innerWidth = 210.0;
  double innerHeight = 297.0;
  double outerHeight = 317.0;
  double lineWidth = 0.1;
  std::string pageText = "Test page";
  std::string outputPath = DefaultOutputPath();
  double offsetX = 10.0;
  double offsetY = 10.0;
  std::int32_t chopDecimals = 0;
  std::int32_t pageCount = 1;
  // Print production; all off writes the plain test page, byte for byte.
  double bleed = 0.0;            // mm around the trim (the outer frame)
  std::optional<double> slug{};  // mm beyond the bleed; none: room for the marks that are on
  bool boxes = false;            // TrimBox, BleedBox and ArtBox
  PrintMarks marks{};
  bool actualSize = false;  // viewers print at 100 %
  // PDF/X-4: the font embedded, an output intent, XMP, TrimBox and BleedBox (no ArtBox).
  bool pdfx = false;
  // A mixed-size job: page n takes sizeCycle[(n - 1) % its size], which
  // stands in for the frame fields above. Empty: every page is those.
  std::vector<PageGeometry> sizeCycle{};
  // Every even page the back of the page before it, mirrored about the
  // binding edge (see Duplex.h). With a size cycle, sizes go sheet by sheet.
  DuplexBinding duplex = DuplexBinding::None;
  // Geometry edge cases: page n is written as geometry[(n - 1) % its size]
  // (see GeometryCases.h). Empty: every page is plain.
  std::vector<GeometryCase> geometry{};

  bool PrintProduction() const {
    return bleed != 0.0 || slug.has_value() || boxes || marks.Any() || actualSize || pdfx;
  }
  bool operator==(const PageSetup&) const = default;
};

// The frames the setup's fields give.
PageGeometry GeometryOf(const PageSetup& setup);
// Every size a page of the run takes: the size cycle's, or the fields' one.
std::vector<PageGeometry> SizesOf(const PageSetup& setup);
// Sets the setup's frame fields to size.
void SetFrames(PageSetup& setup, const PageGeometry& size);

// A length in millimetres cut to whole points, toward zero. Values beyond the
// 32-bit range saturate instead of overflowing; NaN stays NaN.
double WholePoints(double millimetres);

// "%.2f" without the C library: printf follows the process locale, which Qt
// sets from the environment, and a comma must never reach the page.
using varnholt::layout::FixedTwoDecimals;
