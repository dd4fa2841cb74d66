#include "WriteFramePages.h"

#include <array>
#include <charconv>
#include <ostream>

#include "PageNumbers.h"
#include "pdflib.h"

namespace {

constexpr const char* kOutOfMemoryMessage = "Couldn't create PDFlib object (out of memory)!";
constexpr const char* kSuccessMessage = "PDF file generated";
constexpr const char* kErrorPrefix = "PDF error: ";

// "%.2f" without the C library: printf follows the process locale, which Qt
// sets from the environment, and a comma must never reach the page.
std::string FixedTwoDecimals(double value) {
  std::array<char, 400> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2);
  return std::string(buffer.data(), result.ptr);
}

// As "%s" reads it, the text ends at a NUL byte; the page number must still
// follow it, not be cut off with the rest when the line goes over as a C string.
std::string PageLine(const PageSetup& setup, std::int64_t pageNumber) {
  return std::string(setup.pageText.c_str()) + " Page " + std::to_string(pageNumber);
}

std::string SizeLine(const PageSetup& setup) {
  return FixedTwoDecimals(setup.outerWidth) + " x " + FixedTwoDecimals(setup.outerHeight);
}

// A closed rectangle as four lines and a fifth back to the start, then stroked.
void StrokeFrame(PDF* p, double left, double bottom, double right, double top, bool fromTopLeft) {
  if (fromTopLeft) {
    PDF_moveto(p, left, top);
    PDF_lineto(p, left, bottom);
    PDF_lineto(p, right, bottom);
    PDF_lineto(p, right, top);
    PDF_lineto(p, left, top);
  } else {
    PDF_moveto(p, left, bottom);
    PDF_lineto(p, left, top);
    PDF_lineto(p, right, top);
    PDF_lineto(p, right, bottom);
    PDF_lineto(p, left, bottom);
  }
  PDF_stroke(p);
}

void DrawPage(PDF* p, const PageSetup& setup, std::int64_t pageNumber, double wholeWidth,
              double wholeHeight) {
  const double width = setup.outerWidth * kPointsPerMm;
  const double height = setup.outerHeight * kPointsPerMm;
  if (setup.chopDecimals != 0) {
    PDF_begin_page_ext(p, wholeWidth, wholeHeight, "");
  } else {
    PDF_begin_page_ext(p, width, height, "");
  }

  const int font = PDF_load_font(p, "Helvetica-Bold", 0, "host", "");
  PDF_setfont(p, font, 40.0);
  const std::string pageLine = PageLine(setup, pageNumber);
  PDF_fit_textline(p, pageLine.c_str(), 0, setup.outerWidth * kHalfPointsPerMm,
                   setup.outerHeight * kHalfPointsPerMm, "position {50 50}");
  PDF_setfont(p, font, 20.0);
  const std::string sizeLine = SizeLine(setup);
  PDF_fit_textline(p, sizeLine.c_str(), 0, setup.outerWidth * kHalfPointsPerMm,
                   setup.outerHeight * kThirdPointsPerMm, "position {50 50}");

  PDF_setlinewidth(p, setup.lineWidth * kPointsPerMm);
  StrokeFrame(p, 0.0, 0.0, width, height, false);

  const double x0 = setup.offsetX * kPointsPerMm;
  const double y0 = (setup.outerHeight - setup.offsetY) * kPointsPerMm;
  const double w = setup.innerWidth * kPointsPerMm;
  const double h = setup.innerHeight * kPointsPerMm;
  StrokeFrame(p, x0, y0 - h, x0 + w, y0, true);

  PDF_end_page_ext(p, "");
}

// A path with a NUL byte in it would be cut short as a C string and name
// another file; handing over its full length lets the library refuse it.
int PathLength(const std::string& path) {
  return path.find('\0') == std::string::npos ? 0 : static_cast<int>(path.size());
}

}  // namespace

void WriteFramePages(const PageSetup& setup, MessageBoxService& messages,
                     std::ostream& standardOutput, const PageProgress& progress) {
  PDF* p = PDF_new();
  if (p == nullptr) {
    messages.ShowMessage(kOutOfMemoryMessage, MessageIcon::Warning);
    return;
  }

  bool cancelled = false;
  PDF_TRY(p) {
    PDF_set_parameter(p, "warning", "false");
    if (PDF_begin_document(p, setup.outputPath.c_str(), PathLength(setup.outputPath), "") == -1) {
      messages.ShowMessage(kErrorPrefix + std::string(PDF_get_errmsg(p)), MessageIcon::Warning);
      PDF_delete(p);
      return;
    }
    PDF_set_info(p, "Creator", "Morvantic");
    PDF_set_info(p, "Author", "Quennet");
    PDF_set_info(p, "Title", "PDF test page");

    const double wholeWidth = WholePoints(setup.outerWidth);
    const double wholeHeight = WholePoints(setup.outerHeight);
    for (const std::int64_t n : PageNumbers(setup.pageCount)) {
      DrawPage(p, setup, n, wholeWidth, wholeHeight);
      cancelled = progress && !progress(static_cast<std::int32_t>(n), setup.pageCount);
      if (cancelled) break;
    }
    if (!cancelled) PDF_end_document(p, "");
  }
  PDF_CATCH(p) {
    standardOutput << "PDFlib exception occurred in invoice sample:\n"
                   << '[' << PDF_get_errnum(p) << "] " << PDF_get_apiname(p) << ": "
                   << PDF_get_errmsg(p) << '\n'
                   << std::flush;
    const std::string message = kErrorPrefix + std::string(PDF_get_errmsg(p));
    PDF_delete(p);
    // Started from the desktop there is no standard output to read, so say it in a box too.
    messages.ShowMessage(message, MessageIcon::Warning);
    return;
  }

  PDF_delete(p);
  if (!cancelled) messages.ShowMessage(kSuccessMessage, MessageIcon::Information);
}
