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
#include "OptionList.h"
#include "pdflib.h"

using namespace varnholt::pdf;

namespace {

// Records a failure whose message has to be built; with no memory left for
// it, the failure is still recorded (its message then says so) rather than a
// second std::bad_alloc escaping the caller's try block.
template <typename BuildMessage>
void RecordBuiltMessage(PDF* p, int number, BuildMessage&& buildMessage) noexcept {
  try {
    p->RecordFailure(number, buildMessage());
  } catch (...) {
    p->RecordFailure(number, {});
  }
}

// Runs `operation` for `apiName`; a failure is recorded in p and raised as
// PdfLibraryFailure, which ends the caller's try block.
template <typename Operation>
auto Call(PDF* p, const char* apiName, Operation&& operation) -> decltype(operation()) {
  p->Enter(apiName);
  try {
    return operation();
  } catch (const Failure& failure) {
    p->RecordFailure(failure.Number(), failure.what());
  } catch (const std::bad_alloc&) {
    RecordBuiltMessage(p, kPdfErrorMemory, [apiName] {
      return std::string("There is not enough memory to complete ") + apiName + ".";
    });
  } catch (const std::filesystem::filesystem_error& error) {
    p->RecordFailure(kPdfErrorFile, error.what());
  } catch (const std::exception& error) {
    RecordBuiltMessage(p, kPdfErrorInternal, [apiName, &error] {
      return std::string("An unexpected error stopped ") + apiName + ": " + error.what();
    });
  } catch (...) {
    RecordBuiltMessage(p, kPdfErrorInternal, [apiName] {
      return std::string("An unexpected error stopped ") + apiName + ".";
    });
  }
  throw PdfLibraryFailure{};
}

// A text argument: len 0 means zero-terminated, otherwise exactly len bytes.
std::string_view TextArgument(const char* text, int len, std::string_view what) {
  if (len < 0) Fail(kPdfErrorValue, "The length " + std::to_string(len) + " of the " + std::string(what) + " is negative.");
  if (text == nullptr) {
    if (len == 0) return {};
    Fail(kPdfErrorValue, "The " + std::string(what) + " is missing (a null pointer with length " + std::to_string(len) + ").");
  }
  return len == 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(len));
}

std::string_view Terminated(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

}  // namespace

PDF* PDF_new() { return new (std::nothrow) PDF(); }

void PDF_delete(PDF* p) { delete p; }

bool pdf_try(PDF* p) {
  if (p == nullptr) return false;
  p->OpenTry();
  return true;
}

bool pdf_catch(PDF* p) { return p != nullptr && p->Caught(); }

void PDF_set_parameter(PDF* p, const char* key, const char* value) {
  if (p == nullptr) return;
  Call(p, "PDF_set_parameter", [&] { p->SetParameter(Terminated(key), Terminated(value)); });
}

int PDF_begin_document(PDF* p, const char* filename, int len, const char* optlist) {
  if (p == nullptr) return -1;
  return Call(p, "PDF_begin_document", [&] {
    p->RequireScope(kObjectScope);
    const DocumentOptions options = ParseDocumentOptions(Terminated(optlist));
    return p->BeginDocument(std::string(TextArgument(filename, len, "file name")), options) ? 1 : -1;
  });
}

void PDF_end_document(PDF* p, const char* optlist) {
  if (p == nullptr) return;
  Call(p, "PDF_end_document", [&] {
    p->RequireScope(kDocumentScope);
    RequireNoOptions(Terminated(optlist), "PDF_end_document");
    p->EndDocument();
  });
}

void PDF_set_info(PDF* p, const char* key, const char* value) {
  if (p == nullptr) return;
  Call(p, "PDF_set_info", [&] { p->SetInfo(Terminated(key), Terminated(value)); });
}

void PDF_begin_page_ext(PDF* p, double width, double height, const char* optlist) {
  if (p == nullptr) return;
  Call(p, "PDF_begin_page_ext", [&] {
    p->RequireScope(kDocumentScope);
    p->BeginPage(width, height, p->PageOptions(Terminated(optlist)));
  });
}

void PDF_end_page_ext(PDF* p, const char* optlist) {
  if (p == nullptr) return;
  Call(p, "PDF_end_page_ext", [&] {
    p->RequireScope(kPageScope);
    RequireNoOptions(Terminated(optlist), "PDF_end_page_ext");
    p->EndPage();
  });
}

int PDF_load_font(PDF* p, const char* fontname, int len, const char* encoding, const char* optlist) {
  if (p == nullptr) return -1;
  return Call(p, "PDF_load_font", [&] {
    p->RequireScope(kDocumentScope | kPageScope);
    const FontOptions options = ParseFontOptions(Terminated(optlist));
    return p->LoadFont(TextArgument(fontname, len, "font name"), Terminated(encoding), options);
  });
}

void PDF_setfont(PDF* p, int font, double fontsize) {
  if (p == nullptr) return;
  Call(p, "PDF_setfont", [&] { p->SetFont(font, fontsize); });
}

void PDF_fit_textline(PDF* p, const char* text, int len, double x, double y, const char* optlist) {
  if (p == nullptr) return;
  Call(p, "PDF_fit_textline", [&] {
    p->RequireScope(kPageScope);
    const TextPosition& position = p->TextLineOptions(Terminated(optlist));
    p->FitTextLine(TextArgument(text, len, "text"), x, y, position);
  });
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

int PDF_begin_template_ext(PDF* p, double width, double height, const char* optlist) {
  if (p == nullptr) return -1;
  return Call(p, "PDF_begin_template_ext", [&] {
    p->RequireScope(kDocumentScope);
    RequireNoOptions(Terminated(optlist), "PDF_begin_template_ext");
    return p->BeginTemplate(width, height);
  });
}

void PDF_end_template_ext(PDF* p, double width, double height) {
  if (p == nullptr) return;
  Call(p, "PDF_end_template_ext", [&] {
    p->RequireScope(kPageScope);
    if (width != 0.0 || height != 0.0) {
      Fail(kPdfErrorValue, "PDF_end_template_ext takes 0 0: a template keeps the size it was begun with.");
    }
    p->EndTemplate();
  });
}

void PDF_fit_image(PDF* p, int image, double x, double y, const char* optlist) {
  if (p == nullptr) return;
  Call(p, "PDF_fit_image", [&] {
    p->RequireScope(kPageScope);
    RequireNoOptions(Terminated(optlist), "PDF_fit_image");
    p->PlaceTemplate(image, x, y);
  });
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

int PDF_makespotcolor(PDF* p, const char* spotname, int len) {
  if (p == nullptr) return -1;
  return Call(p, "PDF_makespotcolor", [&] { return p->MakeSpotColour(TextArgument(spotname, len, "spot colour name")); });
}

void PDF_setcolor(PDF* p, const char* fstype, const char* colorspace, double c1, double c2, double c3, double c4) {
  if (p == nullptr) return;
  Call(p, "PDF_setcolor", [&] { p->SetColour(Terminated(fstype), Terminated(colorspace), c1, c2, c3, c4); });
}

int PDF_get_errnum(PDF* p) { return p == nullptr ? kPdfErrorNone : p->ErrorNumber(); }

const char* PDF_get_errmsg(PDF* p) { return p == nullptr ? "" : p->ErrorMessage(); }

const char* PDF_get_apiname(PDF* p) { return p == nullptr ? "" : p->ErrorApiName(); }
