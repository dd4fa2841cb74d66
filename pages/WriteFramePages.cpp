#include "WriteFramePages.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Duplex.h"
#include "GeometryNote.h"
#include "PageNumbers.h"
#include "PrintProduction.h"
#include "PrintProductionCheck.h"
#include "TestPageLayout.h"
#include "pdflib.h"

namespace {

constexpr const char* kOutOfMemoryMessage = "Couldn't create PDFlib object (out of memory)!";
constexpr const char* kSuccessMessage = "PDF file generated";
constexpr const char* kErrorPrefix = "PDF error: ";

// Everything a page shows but its number, worked out once per run: every
// page of a run is the same apart from that. Where things go is the test
// page's layout (TestPageLayout.h).
struct PageLayout {
  PageLayout(const PageSetup& setup, const PageGeometry& size)
      : points(varnholt::layout::PointsOf({size.outerWidth, size.outerHeight, size.innerWidth, size.innerHeight,
                                           size.offsetX, size.offsetY, setup.lineWidth})),
        mediaWidth(setup.chopDecimals != 0 ? WholePoints(size.outerWidth) : points.frameWidth),
        mediaHeight(setup.chopDecimals != 0 ? WholePoints(size.outerHeight) : points.frameHeight),
        sizeLine(varnholt::layout::SizeLineText(size.outerWidth, size.outerHeight)),
        innerLeft(points.innerLeft),
        innerTop(points.innerTop),
        innerRight(points.innerRight),
        innerBottom(points.innerBottom) {}

  // The outer frame as drawn is points.frameWidth x points.frameHeight; the
  // page is cut to whole points with chopDecimals, when the frame keeps its
  // unrounded size.
  varnholt::layout::PagePoints points;
  double mediaWidth;
  double mediaHeight;
  std::string sizeLine;
  double innerLeft;
  double innerTop;
  double innerRight;
  double innerBottom;
};

// "%s Page %d". As "%s" reads it, the text ends at a NUL byte; the page number
// must still follow it, not be cut off with the rest when the line goes over
// as a C string. The text part is built on the first page and kept; later
// pages only rewrite the number.
class PageLine {
 public:
  explicit PageLine(const std::string& pageText) : pageText_(pageText) {}

  const char* For(std::int64_t pageNumber) {
    if (numberAt_ == 0) {
      const std::string_view text(pageText_.c_str());
      line_.reserve(text.size() + kPage.size() + kDigits);
      line_.append(text).append(kPage);
      numberAt_ = line_.size();
    }
    std::array<char, kDigits> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), pageNumber);
    line_.resize(numberAt_);
    line_.append(digits.data(), result.ptr);
    return line_.c_str();
  }

 private:
  static constexpr std::string_view kPage = " Page ";
  static constexpr std::size_t kDigits = 20;  // any 64-bit number with its sign

  const std::string& pageText_;
  std::string line_;
  std::size_t numberAt_ = 0;
};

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

// The page's own content, as the layout places it; print production draws around it.
// A duplex back says whose back it is (backLine; empty on a front).
void DrawPageContent(PDF* p, const PageLayout& page, const char* pageLine, int font, const std::string& backLine) {
  double fontSize = 0.0;
  for (const varnholt::layout::LinePlace& line : varnholt::layout::LinePlacesOf(page.points, !backLine.empty())) {
    if (line.fontSize != fontSize) PDF_setfont(p, font, line.fontSize);
    fontSize = line.fontSize;
    const char* text = line.role == varnholt::layout::LineRole::Page   ? pageLine
                       : line.role == varnholt::layout::LineRole::Size ? page.sizeLine.c_str()
                                                                       : backLine.c_str();
    PDF_fit_textline(p, text, 0, line.x, line.y, "position {50 50}");
  }

  PDF_setlinewidth(p, page.points.lineWidth);
  StrokeFrame(p, 0.0, 0.0, page.points.frameWidth, page.points.frameHeight, false);
  StrokeFrame(p, page.innerLeft, page.innerBottom, page.innerRight, page.innerTop, true);
}

// The trim is the plain page's media: the outer frame, cut to whole points as the plain page is.
ProductionLayout MakeProductionLayout(const PageSetup& setup, const PageLayout& page, BackMirror mirror) {
  return ProductionLayout(setup, page.mediaWidth, page.mediaHeight, page.innerLeft, page.innerBottom, page.innerRight,
                          page.innerTop, mirror);
}

// The font of the print production pages: the standard Helvetica-Bold, or
// for PDF/X its embedded twin NimbusSans-Bold, which has the same widths.
struct PageFont {
  PageFont(const PageSetup& setup, const std::string& pdfxFontFile)
      : name(setup.pdfx ? "NimbusSans-Bold" : "Helvetica-Bold"),
        options(setup.pdfx && !pdfxFontFile.empty() ? "fontfile {" + pdfxFontFile + "}" : "") {}

  int Load(PDF* p) const { return PDF_load_font(p, name, 0, "host", options.c_str()); }

  const char* name;
  std::string options;
};

// What print production draws on the page: its content in trim coordinates
// under one translation, the marks' template, the info line.
void DrawProductionContent(PDF* p, const PageSetup& setup, const PageLayout& page, const ProductionLayout& production,
                           int font, int marks, const char* pageLine, const std::string& backLine, std::int64_t n) {
  const bool moved = production.margin != 0.0;
  if (moved) {
    PDF_save(p);
    PDF_translate(p, production.margin, production.margin);
  }
  DrawPageContent(p, page, pageLine, font, backLine);
  if (moved) PDF_restore(p);
  if (marks >= 0) PDF_fit_image(p, marks, 0.0, 0.0, "");
  if (production.marks.info) DrawInfoLine(p, production, font, n, setup.pageCount);
  if (production.marks.code) DrawPageCodeMark(p, setup, production, n);
}

void DrawProductionPage(PDF* p, const PageSetup& setup, const PageLayout& page, const ProductionLayout& production,
                        const PageFont& pageFont, int marks, const char* pageLine, const std::string& backLine,
                        std::int64_t n) {
  PDF_begin_page_ext(p, production.mediaWidth, production.mediaHeight, production.pageOptions.c_str());
  DrawProductionContent(p, setup, page, production, pageFont.Load(p), marks, pageLine, backLine, n);
  PDF_end_page_ext(p, "");
}

// One size of the job laid out, with its marks' template when print production is on.
struct SizedPage {
  const PageSetup& setup;  // the run's, or one size of a mixed-size job: what the marks read
  PageLayout layout;
  std::optional<ProductionLayout> production;
  int marks = -1;
};

// A mixed-size job's sizes, each as a setup of its own for the marks that
// state the page's frames; a run of one size needs no copy.
std::vector<PageSetup> SetupsOfSizes(const PageSetup& setup) {
  std::vector<PageSetup> sized;
  sized.reserve(setup.sizeCycle.size());
  for (const PageGeometry& size : setup.sizeCycle) {
    PageSetup& each = sized.emplace_back(setup);
    each.sizeCycle.clear();
    SetFrames(each, size);
  }
  return sized;
}

// Every size of the job, worked out once: pages of one size differ only in
// their number. Duplex backs are laid out apart, with their marks mirrored.
std::vector<SizedPage> LayOutSizes(PDF* p, const PageSetup& setup, const std::vector<PageSetup>& sizedSetups,
                                   const PageFont& pageFont, bool backs = false) {
  std::vector<const PageSetup*> sizes;
  if (sizedSetups.empty()) sizes.push_back(&setup);
  for (const PageSetup& each : sizedSetups) sizes.push_back(&each);
  std::vector<SizedPage> pages;
  pages.reserve(sizes.size());
  for (const PageSetup* each : sizes) {
    SizedPage page{*each, PageLayout(setup, GeometryOf(*each)), std::nullopt, -1};
    if (setup.PrintProduction()) {
      const BackMirror mirror = backs ? MirrorFor(setup.duplex, each->outerWidth, each->outerHeight) : BackMirror{};
      page.production = MakeProductionLayout(*each, page.layout, mirror);
      page.marks = WriteMarksTemplate(p, *page.production, pageFont.Load(p));
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

void DrawPage(PDF* p, const PageLayout& page, const char* pageLine, const std::string& backLine) {
  PDF_begin_page_ext(p, page.mediaWidth, page.mediaHeight, "");
  DrawPageContent(p, page, pageLine, PDF_load_font(p, "Helvetica-Bold", 0, "host", ""), backLine);
  PDF_end_page_ext(p, "");
}

// A geometry case's page: the plain page, print production and all, drawn
// under the case's matrices on its boxes, with its note.
void DrawGeometryPage(PDF* p, const SizedPage& page, GeometryCase kind, const PageFont& pageFont, const char* pageLine,
                      std::int64_t n) {
  const ProductionLayout* production = page.production ? &*page.production : nullptr;
  const double width = production ? production->mediaWidth : page.layout.mediaWidth;
  const double height = production ? production->mediaHeight : page.layout.mediaHeight;
  const GeometryPage geometry = LayOutGeometryPage(kind, width, height, production ? production->boxes : PageBoxes{});
  PDF_begin_page_ext(p, geometry.width, geometry.height, geometry.options.c_str());
  const int font = pageFont.Load(p);
  PDF_save(p);
  for (const Matrix& m : geometry.matrices) PDF_concat(p, m[0], m[1], m[2], m[3], m[4], m[5]);
  if (geometry.cutAway) DrawCutAwayBand(p, width, height);
  if (production) {
    // Its marks leave the registration colour set; the note is in the page's own black.
    PDF_save(p);
    DrawProductionContent(p, page.setup, page.layout, *production, font, page.marks, pageLine, {}, n);
    PDF_restore(p);
  } else {
    DrawPageContent(p, page.layout, pageLine, font, {});
  }
  const double margin = production ? production->margin : 0.0;
  const PageLayout& plain = page.layout;
  const PageBox inner{plain.innerLeft + margin, plain.innerBottom + margin, plain.innerRight + margin,
                      plain.innerTop + margin};
  DrawGeometryNote(p, InfoOf(kind), inner, width, font);
  PDF_restore(p);
  PDF_end_page_ext(p, "");
}

// A path with a NUL byte in it would be cut short as a C string and name
// another file; handing over its full length lets the library refuse it.
int PathLength(const std::string& path) {
  return path.find('\0') == std::string::npos ? 0 : static_cast<int>(path.size());
}

// The library object, released on every way out of the writer, a thrown
// exception included, so neither it nor its temporary file can leak.
struct LibraryDeleter {
  void operator()(PDF* p) const noexcept { PDF_delete(p); }
};
using Library = std::unique_ptr<PDF, LibraryDeleter>;

// What the writer is doing, to say where a failure from outside the library struck.
struct Step {
  enum Kind { Preparing, DrawingPage, ReportingProgress, Finishing };
  Kind kind = Preparing;
  std::int64_t page = 0;
};

// How a run ended and what to show for it once the library object is gone.
struct Ending {
  WriteOutcome outcome = WriteOutcome::Failed;
  std::string message;  // empty: nothing to show
  MessageIcon icon = MessageIcon::Warning;
};

Ending WriteDocument(PDF* p, const PageSetup& setup, const std::string& pdfxFontFile, MessageBoxService& messages,
                     std::ostream& standardOutput, const PageProgress& progress, Step& step) {
  bool cancelled = false;
  PDF_TRY(p) {
    PDF_set_parameter(p, "warning", "false");
    std::string documentOptions = setup.actualSize ? "viewerpreferences {printscaling none}" : "";
    if (setup.pdfx) documentOptions += documentOptions.empty() ? "pdfx PDF/X-4" : " pdfx PDF/X-4";
    if (PDF_begin_document(p, setup.outputPath.c_str(), PathLength(setup.outputPath), documentOptions.c_str()) == -1) {
      // This one path shows its box before the object is released.
      messages.ShowMessage(kErrorPrefix + std::string(PDF_get_errmsg(p)), MessageIcon::Warning);
      return {WriteOutcome::Failed, {}};
    }
    PDF_set_info(p, "Creator", "Morvantic");
    PDF_set_info(p, "Author", "Quennet");
    PDF_set_info(p, "Title", "PDF test page");

    PageLine pageLine(setup.pageText);
    // Off, none of this runs: the plain page's calls stay exactly as they were.
    const bool production = setup.PrintProduction();
    const PageFont pageFont(setup, pdfxFontFile);
    const std::vector<PageSetup> sizedSetups = SetupsOfSizes(setup);
    const std::vector<SizedPage> sizes = LayOutSizes(p, setup, sizedSetups, pageFont);
    const std::vector<PageSetup> backSetups = BackSetupsOf(setup, sizedSetups);
    const std::vector<SizedPage> backs =
        backSetups.empty() ? std::vector<SizedPage>{} : LayOutSizes(p, setup, backSetups, pageFont, true);
    for (const std::int64_t n : PageNumbers(setup.pageCount)) {
      step = {Step::DrawingPage, n};
      const bool back = IsBack(setup, n);
      const SizedPage& page = (back ? backs : sizes)[SizeIndexOf(setup, n, sizes.size())];
      const std::string backLine = back ? BackLineOf(setup, n) : std::string();
      if (!setup.geometry.empty()) {
        const GeometryCase kind = setup.geometry[static_cast<std::size_t>(n - 1) % setup.geometry.size()];
        DrawGeometryPage(p, page, kind, pageFont, pageLine.For(n), n);
      } else if (production) {
        DrawProductionPage(p, page.setup, page.layout, *page.production, pageFont, page.marks, pageLine.For(n),
                           backLine, n);
      } else {
        DrawPage(p, page.layout, pageLine.For(n), backLine);
      }
      step.kind = Step::ReportingProgress;
      cancelled = progress && !progress(static_cast<std::int32_t>(n), setup.pageCount);
      if (cancelled) break;
    }
    step = {Step::Finishing, 0};
    if (!cancelled) PDF_end_document(p, "");
  }
  PDF_CATCH(p) {
    standardOutput << "PDFlib exception occurred in invoice sample:\n"
                   << '[' << PDF_get_errnum(p) << "] " << PDF_get_apiname(p) << ": " << PDF_get_errmsg(p) << '\n'
                   << std::flush;
    // Started from the desktop there is no standard output to read, so say it in a box too.
    return {WriteOutcome::Failed, kErrorPrefix + std::string(PDF_get_errmsg(p))};
  }
  if (cancelled) return {WriteOutcome::Cancelled, {}};
  return {WriteOutcome::Written, kSuccessMessage, MessageIcon::Information};
}

// Names the file, what went wrong and where, for a failure the library did not raise.
std::string UnexpectedFailure(const PageSetup& setup, const Step& step, std::exception_ptr error) {
  std::string why = "an unknown error";
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::bad_alloc&) {
    why = "out of memory";
  } catch (const std::exception& e) {
    why = e.what();
  } catch (...) {
  }
  const std::string pageOf = "page " + std::to_string(step.page) + " of " + std::to_string(setup.pageCount);
  std::string where;
  switch (step.kind) {
    case Step::Preparing: where = " while preparing the document"; break;
    case Step::DrawingPage: where = " while drawing " + pageOf; break;
    case Step::ReportingProgress: where = " in the progress report after " + pageOf; break;
    case Step::Finishing: where = " while finishing the document"; break;
  }
  return "Couldn't write the PDF file '" + setup.outputPath + "': " + why + where + ". No file was written.";
}

WriteOutcome Write(const PageSetup& setup, const std::string& pdfxFontFile, MessageBoxService& messages,
                   std::ostream& standardOutput, const PageProgress& progress) {
  // Refused before the library starts, so that nothing is half-written. The
  // check lays out the marks, and so makes the page code, whose encoder may fail.
  ProductionFit fit;
  try {
    fit = CheckPrintProduction(setup);
  } catch (...) {
    std::string why;
    try {
      why = UnexpectedFailure(setup, Step{}, std::current_exception());
    } catch (...) {
      why = "Out of memory.";
    }
    messages.ShowMessage(why, MessageIcon::Warning);
    return WriteOutcome::Failed;
  }
  if (fit.misfit != ProductionMisfit::None) {
    messages.ShowMessage(
        "Couldn't write the PDF file '" + setup.outputPath + "': " + fit.why + ". No file was written.",
        MessageIcon::Warning);
    return WriteOutcome::Failed;
  }
  Library library(PDF_new());
  if (library == nullptr) {
    messages.ShowMessage(kOutOfMemoryMessage, MessageIcon::Warning);
    return WriteOutcome::Failed;
  }

  Ending ending;
  Step step;
  try {
    ending = WriteDocument(library.get(), setup, pdfxFontFile, messages, standardOutput, progress, step);
  } catch (...) {
    // Not a library failure: the document is abandoned like a cancelled one.
    library.reset();
    try {
      ending = {WriteOutcome::Failed, UnexpectedFailure(setup, step, std::current_exception())};
    } catch (...) {
      // No memory left even for the sentence; this one needs none (it fits the string itself).
      ending = {WriteOutcome::Failed, "Out of memory."};
    }
  }
  // Released before the report, so the file is complete or gone when the user reads it.
  library.reset();
  if (!ending.message.empty()) messages.ShowMessage(ending.message, ending.icon);
  return ending.outcome;
}

}  // namespace

WriteOutcome WriteFramePages(const PageSetup& setup, MessageBoxService& messages, std::ostream& standardOutput,
                             const PageProgress& progress) {
  return Write(setup, {}, messages, standardOutput, progress);
}

WriteOutcome WriteFramePagesWithFontFile(const PageSetup& setup, const std::string& pdfxFontFile,
                                         MessageBoxService& messages, std::ostream& standardOutput) {
  return Write(setup, pdfxFontFile, messages, standardOutput, {});
}
