#pragma once

// Varnholt's PDF library: a small streaming PDF writer behind a PDFlib-style
// function interface. It knows only what the frame page writer needs: pages,
// one standard font, text lines, stroked paths and the document information.
//
// Failures. Every call after PDF_new belongs inside a try block:
//
//     PDF_TRY(p) {
//         ... PDF_* calls ...
//     }
//     PDF_CATCH(p) {
//         ... PDF_get_errnum(p), PDF_get_apiname(p), PDF_get_errmsg(p) ...
//     }
//
// A failure inside any call ends the block at once (it is carried by a C++
// exception inside this layer, never by setjmp/longjmp) and the catch block
// runs with the error number, the failing function's name and a message.
// A failure discards the document: its temporary file is removed and an older
// file at the output path stays as it was. Afterwards only PDF_get_*, pdf_catch
// and PDF_delete may be called.
//
// PDF_begin_document is the one call that answers a failure with a value: it
// returns -1 when the output file cannot be created; PDF_get_errmsg then names
// the path and the system's reason.
//
// Scopes. Each call may run only in some of four scopes: object (no document
// open), document, page, and path (a path begun with PDF_moveto, ended by
// PDF_stroke). A call outside its scope is a kPdfErrorScope failure.
//
// Output. The file is written to a temporary file beside the output path and
// takes the path's place only when PDF_end_document completes; pages go to
// the disk as they end. While a document is written the library ignores
// SIGXFSZ, so that a file size limit is reported as a kPdfErrorFile failure
// instead of ending the process.
//
// Numbers are written in plain decimal notation with the fewest digits that
// read back as the same double; magnitudes below 1.2e-38, which PDF readers
// take as 0, are written as 0.

struct PDF;

// Error numbers reported by PDF_get_errnum.
enum PdfErrorNumber : int {
  kPdfErrorNone = 0,
  kPdfErrorScope = 2001,        // a call made where it is not allowed
  kPdfErrorValue = 2002,        // a number or text outside what PDF allows
  kPdfErrorUnknownName = 2003,  // an unknown font, encoding, parameter or option
  kPdfErrorFile = 2004,         // the output file cannot be created, written or replaced
  kPdfErrorMemory = 2005,       // out of memory
  kPdfErrorInternal = 2099,     // anything else raised inside the library
};

// The exception that carries a failure from a PDF_* call to PDF_CATCH.
// Callers never catch it themselves; they use the macros below.
struct PdfLibraryFailure {};

// Creates a library object, or returns nullptr when none can be made.
PDF* PDF_new();

// Releases the object and all it holds; an unfinished document is discarded
// and its temporary file removed. Accepts nullptr.
void PDF_delete(PDF* p);

// Opens the try block: returns true when p is not null and clears the caught state.
bool pdf_try(PDF* p);

// True when a library failure ended the last try block.
bool pdf_catch(PDF* p);

#define PDF_TRY(p) \
  if (pdf_try(p)) try
#define PDF_CATCH(p)                 \
  catch (const PdfLibraryFailure&) { \
  }                                  \
  if (pdf_catch(p))

// Sets a global parameter. Known: "warning" = "true" | "false".
void PDF_set_parameter(PDF* p, const char* key, const char* value);

// Creates the output file (len 0: filename is zero-terminated, else exactly
// len bytes; "-" is standard output, written as the document is made) and
// opens the document. Options: "viewerpreferences
// {printscaling none}" asks viewers' print dialogs for 100 % (makes the file
// PDF 1.6); "pdfx PDF/X-4" writes a PDF/X-4 file: version 1.6, a trailer /ID
// (an MD5 over a summary of the content, the information and the date), the
// information entries CreationDate, ModDate, Trapped /False and
// GTS_PDFXVersion, the same values in an XMP metadata
// stream, and an output intent for FOGRA39 with its CMYK profile. Its dates
// are SOURCE_DATE_EPOCH when set (anything but a whole number of seconds is a
// kPdfErrorValue failure naming it), else the current time. In this mode
// every font must be embedded (NimbusSans-Bold), every page needs a trimbox or
// an artbox but not both, and the document a Title. Returns 1, or -1 when the
// file cannot be created or replaced (also for an empty path or one holding a
// NUL byte).
int PDF_begin_document(PDF* p, const char* filename, int len, const char* optlist);

// Completes the document and puts the file in place of any older one. A
// document needs at least one page.
void PDF_end_document(PDF* p, const char* optlist);

// Stores one document information entry, such as "Creator" or "Title"; the
// value is UTF-8. Allowed in document and page scope.
void PDF_set_info(PDF* p, const char* key, const char* value);

// Opens a page of width x height points (origin lower left, y upward); each
// side must lie in 3..14400. Options: "trimbox {llx lly urx ury}",
// "bleedbox {...}" and "artbox {...}" write those page boxes; each must lie on
// the page and the trimbox within the bleedbox.
void PDF_begin_page_ext(PDF* p, double width, double height, const char* optlist);

// Closes the page and writes it to the file.
void PDF_end_page_ext(PDF* p, const char* optlist);

// Returns a font handle. Known: the standard "Helvetica-Bold", not embedded,
// and "NimbusSans-Bold", its metric-compatible twin, embedded (its CFF data as
// FontFile3 /Type1C, with widths and descriptor from the font), read from the
// option "fontfile {PATH}", else from NimbusSans-Bold.otf beside the program,
// else (not on Windows) from Debian's fonts-urw-base35; a missing file is a
// kPdfErrorFile failure naming the path and where the file comes from. Encodings:
// "host" (UTF-8 here, mapped to WinAnsi) and "winansi". A character WinAnsi
// cannot show, and an invalid UTF-8 sequence, is drawn as "?". The font is
// written once per document however often it is loaded; a document uses one
// font.
int PDF_load_font(PDF* p, const char* fontname, int len, const char* encoding, const char* optlist);

// Makes the font the current one at fontsize points (above 0). Page scope;
// each page starts without a current font.
void PDF_setfont(PDF* p, int font, double fontsize);

// Draws text as one line at (x, y) in the current font. The option
// "position {px py}" puts the point px% across the text's width and py% up
// its cap height on (x, y); without it the line starts at (x, y) on its baseline.
// Widths come from the font's metrics, without kerning: the line
// starts at x - width * px / 100 with its baseline at y - capHeight * py / 100,
// where width = sum of glyph widths * fontsize / 1000 and capHeight =
// 729 * fontsize / 1000 for both fonts (NimbusSans-Bold's capitals are 729
// high; its OS/2 table declares 718, which its FontDescriptor repeats).
void PDF_fit_textline(PDF* p, const char* text, int len, double x, double y, const char* optlist);

// The width in points of text (NUL-terminated, in the "host" encoding) set
// in a loaded font at fontsize, as PDF_fit_textline measures it. Document,
// page or template scope.
double PDF_stringwidth(PDF* p, const char* text, int font, double fontsize);

// Coordinates must be finite and within +/-3.4e38; a line width 0 or more.
void PDF_setlinewidth(PDF* p, double width);
void PDF_moveto(PDF* p, double x, double y);
// Needs a current point (after PDF_moveto).
void PDF_lineto(PDF* p, double x, double y);

// Strokes the current path and ends it.
void PDF_stroke(PDF* p);

// A rectangle with its lower-left corner at (x, y) added to the path (starting
// one when none is open); width and height follow the coordinates' rules.
void PDF_rect(PDF* p, double x, double y, double width, double height);
// Fills the current path (nonzero winding) and ends it.
void PDF_fill(PDF* p);

// Templates: what is the same on many pages, written once as a form XObject.
// PDF_begin_template_ext (document scope) returns its handle and opens a
// drawing scope like a page's, in which the drawing calls work; PDF_end_template_ext
// (with 0 0: the size stays as begun) writes it. PDF_fit_image places a
// finished template with its origin at (x, y) on the open page; no options.
int PDF_begin_template_ext(PDF* p, double width, double height, const char* optlist);
void PDF_end_template_ext(PDF* p, double width, double height);
void PDF_fit_image(PDF* p, int image, double x, double y, const char* optlist);

// The graphics state, page or template scope: PDF_save and PDF_restore pair
// up (a page or template ends with none open); PDF_translate moves the origin.
void PDF_save(PDF* p);
void PDF_restore(PDF* p);
void PDF_translate(PDF* p, double tx, double ty);
// Multiplies the current matrix by [a b c d e f], as the cm operator does.
void PDF_concat(PDF* p, double a, double b, double c, double d, double e, double f);

// The registration colour: PDF_makespotcolor knows only "All" (a /Separation
// /All colour space that prints on every plate) and returns its handle;
// PDF_setcolor(p, "fillstroke", "spot", handle, 1, 0, 0) makes it current for
// strokes and fills. Other colours and tints are refused.
int PDF_makespotcolor(PDF* p, const char* spotname, int len);
void PDF_setcolor(PDF* p, const char* fstype, const char* colorspace, double c1, double c2, double c3, double c4);

// The last failure: its number, its message and the name of the function that raised it.
int PDF_get_errnum(PDF* p);
const char* PDF_get_errmsg(PDF* p);
const char* PDF_get_apiname(PDF* p);
