// The PDF_* functions: each names itself, lets the library object do the
// work, and turns whatever is thrown into the caller's failure, so that every
// failure carries an error number, the function's name and a sentence.

#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include "Failure.h"
#include "Library.h"
#include "pdflib.h"

using namespace varnholt::pdf;

namespace {

// Records a failure whose message has to be built; with no memory left for
// it, the failure is still recorded (its message then says so) rather than a
// second std::bad_alloc escaping the caller's try block.
template <typename BuildMessage>
void RecordBuiltMessage(PDF* p, int number, BuildMessage&& buildMessage) noexcept {
  // buildMessage runs before RecordFailure is entered, so a throw while the text is being put
  // together leaves nothing half recorded, and the handler below makes the first record.
  try {
    p->RecordFailure(number, buildMessage());
  } catch (...) {
    // An empty message needs no memory to pass. Were this call to throw as well, noexcept would
    // end the program through std::terminate.
    p->RecordFailure(number, {});
  }
}

// Runs `operation` for `apiName`; a failure is recorded in p and raised as
// PdfLibraryFailure, which ends the caller's try block.
template <typename Operation>
auto Call(PDF* p, const char* apiName, Operation&& operation) -> decltype(operation()) {
  // The name is handed over before the work starts, because RecordFailure later receives only a
  // number and a message.
  p->Enter(apiName);
  try {
    // Returning the call's result works for void operations too, so one template serves both kinds
    // of function. Success leaves here; the code after the handlers runs only after a failure.
    return operation();
  } catch (const Failure& failure) {
    p->RecordFailure(failure.Number(), failure.what());
  } catch (const std::bad_alloc&) {
    // std::bad_alloc and filesystem_error both derive from std::exception, so their handlers must
    // stay above the general one, or their failures would be recorded as kPdfErrorInternal.
    RecordBuiltMessage(p, kPdfErrorMemory,
                       [apiName] { return std::string("There is not enough memory to complete ") + apiName + "."; });
  } catch (const std::filesystem::filesystem_error& error) {
    // The sentence already exists inside the exception, so no message has to be built here.
    p->RecordFailure(kPdfErrorFile, error.what());
  } catch (const std::exception& error) {
    // Capturing error by reference works because the lambda runs at once, while the handler still
    // holds the exception.
    RecordBuiltMessage(p, kPdfErrorInternal, [apiName, &error] {
      return std::string("An unexpected error stopped ") + apiName + ": " + error.what();
    });
  } catch (...) {
    RecordBuiltMessage(p, kPdfErrorInternal,
                       [apiName] { return std::string("An unexpected error stopped ") + apiName + "."; });
  }
  // Every handler falls through to this one throw, so the caller meets a single exception type. It
  // carries no details: those stay in p for PDF_get_errnum, PDF_get_errmsg and PDF_get_apiname.
  throw PdfLibraryFailure{};
}

// A std::string_view must not be built from a null pointer, so null becomes empty text. Otherwise
// the text ends at its first NUL, which is why arguments that come with a length do not pass
// through here.
std::string_view Terminated(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

}  // namespace

// std::nothrow turns a failed allocation of the object into a null result, which the caller has to
// test for, as Write does.
PDF* PDF_new() { return new (std::nothrow) PDF(); }

// Needs no null test, since deleting a null pointer does nothing. It bypasses Call because
// afterwards there is no object left to hold a failure.
void PDF_delete(PDF* p) { delete p; }

bool pdf_try(PDF* p) {
  if (p == nullptr) return false;
  p->OpenTry();
  return true;
}

// The null test comes first and short-circuits, so a null p counts as nothing caught.
bool pdf_catch(PDF* p) { return p != nullptr && p->Caught(); }

void PDF_set_parameter(PDF* p, const char* key, const char* value) {
  // Without an object there is nowhere to record a failure, so a null p is turned away before
  // Call. The functions with a result then answer -1, or 0.0 for a width.
  if (p == nullptr) return;
  Call(p, "PDF_set_parameter", [&] { p->SetParameter(Terminated(key), Terminated(value)); });
}

int PDF_begin_document(PDF* p, const char* filename, int len, const char* optlist) {
  if (p == nullptr) return -1;
  // filename and len go on untouched, so a path with a NUL byte in it arrives at full length. A
  // result of -1 is returned, not thrown: WriteDocument tests for it and then reads
  // PDF_get_errmsg.
  return Call(p, "PDF_begin_document", [&] { return p->BeginDocument(filename, len, Terminated(optlist)); });
}

void PDF_end_document(PDF* p, const char* optlist) {
  if (p == nullptr) return;
  Call(p, "PDF_end_document", [&] { p->EndDocument(Terminated(optlist)); });
}

void PDF_set_info(PDF* p, const char* key, const char* value) {
  if (p == nullptr) return;
  Call(p, "PDF_set_info", [&] { p->SetInfo(Terminated(key), Terminated(value)); });
}

void PDF_begin_page_ext(PDF* p, double width, double height, const char* optlist) {
  if (p == nullptr) return;
  Call(p, "PDF_begin_page_ext", [&] { p->BeginPage(width, height, Terminated(optlist)); });
}

void PDF_end_page_ext(PDF* p, const char* optlist) {
  if (p == nullptr) return;
  Call(p, "PDF_end_page_ext", [&] { p->EndPage(Terminated(optlist)); });
}

int PDF_load_font(PDF* p, const char* fontname, int len, const char* encoding, const char* optlist) {
  if (p == nullptr) return -1;
  // The number returned is the handle that PDF_setfont and PDF_stringwidth expect as font.
  return Call(p, "PDF_load_font",
              [&] { return p->LoadFont(fontname, len, Terminated(encoding), Terminated(optlist)); });
}

void PDF_setfont(PDF* p, int font, double fontsize) {
  if (p == nullptr) return;
  Call(p, "PDF_setfont", [&] { p->SetFont(font, fontsize); });
}

void PDF_fit_textline(PDF* p, const char* text, int len, double x, double y, const char* optlist) {
  if (p == nullptr) return;
  // text stays a raw pointer because it belongs with len; cutting it at the first NUL here would
  // make a longer len meaningless.
  Call(p, "PDF_fit_textline", [&] { p->FitTextLine(text, len, x, y, Terminated(optlist)); });
}

double PDF_stringwidth(PDF* p, const char* text, int font, double fontsize) {
  if (p == nullptr) return 0.0;
  return Call(p, "PDF_stringwidth", [&] { return p->StringWidth(text, font, fontsize); });
}

void PDF_setlinewidth(PDF* p, double width) {
  if (p == nullptr) return;
  Call(p, "PDF_setlinewidth", [&] { p->SetLineWidth(width); });
}

void PDF_moveto(PDF* p, double x, double y) {
  if (p == nullptr) return;
  Call(p, "PDF_moveto", [&] { p->MoveTo(x, y); });
}

void PDF_lineto(PDF* p, double x, double y) {
  if (p == nullptr) return;
  Call(p, "PDF_lineto", [&] { p->LineTo(x, y); });
}

void PDF_stroke(PDF* p) {
  if (p == nullptr) return;
  Call(p, "PDF_stroke", [&] { p->Stroke(); });
}

void PDF_rect(PDF* p, double x, double y, double width, double height) {
  if (p == nullptr) return;
  Call(p, "PDF_rect", [&] { p->Rectangle(x, y, width, height); });
}

void PDF_fill(PDF* p) {
  if (p == nullptr) return;
  Call(p, "PDF_fill", [&] { p->Fill(); });
}

int PDF_begin_template_ext(PDF* p, double width, double height, const char* optlist) {
  if (p == nullptr) return -1;
  return Call(p, "PDF_begin_template_ext", [&] { return p->BeginTemplate(width, height, Terminated(optlist)); });
}

void PDF_end_template_ext(PDF* p, double width, double height) {
  if (p == nullptr) return;
  Call(p, "PDF_end_template_ext", [&] { p->EndTemplate(width, height); });
}

void PDF_fit_image(PDF* p, int image, double x, double y, const char* optlist) {
  if (p == nullptr) return;
  // The image handle is a template's, as the call goes to PlaceTemplate. DrawProductionContent
  // counts 0 as a usable handle and skips only negative ones.
  Call(p, "PDF_fit_image", [&] { p->PlaceTemplate(image, x, y, Terminated(optlist)); });
}

void PDF_save(PDF* p) {
  if (p == nullptr) return;
  Call(p, "PDF_save", [&] { p->Save(); });
}

void PDF_restore(PDF* p) {
  if (p == nullptr) return;
  Call(p, "PDF_restore", [&] { p->Restore(); });
}

void PDF_translate(PDF* p, double tx, double ty) {
  if (p == nullptr) return;
  Call(p, "PDF_translate", [&] { p->Translate(tx, ty); });
}

void PDF_concat(PDF* p, double a, double b, double c, double d, double e, double f) {
  if (p == nullptr) return;
  // The order is that of a PDF matrix: x becomes a*x + c*y + e and y becomes b*x + d*y + f. So 1,
  // 0, 0, 1, 10, 20 moves the origin by 10 and 20, as PDF_translate(p, 10, 20) does.
  Call(p, "PDF_concat", [&] { p->Concat({a, b, c, d, e, f}); });
}

int PDF_makespotcolor(PDF* p, const char* spotname, int len) {
  if (p == nullptr) return -1;
  return Call(p, "PDF_makespotcolor", [&] { return p->MakeSpotColour(spotname, len); });
}

void PDF_setcolor(PDF* p, const char* fstype, const char* colorspace, double c1, double c2, double c3, double c4) {
  if (p == nullptr) return;
  Call(p, "PDF_setcolor", [&] { p->SetColour(Terminated(fstype), Terminated(colorspace), c1, c2, c3, c4); });
}

// The three getters bypass Call: its Enter would announce a new function, and a failure inside it
// would overwrite the record being read.
int PDF_get_errnum(PDF* p) { return p == nullptr ? kPdfErrorNone : p->ErrorNumber(); }

// Copy the text while p exists if it is needed later, as WriteDocument does for a message shown
// after the object is deleted.
const char* PDF_get_errmsg(PDF* p) { return p == nullptr ? "" : p->ErrorMessage(); }

const char* PDF_get_apiname(PDF* p) { return p == nullptr ? "" : p->ErrorApiName(); }
