// Every refusal ends the try block at once with an error number, the failing
// function's name and a message naming the value; nothing is left on disk.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include "LibraryRun.h"
#include "TestCaseName.h"
#include "TempFolder.h"
#include "pdflib.h"

namespace {

using pdftests::CaseName;

// Stands for a coordinate, size or width that has no finite value. The cases pass it as it is or
// negated, and the messages they expect spell it inf or -inf. A finite number that is merely too
// large, such as -3.5e38 in LineToBeyondFloat, has a different message, so the two kinds must not
// be swapped.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Every ordered comparison with NaN is false, so a check written only as "below 3 or above 14400"
// would let it through. The cases therefore expect "is not a finite number" for a page width or
// font size of NaN, not the message about the range.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Calls = std::function<void(PDF*, const std::string& path)>;

// One row of the refusal table: calls that lead up to a refusal, and the three things that
// identify it. The members are filled by position, so a new member or a changed order touches
// every row.
struct RefusalCase {
  // CaseName builds the test's name for the suite, and googletest takes only letters, digits and
  // underscores there, with no name used twice in one suite.
  const char* name;
  // Runs inside the try block with the object and the path of the file to be created. In every row
  // the refused call comes last and what precedes it is valid setup. Rows that fail before a
  // document is open leave the path unused.
  Calls calls;
  // The kind of refusal, which can differ for one option: a font file that does not exist gives
  // kPdfErrorFile, while one that can be read but is not a suitable font gives kPdfErrorValue.
  int errorNumber;
  // Because the refused call is the last one, a setup call refused too early normally shows up
  // here as a different name. SecondDocument is an exception, since it begins a document twice,
  // and there the message has to tell the two apart.
  const char* apiName;
  // Sought anywhere in the message, so a row quotes just the words that set its refusal apart.
  // Quoted numbers follow from the arguments: 2 points times 25.4 / 72 is 0.7056 mm, and a page of
  // 100 by 100 with its origin at 50 50 runs to 150 150. SingularMatrix is refused because 1 * 4 -
  // 2 * 2 is 0.
  const char* messagePart;
};

// Googletest finds this overload by the argument's type and prints the row's name when a case
// fails. Without it the struct would be shown as raw bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

// Prefixes that bring the object into a scope.
int InDocument(PDF* p, const std::string& path) { return pdftests::BeginDocumentWithFont(p, path); }

// Opens the document first and then the page, and passes on the font handle without selecting the
// font. That lets a row write PDF_setfont(p, InPage(p, f), 0.0): the argument is evaluated before
// the call, so the page is already open when the size is refused.
int InPage(PDF* p, const std::string& path) {
  const int font = InDocument(p, path);
  // A side of 200 points lies well within the allowed 3 to 14400, so the page itself is never the
  // reason for a refusal. The empty option list would not do in a PDF/X-4 document, which needs a
  // trimbox or an artbox.
  PDF_begin_page_ext(p, 200.0, 200.0, "");
  return font;
}

// For rows whose refusal concerns the text call itself. Without a selected font, PDF_fit_textline
// would be refused with "call PDF_setfont first" before the row's own point was reached.
int WithFont(PDF* p, const std::string& path) {
  const int font = InPage(p, path);
  // Has to follow the start of the page, because the selection belongs to one page and is lost at
  // its end, as FontDoesNotCarryToNextPage shows.
  PDF_setfont(p, font, 12.0);
  return font;
}

// Returns no handle, since the rows that use it test what a path permits. PDF_stroke ends the path
// again, and a PDF_lineto after it then finds no current point.
void InPath(PDF* p, const std::string& path) {
  InPage(p, path);
  // This call alone moves the object from page scope to path scope; no line has to be drawn for
  // PDF_setfont or PDF_end_page_ext to be refused.
  PDF_moveto(p, 1.0, 1.0);
}

// A document with no font yet.
void InBareDocument(PDF* p, const std::string& path, const char* options) {
  // An open that is reported as failed by the return value would leave the object without a
  // document, and the following call would then be refused for its scope. Throwing here with the
  // library's message stops the case at the real cause.
  if (PDF_begin_document(p, path.c_str(), 0, options) != 1) throw std::runtime_error(PDF_get_errmsg(p));
}

// Loads no font, because this mode refuses the standard font that InDocument brings along;
// PdfxStandardFont tests exactly that.
void InPdfx(PDF* p, const std::string& path) { InBareDocument(p, path, "pdfx PDF/X-4"); }

// Googletest builds a new fixture for each row, so every refusal starts with a folder of its own
// and a file left by one row cannot disturb the check in another.
class RefusalTest : public ::testing::TestWithParam<RefusalCase> {
 protected:
  // Must stay declared before path_, whose initializer uses it; members are initialized in the
  // order of their declaration.
  testsupport::TempFolder folder_;
  // The sole path handed to the rows. A document written to it would appear in the folder's list
  // of names, which is how the test notices anything left behind.
  std::string path_ = folder_.File("refused.pdf").string();
};

// Runs a row's calls in one try block and then compares the recorded outcome with the row. The
// checks after the run are EXPECT, not ASSERT, so a wrong number does not hide a wrong name or
// message, and PDF_delete is still reached.
TEST_P(RefusalTest, FailureEndsTheTryBlockWithNumberNameAndMessage) {
  const RefusalCase& refusal = GetParam();
  // A new object for each row starts in object scope with no error recorded, which rows such as
  // MoveToOutsideDocument rely on.
  PDF* p = PDF_new();
  ASSERT_NE(p, nullptr);
  // The lambda captures by reference, which is sound because the block has finished running when
  // this statement returns. The outcome holds what was recorded, so the checks below need no
  // further call on the object.
  const auto outcome = pdftests::RunInTry(p, [&](PDF* q) { refusal.calls(q, path_); });

  // Tells a refusal that leaves the block from one that merely records an error and returns: in
  // the second case the calls would run to their end and this would be true.
  EXPECT_FALSE(outcome.completed) << "the block ran on after the refusal";
  EXPECT_TRUE(outcome.caught);
  // The message is appended to the failure output because a wrong number usually means that a
  // different refusal came first, and the message says which.
  EXPECT_EQ(outcome.errorNumber, refusal.errorNumber) << outcome.message;
  EXPECT_EQ(outcome.apiName, refusal.apiName) << outcome.message;
  // The find gives npos if the words are absent. An empty messagePart would be found in any
  // message, so a row has to quote something.
  EXPECT_NE(outcome.message.find(refusal.messagePart), std::string::npos) << outcome.message;
  // Each message must end as a full sentence. Checking it here lets the rows quote a fragment,
  // such as "document scope", without caring how the message closes.
  EXPECT_EQ(outcome.message.back(), '.') << outcome.message;
  // The document is gone at once, before PDF_delete.
  EXPECT_TRUE(folder_.FileNames().empty());
  // Deleting the object after a failure has to work too, and the check that follows makes sure
  // that this does not write the discarded document after all.
  PDF_delete(p);
  EXPECT_TRUE(folder_.FileNames().empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::Values(
    // Values
    RefusalCase{"PageTooNarrow", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 2.0, 100.0, ""); },
                kPdfErrorValue, "PDF_begin_page_ext", "page width 2 points (0.7056 mm) lies outside 3 to 14400 points (1.06 to 5080 mm)"},
    RefusalCase{"PageOneMillimetreWide", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 2.8346456692913384, 100.0, ""); },
                kPdfErrorValue, "PDF_begin_page_ext", "The page width 2.8346 points (1 mm) lies outside"},
    RefusalCase{"PageTooHigh", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 14400.5, ""); },
                kPdfErrorValue, "PDF_begin_page_ext", "page height 14400.5 points"},
    RefusalCase{"PageWidthNaN", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, kNaN, 100.0, ""); },
                kPdfErrorValue, "PDF_begin_page_ext", "page width nan is not a finite number"},
    RefusalCase{"PageHeightInfinite", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, kInf, ""); },
                kPdfErrorValue, "PDF_begin_page_ext", "page height inf is not a finite number"},
    RefusalCase{"NegativeLineWidth", [](PDF* p, const std::string& f) { InPage(p, f); PDF_setlinewidth(p, -0.5); },
                kPdfErrorValue, "PDF_setlinewidth", "line width -0.5 points (-0.1764 mm) is negative"},
    RefusalCase{"InfiniteLineWidth", [](PDF* p, const std::string& f) { InPage(p, f); PDF_setlinewidth(p, kInf); },
                kPdfErrorValue, "PDF_setlinewidth", "line width inf is not a finite number"},
    RefusalCase{"MoveToInfinite", [](PDF* p, const std::string& f) { InPage(p, f); PDF_moveto(p, kInf, 0.0); },
                kPdfErrorValue, "PDF_moveto", "x coordinate inf is not a finite number"},
    RefusalCase{"MoveToNaN", [](PDF* p, const std::string& f) { InPage(p, f); PDF_moveto(p, 0.0, kNaN); },
                kPdfErrorValue, "PDF_moveto", "y coordinate nan"},
    RefusalCase{"LineToBeyondFloat", [](PDF* p, const std::string& f) { InPath(p, f); PDF_lineto(p, 1.0, -3.5e38); },
                kPdfErrorValue, "PDF_lineto", "y coordinate -3.5e+38 lies beyond +/-3.4e38"},
    RefusalCase{"TextAtInfinity", [](PDF* p, const std::string& f) { WithFont(p, f); PDF_fit_textline(p, "a", 0, -kInf, 1.0, ""); },
                kPdfErrorValue, "PDF_fit_textline", "x coordinate -inf"},
    RefusalCase{"FontSizeZero", [](PDF* p, const std::string& f) { PDF_setfont(p, InPage(p, f), 0.0); },
                kPdfErrorValue, "PDF_setfont", "font size 0 is not above 0"},
    RefusalCase{"FontSizeNegative", [](PDF* p, const std::string& f) { PDF_setfont(p, InPage(p, f), -12.0); },
                kPdfErrorValue, "PDF_setfont", "font size -12 is not above 0"},
    RefusalCase{"FontSizeNaN", [](PDF* p, const std::string& f) { PDF_setfont(p, InPage(p, f), kNaN); },
                kPdfErrorValue, "PDF_setfont", "font size nan is not a finite number"},
    RefusalCase{"FontHandleUnknown", [](PDF* p, const std::string& f) { InPage(p, f); PDF_setfont(p, 7, 12.0); },
                kPdfErrorValue, "PDF_setfont", "font handle 7 is not valid"},
    RefusalCase{"FontHandleNegative", [](PDF* p, const std::string& f) { InPage(p, f); PDF_setfont(p, -1, 12.0); },
                kPdfErrorValue, "PDF_setfont", "font handle -1 is not valid"},
    RefusalCase{"EmptyInfoKey", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_set_info(p, "", "x"); },
                kPdfErrorValue, "PDF_set_info", "key is empty"},
    RefusalCase{"NegativeTextLength", [](PDF* p, const std::string& f) { WithFont(p, f); PDF_fit_textline(p, "a", -1, 1.0, 1.0, ""); },
                kPdfErrorValue, "PDF_fit_textline", "length -1"},
    RefusalCase{"WarningValue", [](PDF* p, const std::string&) { PDF_set_parameter(p, "warning", "maybe"); },
                kPdfErrorValue, "PDF_set_parameter", "'true' or 'false', not 'maybe'"},
    RefusalCase{"UnclosedOptionList", [](PDF* p, const std::string& f) { WithFont(p, f); PDF_fit_textline(p, "a", 0, 1.0, 1.0, "position {50 50"); },
                kPdfErrorValue, "PDF_fit_textline", "'{' is never closed"},
    RefusalCase{"PositionNotANumber", [](PDF* p, const std::string& f) { WithFont(p, f); PDF_fit_textline(p, "a", 0, 1.0, 1.0, "position {center 50}"); },
                kPdfErrorValue, "PDF_fit_textline", "not 'center'"},
    // Names
    RefusalCase{"UnknownFont", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_load_font(p, "Times-Roman", 0, "host", ""); },
                kPdfErrorUnknownName, "PDF_load_font", "font 'Times-Roman' is not known"},
    RefusalCase{"FontNameByLength", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_load_font(p, "Helvetica-BoldOblique", 9, "host", ""); },
                kPdfErrorUnknownName, "PDF_load_font", "font 'Helvetica' is not known"},
    RefusalCase{"UnknownEncoding", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_load_font(p, "Helvetica-Bold", 0, "cp1250", ""); },
                kPdfErrorUnknownName, "PDF_load_font", "encoding 'cp1250' is not known"},
    RefusalCase{"FontOption", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_load_font(p, "Helvetica-Bold", 0, "host", "embedding true"); },
                kPdfErrorUnknownName, "PDF_load_font", "option 'embedding' is not known to PDF_load_font; it knows 'fontfile'"},
    RefusalCase{"UnknownParameter", [](PDF* p, const std::string&) { PDF_set_parameter(p, "compress", "9"); },
                kPdfErrorUnknownName, "PDF_set_parameter", "parameter 'compress' is not known"},
    RefusalCase{"UnknownTextOption", [](PDF* p, const std::string& f) { WithFont(p, f); PDF_fit_textline(p, "a", 0, 1.0, 1.0, "boxsize {10 10}"); },
                kPdfErrorUnknownName, "PDF_fit_textline", "option 'boxsize' is not known"},
    RefusalCase{"PageOption", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "mediabox {0 0 1 1}"); },
                kPdfErrorUnknownName, "PDF_begin_page_ext", "option 'mediabox' is not known to PDF_begin_page_ext; it knows 'trimbox', 'bleedbox', 'artbox', 'cropbox', 'origin', 'rotate' and 'userunit'"},
    RefusalCase{"RotateNotAQuarterTurn", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "rotate 45"); },
                kPdfErrorValue, "PDF_begin_page_ext", "'rotate' takes 0, 90, 180 or 270"},
    RefusalCase{"UserUnitBelowOne", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "userunit 0.5"); },
                kPdfErrorValue, "PDF_begin_page_ext", "'userunit' takes a number from 1 to 75000"},
    RefusalCase{"CropBoxOffAMovedPage", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "origin {50 50} cropbox {0 0 100 100}"); },
                kPdfErrorValue, "PDF_begin_page_ext", "cropbox {0 0 100 100} reaches beyond the page, which runs from 50 50 to 150 150"},
    RefusalCase{"SingularMatrix", [](PDF* p, const std::string& f) { InPage(p, f); PDF_concat(p, 1.0, 2.0, 2.0, 4.0, 0.0, 0.0); },
                kPdfErrorValue, "PDF_concat", "The matrix cannot be inverted"},
    RefusalCase{"BoxOffThePage", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "trimbox {0 0 120 100}"); },
                kPdfErrorValue, "PDF_begin_page_ext", "trimbox {0 0 120 100} reaches beyond the page, which runs from 0 0 to 100 100"},
    RefusalCase{"TrimOutsideBleed", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "trimbox {0 0 100 100} bleedbox {10 10 90 90}"); },
                kPdfErrorValue, "PDF_begin_page_ext", "trimbox must lie within the bleedbox"},
    RefusalCase{"BoxOfThreeNumbers", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "artbox {1 2 3}"); },
                kPdfErrorValue, "PDF_begin_page_ext", "'artbox' takes four numbers"},
    RefusalCase{"BoxWithoutArea", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "bleedbox {5 5 5 10}"); },
                kPdfErrorValue, "PDF_begin_page_ext", "'bleedbox' has no area"},
    RefusalCase{"PrintScalingFit", [](PDF* p, const std::string& f) { PDF_begin_document(p, f.c_str(), 0, "viewerpreferences {printscaling fit}"); },
                kPdfErrorValue, "PDF_begin_document", "takes {printscaling none} or {printscaling appdefault}"},
    RefusalCase{"RestoreWithoutSave", [](PDF* p, const std::string& f) { InPage(p, f); PDF_restore(p); },
                kPdfErrorScope, "PDF_restore", "no saved graphics state"},
    RefusalCase{"EndPageWithStateSaved", [](PDF* p, const std::string& f) { InPage(p, f); PDF_save(p); PDF_end_page_ext(p, ""); },
                kPdfErrorScope, "PDF_end_page_ext", "with 1 graphics state(s) saved"},
    RefusalCase{"TranslateToInfinity", [](PDF* p, const std::string& f) { InPage(p, f); PDF_translate(p, kInf, 0.0); },
                kPdfErrorValue, "PDF_translate", "x translation inf"},
    RefusalCase{"SpotColourNotAll", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_makespotcolor(p, "Cyan", 0); },
                kPdfErrorUnknownName, "PDF_makespotcolor", "spot colour 'Cyan' is not known; the library has 'All'"},
    RefusalCase{"ColourNotMade", [](PDF* p, const std::string& f) { InPage(p, f); PDF_setcolor(p, "fillstroke", "spot", 0.0, 1.0, 0.0, 0.0); },
                kPdfErrorValue, "PDF_setcolor", "make it with PDF_makespotcolor"},
    RefusalCase{"ColourTint", [](PDF* p, const std::string& f) {
                  // The colour is made while the document is open and the page begins afterwards,
                  // so the handle is valid and the page scope is right. That leaves the tint as
                  // the sole reason for the refusal.
                  InDocument(p, f); const int all = PDF_makespotcolor(p, "All", 0); PDF_begin_page_ext(p, 100.0, 100.0, "");
                  // The handle is the first number after "spot" and the tint the second.
                  // ColourNotMade passes a tint of 1 with a handle never made, so the two rows
                  // reach different refusals of the same function.
                  PDF_setcolor(p, "fillstroke", "spot", all, 0.5, 0.0, 0.0); },
                kPdfErrorValue, "PDF_setcolor", "tint 0.5 is not supported"},
    RefusalCase{"ColourSpaceRgb", [](PDF* p, const std::string& f) { InPage(p, f); PDF_setcolor(p, "fillstroke", "rgb", 1.0, 0.0, 0.0, 0.0); },
                kPdfErrorUnknownName, "PDF_setcolor", "colour space 'rgb' is not known"},
    RefusalCase{"PlaceUnfinishedTemplate", [](PDF* p, const std::string& f) { InPage(p, f); PDF_fit_image(p, 0, 0.0, 0.0, ""); },
                kPdfErrorValue, "PDF_fit_image", "no template is finished in this document"},
    RefusalCase{"TemplateInPage", [](PDF* p, const std::string& f) { InPage(p, f); PDF_begin_template_ext(p, 10.0, 10.0, ""); },
                kPdfErrorScope, "PDF_begin_template_ext", "page scope"},
    RefusalCase{"EndPageInTemplate", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_template_ext(p, 10.0, 10.0, ""); PDF_end_page_ext(p, ""); },
                kPdfErrorScope, "PDF_end_page_ext", "in template scope, only in page scope. A template is open"},
    // A path drawn in a template returns to the template, not to a page.
    RefusalCase{"EndPageAfterAPathInATemplate", [](PDF* p, const std::string& f) {
                  // The template is opened straight from the document with no page begun, since
                  // TemplateInPage shows that a page does not allow it.
                  InDocument(p, f); PDF_begin_template_ext(p, 10.0, 10.0, "");
                  // The stroke is what leaves path scope. Without it PDF_end_page_ext would be
                  // refused because a path is open, and the scope that the object goes back to
                  // would remain untested.
                  PDF_moveto(p, 1.0, 1.0); PDF_lineto(p, 9.0, 9.0); PDF_stroke(p); PDF_end_page_ext(p, ""); },
                kPdfErrorScope, "PDF_end_page_ext", "in template scope, only in page scope"},
    RefusalCase{"EndTemplateInPage", [](PDF* p, const std::string& f) { InPage(p, f); PDF_end_template_ext(p, 0.0, 0.0); },
                kPdfErrorScope, "PDF_end_template_ext", "in page scope, only in template scope"},
    RefusalCase{"TemplateInsideTemplate", [](PDF* p, const std::string& f) {
                  // The first template is ended before its handle is used. Placing one that is not
                  // finished is refused with kPdfErrorValue, as in PlaceUnfinishedTemplate, and
                  // would hide the refusal meant here.
                  InDocument(p, f); const int form = PDF_begin_template_ext(p, 10.0, 10.0, ""); PDF_end_template_ext(p, 0.0, 0.0);
                  // With a second template open, the handle from the first is good and the scope
                  // is what is wrong, hence kPdfErrorScope.
                  PDF_begin_template_ext(p, 10.0, 10.0, ""); PDF_fit_image(p, form, 0.0, 0.0, ""); },
                kPdfErrorScope, "PDF_fit_image", "in template scope, only in page scope"},
    RefusalCase{"EndPageOption", [](PDF* p, const std::string& f) { InPage(p, f); PDF_end_page_ext(p, "x y"); },
                kPdfErrorUnknownName, "PDF_end_page_ext", "'x y' is not supported"},
    RefusalCase{"DocumentOption", [](PDF* p, const std::string& f) { PDF_begin_document(p, f.c_str(), 0, "compatibility 1.7"); },
                kPdfErrorUnknownName, "PDF_begin_document", "option 'compatibility' is not known to PDF_begin_document; it knows 'viewerpreferences'"},
    // Scopes
    RefusalCase{"LineToOutsidePage", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_lineto(p, 1.0, 1.0); },
                kPdfErrorScope, "PDF_lineto", "may not be called in document scope, only in path scope"},
    RefusalCase{"LineToWithoutCurrentPoint", [](PDF* p, const std::string& f) { InPage(p, f); PDF_lineto(p, 1.0, 1.0); },
                kPdfErrorScope, "PDF_lineto", "no current point"},
    RefusalCase{"LineToAfterStroke", [](PDF* p, const std::string& f) { InPath(p, f); PDF_stroke(p); PDF_lineto(p, 1.0, 1.0); },
                kPdfErrorScope, "PDF_lineto", "no current point"},
    RefusalCase{"StrokeWithoutPath", [](PDF* p, const std::string& f) { InPage(p, f); PDF_stroke(p); },
                kPdfErrorScope, "PDF_stroke", "page scope, only in path scope"},
    RefusalCase{"FillWithoutPath", [](PDF* p, const std::string& f) { InPage(p, f); PDF_fill(p); },
                kPdfErrorScope, "PDF_fill", "page scope, only in path scope"},
    RefusalCase{"RectangleOutsidePage", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_rect(p, 1.0, 1.0, 2.0, 2.0); },
                kPdfErrorScope, "PDF_rect", "document scope"},
    RefusalCase{"RectangleWidthNaN", [](PDF* p, const std::string& f) { InPage(p, f); PDF_rect(p, 1.0, 1.0, kNaN, 2.0); },
                kPdfErrorValue, "PDF_rect", "The rectangle's width"},
    RefusalCase{"MoveToOutsideDocument", [](PDF* p, const std::string&) { PDF_moveto(p, 1.0, 1.0); },
                kPdfErrorScope, "PDF_moveto", "object scope"},
    RefusalCase{"SecondDocument", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_begin_document(p, f.c_str(), 0, ""); },
                kPdfErrorScope, "PDF_begin_document", "document scope, only in object scope"},
    RefusalCase{"InfoOutsideDocument", [](PDF* p, const std::string&) { PDF_set_info(p, "Title", "x"); },
                kPdfErrorScope, "PDF_set_info", "No document is open"},
    RefusalCase{"FontOutsideDocument", [](PDF* p, const std::string&) { PDF_load_font(p, "Helvetica-Bold", 0, "host", ""); },
                kPdfErrorScope, "PDF_load_font", "object scope"},
    RefusalCase{"EndDocumentInPage", [](PDF* p, const std::string& f) { InPage(p, f); PDF_end_document(p, ""); },
                kPdfErrorScope, "PDF_end_document", "A page is open"},
    RefusalCase{"EndDocumentWithoutDocument", [](PDF* p, const std::string&) { PDF_end_document(p, ""); },
                kPdfErrorScope, "PDF_end_document", "object scope"},
    RefusalCase{"EndPageInPath", [](PDF* p, const std::string& f) { InPath(p, f); PDF_end_page_ext(p, ""); },
                kPdfErrorScope, "PDF_end_page_ext", "A path is open"},
    RefusalCase{"EndPageWithoutPage", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_end_page_ext(p, ""); },
                kPdfErrorScope, "PDF_end_page_ext", "document scope"},
    RefusalCase{"PageInPage", [](PDF* p, const std::string& f) { InPage(p, f); PDF_begin_page_ext(p, 100.0, 100.0, ""); },
                kPdfErrorScope, "PDF_begin_page_ext", "page scope"},
    RefusalCase{"FontInPath", [](PDF* p, const std::string& f) { InPath(p, f); PDF_setfont(p, 0, 10.0); },
                kPdfErrorScope, "PDF_setfont", "path scope"},
    RefusalCase{"LineWidthInPath", [](PDF* p, const std::string& f) { InPath(p, f); PDF_setlinewidth(p, 1.0); },
                kPdfErrorScope, "PDF_setlinewidth", "path scope"},
    RefusalCase{"TextWithoutFont", [](PDF* p, const std::string& f) { InPage(p, f); PDF_fit_textline(p, "a", 0, 1.0, 1.0, ""); },
                kPdfErrorScope, "PDF_fit_textline", "call PDF_setfont first"},
    RefusalCase{"FontDoesNotCarryToNextPage", [](PDF* p, const std::string& f) {
                  // The font is selected on the first page, which is then ended properly, so the
                  // new page starts with nothing else out of order.
                  WithFont(p, f); PDF_end_page_ext(p, ""); PDF_begin_page_ext(p, 100.0, 100.0, "");
                  // These are the same arguments as in TextWithoutFont, and the same message is
                  // expected: a later page is treated like a first page on which no font was set.
                  PDF_fit_textline(p, "a", 0, 1.0, 1.0, ""); },
                kPdfErrorScope, "PDF_fit_textline", "call PDF_setfont first"},
    RefusalCase{"DocumentWithoutPages", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_end_document(p, ""); },
                kPdfErrorScope, "PDF_end_document", "no pages"},
    // PDF/X-4 and the embedded font
    RefusalCase{"PdfxVersionUnknown", [](PDF* p, const std::string& f) { PDF_begin_document(p, f.c_str(), 0, "pdfx PDF/X-3"); },
                kPdfErrorValue, "PDF_begin_document", "'pdfx' takes PDF/X-4 or none"},
    RefusalCase{"PdfxStandardFont", [](PDF* p, const std::string& f) { InPdfx(p, f); PDF_load_font(p, "Helvetica-Bold", 0, "host", ""); },
                kPdfErrorValue, "PDF_load_font", "needs every font embedded, and the standard font 'Helvetica-Bold' is not"},
    RefusalCase{"PdfxPageWithoutTrimBox", [](PDF* p, const std::string& f) { InPdfx(p, f); PDF_begin_page_ext(p, 100.0, 100.0, ""); },
                kPdfErrorValue, "PDF_begin_page_ext", "needs either a trimbox or an artbox, not neither"},
    RefusalCase{"PdfxTrimAndArtBox", [](PDF* p, const std::string& f) {
                  // Both boxes are valid by themselves: they lie within the 100 by 100 page, and
                  // the artbox lies within the trimbox. Only having both at once is refused.
                  InPdfx(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "trimbox {1 1 99 99} artbox {2 2 98 98}"); },
                kPdfErrorValue, "PDF_begin_page_ext", "needs either a trimbox or an artbox, not both"},
    RefusalCase{"PdfxWithoutTitle", [](PDF* p, const std::string& f) {
                  // One complete page with a trimbox is needed to get as far as the title. Without
                  // it the end of the document would be refused for having no pages, as in
                  // DocumentWithoutPages.
                  InPdfx(p, f); PDF_begin_page_ext(p, 100.0, 100.0, "trimbox {1 1 99 99}"); PDF_end_page_ext(p, "");
                  // The title is checked when the document ends, so PDF_set_info may come at a
                  // later point than PDF_begin_document.
                  PDF_end_document(p, ""); },
                kPdfErrorScope, "PDF_end_document", "A PDF/X-4 file needs a title"},
    RefusalCase{"FontFileMissing", [](PDF* p, const std::string& f) {
                  // The braces keep a path with a space together as one value, and the message has
                  // to repeat it whole. The document starts without a font because NimbusSans-Bold
                  // cannot join Helvetica-Bold, as SecondFontName shows.
                  InBareDocument(p, f, ""); PDF_load_font(p, "NimbusSans-Bold", 0, "host", "fontfile {/no/such/folder/Nimbus Sans.otf}"); },
                kPdfErrorFile, "PDF_load_font",
                "The font file '/no/such/folder/Nimbus Sans.otf' cannot be read: there is no such file. It comes with the Debian package fonts-urw-base35"},
    RefusalCase{"FontFileIsAFolder", [](PDF* p, const std::string& f) { InBareDocument(p, f, ""); PDF_load_font(p, "NimbusSans-Bold", 0, "host", "fontfile {/tmp}"); },
                kPdfErrorFile, "PDF_load_font", "'/tmp' cannot be read: it is a folder"},
    RefusalCase{"FontFileIsADevice", [](PDF* p, const std::string& f) { InBareDocument(p, f, ""); PDF_load_font(p, "NimbusSans-Bold", 0, "host", "fontfile {/dev/zero}"); },
                kPdfErrorFile, "PDF_load_font", "'/dev/zero' cannot be read: it is not a regular file"},
    RefusalCase{"FontFileNotOpenType", [](PDF* p, const std::string& f) {
                  // This file has to exist on the machine running the test. It is readable and
                  // regular, so the refusal comes from its contents and carries kPdfErrorValue; if
                  // it were absent, the row would fail with kPdfErrorFile instead.
                  InBareDocument(p, f, ""); PDF_load_font(p, "NimbusSans-Bold", 0, "host", "fontfile {/usr/share/fonts/type1/urw-base35/NimbusSans-Bold.afm}"); },
                kPdfErrorValue, "PDF_load_font", "NimbusSans-Bold.afm' cannot be embedded: it is not an OpenType font with CFF outlines"},
    RefusalCase{"FontFileOfAnotherFont", [](PDF* p, const std::string& f) {
                  InBareDocument(p, f, "");
                  // A sound font of the same family, so it gets through reading and is refused
                  // because the name stored inside it differs from the one asked for. This file,
                  // too, must be installed.
                  PDF_load_font(p, "NimbusSans-Bold", 0, "host", "fontfile {/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf}"); },
                kPdfErrorValue, "PDF_load_font", "holds the font 'NimbusSans-Regular', not 'NimbusSans-Bold'"},
    RefusalCase{"FontFileForStandardFont", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_load_font(p, "Helvetica-Bold", 0, "host", "fontfile {/x.otf}"); },
                kPdfErrorValue, "PDF_load_font", "'Helvetica-Bold' is a standard font and is not embedded"},
    RefusalCase{"SecondFontName", [](PDF* p, const std::string& f) { InDocument(p, f); PDF_load_font(p, "NimbusSans-Bold", 0, "host", ""); },
                kPdfErrorValue, "PDF_load_font", "'NimbusSans-Bold' cannot join 'Helvetica-Bold'"}),
    CaseName<RefusalCase>);
// clang-format on

TEST(RefusalAfterFailureTest, OnlyTheErrorCanBeReadAfterAFailure) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("after.pdf").string();
  PDF* p = PDF_new();
  ASSERT_NE(p, nullptr);
  // Fails in page scope, with a document and a page open, so that the later PDF_moveto would have
  // been allowed had nothing gone wrong.
  const auto first = pdftests::RunInTry(p, [&](PDF* q) {
    InPage(q, path);
    // No PDF_moveto has come before, so there is no current point to draw from.
    PDF_lineto(q, 1.0, 1.0);
  });
  // An ASSERT, because without a first failure the checks below would have no error to read and
  // the second block would test nothing.
  ASSERT_TRUE(first.caught);
  // Reading the error does not change it.
  EXPECT_EQ(PDF_get_errnum(p), kPdfErrorScope);
  // Wrapped in std::string so that the characters are compared; two const char pointers would be
  // compared by address.
  EXPECT_EQ(std::string(PDF_get_apiname(p)), "PDF_lineto");
  // The text read now must match the one recorded with the first outcome, although two other error
  // queries have been made in between.
  EXPECT_EQ(std::string(PDF_get_errmsg(p)), first.message);

  // Any other call, even one that would fit the old scope, is refused.
  const auto second = pdftests::RunInTry(p, [](PDF* q) { PDF_moveto(q, 1.0, 1.0); });
  // The second block is entered as usual and fails at its first call; the earlier failure does not
  // prevent a new try on the same object.
  EXPECT_FALSE(second.completed);
  EXPECT_TRUE(second.caught);
  EXPECT_EQ(second.errorNumber, kPdfErrorScope);
  // The new refusal replaces the recorded error: the name is now that of the call just refused,
  // while the message still names PDF_lineto as the origin. A caller can thus trace the first
  // failure from a later one.
  EXPECT_EQ(second.apiName, "PDF_moveto");
  EXPECT_NE(second.message.find("after a failure: the failure in PDF_lineto discarded the document"), std::string::npos)
      << second.message;
  // Two failures on one object must not hinder its release, and releasing it must not bring the
  // document back.
  PDF_delete(p);
  EXPECT_TRUE(folder.FileNames().empty());
}

// The counterpart to the refusals: it shows that the outcome's flags can take the opposite values,
// so the checks for completed and caught in the other tests do tell something.
TEST(RefusalAfterFailureTest, ABlockWithoutFailureIsNotCaught) {
  PDF* p = PDF_new();
  ASSERT_NE(p, nullptr);
  // Needs no document, and "false" is one of the two values the parameter takes, so this call
  // succeeds on an object fresh from PDF_new.
  const auto outcome = pdftests::RunInTry(p, [](PDF* q) { PDF_set_parameter(q, "warning", "false"); });
  EXPECT_TRUE(outcome.completed);
  EXPECT_FALSE(outcome.caught);
  // An object on which nothing has failed reports kPdfErrorNone, so the number can be read without
  // knowing whether a failure took place.
  EXPECT_EQ(outcome.errorNumber, kPdfErrorNone);
  PDF_delete(p);
}

// Covers a caller who goes on with a null object, for instance after PDF_new gave none: both
// blocks are skipped, so the catch block cannot be relied on to report that.
TEST(RefusalAfterFailureTest, NullObjectOpensNoBlock) {
  // Shared by both blocks, so one check at the end covers the body of the try and that of the
  // catch.
  bool ran = false;
  PDF_TRY(nullptr) { ran = true; }
  PDF_CATCH(nullptr) { ran = true; }
  EXPECT_FALSE(ran);
  // There is nothing to compare here; the test passes if the call returns.
  PDF_delete(nullptr);
}

}  // namespace
