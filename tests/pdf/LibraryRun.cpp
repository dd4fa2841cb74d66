/*
 * Runs a caller's PDF_* calls and turns the way they end into a TryOutcome. WriteOnePage builds on
 * RunWithNewObject, which creates the object and hands it to RunInTry. The error state is read
 * after the try and catch blocks, on success and failure alike, and before the object is deleted.
 */
#include "LibraryRun.h"

#include <stdexcept>

namespace pdftests {

TryOutcome RunInTry(PDF* p, const std::function<void(PDF*)>& calls) {
  TryOutcome outcome;
  PDF_TRY(p) {
    calls(p);
    outcome.completed = true;
  }
  PDF_CATCH(p) { outcome.caught = true; }
  outcome.errorNumber = PDF_get_errnum(p);
  outcome.apiName = PDF_get_apiname(p);
  outcome.message = PDF_get_errmsg(p);
  return outcome;
}

TryOutcome RunWithNewObject(const std::function<void(PDF*)>& calls) {
  PDF* p = PDF_new();
  if (p == nullptr) throw std::runtime_error("PDF_new gave no object");
  // The outcome holds its strings as std::string, so it stays valid after PDF_delete.
  const TryOutcome outcome = RunInTry(p, calls);
  PDF_delete(p);
  return outcome;
}

int BeginDocumentWithFont(PDF* p, const std::filesystem::path& path) {
  if (PDF_begin_document(p, path.c_str(), 0, "") != 1) {
    throw std::runtime_error("PDF_begin_document failed: " + std::string(PDF_get_errmsg(p)));
  }
  return PDF_load_font(p, "Helvetica-Bold", 0, "host", "");
}

TryOutcome WriteOnePage(const std::filesystem::path& path, double width, double height,
                        const std::function<void(PDF*, int font)>& draw) {
  return RunWithNewObject([&](PDF* p) {
    const int font = BeginDocumentWithFont(p, path);
    PDF_begin_page_ext(p, width, height, "");
    draw(p, font);
    PDF_end_page_ext(p, "");
    PDF_end_document(p, "");
  });
}

}  // namespace pdftests
