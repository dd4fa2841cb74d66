#pragma once

// Print production around the test page: the page boxes, bleed and slug, and
// the marks a printer reads (see PrintMarks). Everything here is in points.

#include <cstdint>
#include <optional>
#include <string>

#include "Duplex.h"
#include "PageBoxes.h"
#include "PageSetup.h"

struct PDF;

// Where the marks go around a trim of trimWidth x trimHeight points whose
// inner frame is given in trim coordinates (origin at the trim's lower left).
// A duplex back's marks go to their mirrored places (see Duplex.h).
struct ProductionLayout {
  ProductionLayout(const PageSetup& setup, double trimWidth, double trimHeight, double innerLeft, double innerBottom,
                   double innerRight, double innerTop, BackMirror mirror = {});

  PrintMarks marks;
  BackMirror mirror;
  double trimWidth;
  double trimHeight;
  double innerLeft;
  double innerBottom;
  double innerRight;
  double innerTop;
  double bleed;   // points
  double slug;    // points
  double margin;  // bleed + slug: where the trim sits on the media
  double mediaWidth;
  double mediaHeight;
  PageBoxes boxes;              // none without --boxes or --pdfx
  std::string pageOptions;      // PDF_begin_page_ext's options for the boxes
  std::string infoAfterNumber;  // the info line after "Page n of N"
  // The code mark: in the slug's lower-left corner when the slug holds it,
  // else inside the inner frame's lower-left corner, where the info line and
  // the scale bars then start to its right.
  struct Code {
    int version = 0;
    double x = 0.0, y = 0.0;  // its quiet zone's lower-left corner, trim coordinates
    double frontX = 0.0;      // x as on a front, where the info line's room is worked out before a back mirrors it
    double side = 0.0;        // with the quiet zone
    bool inSlug = false;
  };
  std::optional<Code> code;
  double besideCode = 0.0;  // how far the info line and scale bars move right for a code inside the frame
  double frameLineWidth;    // the frames' stroke, which labels keep clear of

  // The scale bars' lengths in mm, 100, 50 or 20: the longest that fits
  // inside the inner frame's part on the sheet; 0 where none fits.
  double horizontalBarMm = 0.0;
  double verticalBarMm = 0.0;

  // Where the info line goes, in media coordinates: clear of every mark, in
  // the bottom slug, the top slug or inside the inner frame, in the first
  // place that holds it at its full size, else where it is largest; none
  // when it cannot be shown at the smallest size.
  struct Info {
    double x = 0.0, baseline = 0.0, size = 0.0;
  };
  std::optional<Info> info;

 private:
  void PlaceCode(const PageSetup& setup);
  void PlaceScaleBars();
  void PlaceInfoLine(const PageSetup& setup);
};

// The slug the trim, registration and centre marks need at least, in mm.
inline constexpr double kMarksSlugMm = 3.0;
// The smallest size the info line is written at, in points.
inline constexpr double kSmallestInfoSize = 3.0;

// The slug the marks that are on need when none is given, in millimetres.
double DefaultSlugMm(const PageSetup& setup);

// Writes the marks that are the same on every page as one template and
// returns its handle, or -1 when none of them is on. Document scope.
int WriteMarksTemplate(PDF* p, const ProductionLayout& layout, int font);

// The page's own code (see PageCode.h), where the layout puts it.
void DrawPageCodeMark(PDF* p, const PageSetup& setup, const ProductionLayout& layout, std::int64_t page);

// The info line of page n of N where the layout puts it.
void DrawInfoLine(PDF* p, const ProductionLayout& layout, int font, std::int64_t page, std::int64_t pageCount);
