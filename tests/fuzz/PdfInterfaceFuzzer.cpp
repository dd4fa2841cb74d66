// The PDF library's interface under random sequences of PDF_* calls with
// random arguments, inside try blocks. Every failure must carry a known
// error number, the name of the function that raised it and a message; after
// a failure the folder holds only what was there before; a completed document
// reads back strictly with libqpdf with as many pages as were ended.

#include <algorithm>
#include <deque>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "PdfReadBack.h"
#include "pdflib.h"

namespace {

namespace fs = std::filesystem;

// Written to older.pdf before the folder snapshot, so a document that fails or is discarded over
// an existing file must leave exactly these bytes.
constexpr const char* kOlderContent = "an older file\n";
constexpr int kMostCalls = 200;

// missing/c.pdf lies in a folder that nothing here creates, "folder" is made a directory first,
// and older.pdf is a file that already exists.
const char* const kFileNames[] = {"a.pdf", "b.pdf", "a.pdf", "missing/c.pdf", "", "folder", "older.pdf"};
const char* const kParameterKeys[] = {"warning", "Warning", "", "compress"};
const char* const kParameterValues[] = {"false", "true", "", "1"};
const char* const kInfoKeys[] = {"Title", "Creator", "Author", "Producer", "Subject", "", "A b/c#d(e)"};
const char* const kFontNames[] = {"Helvetica-Bold", "Helvetica", "", "Helvetica-Bold "};
const char* const kEncodings[] = {"host", "winansi", "unicode", ""};
const char* const kTextLineOptions[] = {"position {50 50}",
                                        "",
                                        "position 50",
                                        "position {0 100}",
                                        "position {",
                                        "position {50 50 50}",
                                        "position {x y}",
                                        "size 3",
                                        "position {1e308 -1e308}",
                                        "}",
                                        "position {nan 0}"};
const char* const kNoOptions[] = {"", " ", "x", "{}"};

class Sequence {
 public:
  Sequence(fuzzing::FuzzInput& in, const fs::path& folder) : in_(in), folder_(folder) {}

  // A failure leaves the inner loop for PDF_CATCH, and the outer loop then opens a new try block
  // on the same object. Both loops share the one call count, so failures do not extend the limit
  // of 200.
  void Run() {
    p_ = PDF_new();
    FUZZ_CHECK(p_ != nullptr, "PDF_new gave nothing");
    int calls = 0;
    while (!in_.AtEnd() && calls < kMostCalls) {
      PDF_TRY(p_) {
        while (!in_.AtEnd() && calls++ < kMostCalls) Call(in_.Byte() % 20);
      }
      PDF_CATCH(p_) { CheckFailure(); }
    }
    PDF_delete(p_);
    if (documentOpen_) CheckNothingNew();  // deleted before its end: discarded
  }

 private:
  // Byte 45 gives operation 5, a new page. Operations with two case labels come up about twice as
  // often as the others, and 19 falls to the default, Renew.
  void Call(int operation) {
    lastApi_ = nullptr;
    switch (operation) {
      case 0: {
        // Arguments are drawn in statements of their own because C++ leaves the evaluation order
        // of call arguments open. Drawn inside the call, the same input could give different
        // arguments under another compiler.
        const char* key = Key(kParameterKeys);
        const char* value = Key(kParameterValues);
        Named("PDF_set_parameter");
        PDF_set_parameter(p_, key, value);
        break;
      }
      case 1: BeginDocument(); break;
      case 2: EndDocument(); break;
      case 3: {
        const char* key = Key(kInfoKeys);
        const char* value = Text();
        Named("PDF_set_info");
        PDF_set_info(p_, key, value);
        break;
      }
      case 4:
      case 5: BeginPage(); break;
      case 6: {
        const char* options = Key(kNoOptions);
        Named("PDF_end_page_ext");
        PDF_end_page_ext(p_, options);
        ++pagesEnded_;  // reached only when the page ended
        break;
      }
      case 7: LoadFont(); break;
      case 8: {
        // The handle is drawn rather than remembered from LoadFont, so fonts not loaded and
        // negative handles are tried too.
        const int font = in_.IntIn(-2, 3);
        const double size = in_.Double();
        Named("PDF_setfont");
        PDF_setfont(p_, font, size);
        break;
      }
      case 9:
      case 10: FitTextLine(); break;
      case 11: {
        const double width = in_.Double();
        Named("PDF_setlinewidth");
        PDF_setlinewidth(p_, width);
        break;
      }
      case 12:
      case 13: {
        const double x = in_.Double();
        const double y = in_.Double();
        Named("PDF_moveto");
        PDF_moveto(p_, x, y);
        break;
      }
      case 14:
      case 15: {
        const double x = in_.Double();
        const double y = in_.Double();
        Named("PDF_lineto");
        PDF_lineto(p_, x, y);
        break;
      }
      case 16:
        Named("PDF_stroke");
        PDF_stroke(p_);
        break;
      case 17: ReadErrorState(); break;
      case 18: NullObjectCalls(); break;
      default: Renew(); break;
    }
  }

  // Comes directly before the library call, after the arguments are drawn: CheckFailure compares
  // this name with the one the error reports. Only the pointer is kept, so pass a string literal.
  void Named(const char* api) { lastApi_ = api; }

  template <std::size_t N>
  const char* Key(const char* const (&known)[N]) {
    // The text is stored because the library gets a bare pointer, and one call may need several of
    // these at once, such as a key and its value.
    keyTexts_.push_back(in_.Choice(known));
    return keyTexts_.back().c_str();
  }

  const char* Text() {
    keyTexts_.push_back(in_.Text(300));
    return keyTexts_.back().c_str();
  }

  void BeginDocument() {
    std::string name = in_.Choice(kFileNames);
    if (name != "missing/c.pdf") std::replace(name.begin(), name.end(), '/', '_');  // stays inside the folder
    // An empty name must stay an empty path; joined to the folder it would name the folder itself.
    path_ = name.empty() ? "" : (folder_ / name).string();
    if (name == "folder") fs::create_directories(path_);
    // Written only when absent, so a document completed under this name earlier in the run is kept
    // and becomes the older file.
    if (name == "older.pdf" && !fs::exists(path_)) std::ofstream(path_, std::ios::binary) << kOlderContent;
    // A length cuts the path short, never above the folder.
    const bool withLength = !path_.empty() && (in_.Byte() & 3) == 0;
    // With the folder /tmp/f and the name a.pdf the path has 12 characters; a byte of 2 gives
    // min(12, 6 + 1 + 2) = 9, which is "/tmp/f/a.". Length 0 stands for the whole path up to its
    // NUL.
    const int length =
        withLength ? static_cast<int>(std::min(path_.size(), folder_.string().size() + 1 + in_.Byte())) : 0;
    const char* options = Key(kNoOptions);
    // Taken after the directory and the older file are made, or they would count as changes, and
    // before the library can touch the folder.
    before_ = Contents();
    Named("PDF_begin_document");
    pagesEnded_ = 0;
    // Three outcomes: 1 opens the document, -1 reports a failure by return value, and a raised
    // failure skips the rest of this method and ends in CheckFailure. The -1 case reaches no catch
    // block, so its error state and the folder are checked right here.
    const int answer = PDF_begin_document(p_, path_.c_str(), length, options);
    FUZZ_CHECK(answer == 1 || answer == -1, "PDF_begin_document answered %d", answer);
    if (answer == -1) {
      CheckErrorState("PDF_begin_document");
      CheckNothingNew();
      return;
    }
    documentOpen_ = true;
    // With length 0 the library sees the path only up to its first NUL, so the path kept for
    // reading back is cut the same way.
    documentPath_ = withLength ? path_.substr(0, static_cast<std::size_t>(length)) : std::string(path_.c_str());
  }

  // If the call raises, documentOpen_ is still true, and CheckFailure therefore also checks that
  // the folder is unchanged.
  void EndDocument() {
    const char* options = Key(kNoOptions);
    Named("PDF_end_document");
    PDF_end_document(p_, options);
    // Reached only when it completed.
    FUZZ_CHECK(documentOpen_, "PDF_end_document completed without an open document");
    // From here the finished file is meant to stay; with the flag still set, the next failure or
    // PDF_delete would report it as a change to the folder.
    documentOpen_ = false;
    testsupport::PdfReadBack pdf;
    try {
      pdf = testsupport::ReadPdf(documentPath_);
    } catch (const std::exception& error) {
      FUZZ_CHECK(false, "libqpdf cannot read %s: %s", documentPath_.c_str(), error.what());
    }
    FUZZ_CHECK(!pdf.anyWarnings, "libqpdf warns: %s", pdf.warnings.empty() ? "" : pdf.warnings.front().c_str());
    FUZZ_CHECK(pdf.pages.size() == pagesEnded_, "%zu pages read back, %zu ended", pdf.pages.size(), pagesEnded_);
  }

  void BeginPage() {
    const double width = in_.Double();
    const double height = in_.Double();
    const char* options = Key(kNoOptions);
    Named("PDF_begin_page_ext");
    PDF_begin_page_ext(p_, width, height, options);
  }

  // The length is capped at the name's own, so it cannot reach past the NUL. "Helvetica-Bold" with
  // a byte of 9 becomes "Helvetica", while 0 leaves the name to end at its NUL.
  void LoadFont() {
    const char* name = Key(kFontNames);
    const char* encoding = Key(kEncodings);
    const int length =
        (in_.Byte() & 3) == 0 ? static_cast<int>(std::min<std::size_t>(std::strlen(name), in_.Byte())) : 0;
    const char* options = Key(kNoOptions);
    Named("PDF_load_font");
    // Failures must be raised, so a normal return has to bring a usable handle; a negative one
    // would be an error that nobody reported.
    const int font = PDF_load_font(p_, name, length, encoding, options);
    FUZZ_CHECK(font >= 0, "PDF_load_font gave the handle %d without a failure", font);
  }

  void FitTextLine() {
    // The reference survives the Key call below, which adds to the same deque: push_back there
    // moves no existing element. The cap uses size() rather than strlen, so a given length may
    // span a NUL inside the text.
    const std::string& text = keyTexts_.emplace_back(in_.Text(300));
    const int length = (in_.Byte() & 3) == 0 ? static_cast<int>(std::min<std::size_t>(text.size(), in_.Byte())) : 0;
    const double x = in_.Double();
    const double y = in_.Double();
    const char* options = Key(kTextLineOptions);
    Named("PDF_fit_textline");
    PDF_fit_textline(p_, text.c_str(), length, x, y, options);
  }

  void ReadErrorState() {
    FUZZ_CHECK(PDF_get_errmsg(p_) != nullptr && PDF_get_apiname(p_) != nullptr, "a null error text");
    if (PDF_get_errnum(p_) == kPdfErrorNone) FUZZ_CHECK(*PDF_get_errmsg(p_) == '\0', "a message without an error");
  }

  // Calls on no object do nothing, and say so by their answers.
  void NullObjectCalls() {
    FUZZ_CHECK(PDF_begin_document(nullptr, "x.pdf", 0, "") == -1, "begin_document on no object");
    FUZZ_CHECK(PDF_load_font(nullptr, "Helvetica-Bold", 0, "host", "") == -1, "load_font on no object");
    // Calls without an answer are tested only for returning at all.
    PDF_moveto(nullptr, 1.0, 1.0);
    PDF_end_document(nullptr, "");
    FUZZ_CHECK(!pdf_catch(nullptr) && PDF_get_errnum(nullptr) == kPdfErrorNone, "error state on no object");
  }

  // PDF_delete in the middle: an unfinished document goes with it.
  void Renew() {
    // The folder is checked after PDF_delete, which has to discard the open document, and before a
    // new object takes over p_.
    PDF_delete(p_);
    if (documentOpen_) CheckNothingNew();
    documentOpen_ = false;
    p_ = PDF_new();
    FUZZ_CHECK(p_ != nullptr, "PDF_new gave nothing");
  }

  // Any failure ends the open document, even one from a font or path call. Clearing documentOpen_
  // records that, so a later PDF_end_document that completes without a new begin fails its check.
  void CheckFailure() {
    FUZZ_CHECK(pdf_catch(p_), "caught without a failure");
    CheckErrorState(lastApi_);
    if (documentOpen_) CheckNothingNew();
    documentOpen_ = false;
  }

  void CheckErrorState(const char* api) {
    const int number = PDF_get_errnum(p_);
    // The known numbers are one run from kPdfErrorScope to kPdfErrorMemory, plus kPdfErrorInternal
    // on its own. A new number outside that run has to be added here.
    FUZZ_CHECK((number >= kPdfErrorScope && number <= kPdfErrorMemory) || number == kPdfErrorInternal,
               "%s failed with the error number %d", api, number);
    FUZZ_CHECK(std::strcmp(PDF_get_apiname(p_), api) == 0, "%s failed, the error names %s", api, PDF_get_apiname(p_));
    FUZZ_CHECK(std::strlen(PDF_get_errmsg(p_)) > 10, "%s failed with the message '%s'", api, PDF_get_errmsg(p_));
  }

  // The folder holds what it held before the document began, byte for byte.
  void CheckNothingNew() {
    const auto now = Contents();
    FUZZ_CHECK(now == before_, "the folder changed: %zu entries before, %zu after", before_.size(), now.size());
  }

  std::vector<std::pair<std::string, std::string>> Contents() const {
    std::vector<std::pair<std::string, std::string>> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      std::string bytes;
      if (entry.is_regular_file()) {
        std::ifstream in(entry.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      // Directories are listed with empty bytes, so a directory left behind is noticed as well as
      // a file.
      contents.emplace_back(entry.path().string(), std::move(bytes));
    }
    // Directory iteration has no fixed order; unsorted, two equal folders could compare as
    // different.
    std::sort(contents.begin(), contents.end());
    return contents;
  }

  fuzzing::FuzzInput& in_;
  fs::path folder_;
  PDF* p_ = nullptr;
  const char* lastApi_ = nullptr;
  // c_str() of a short string commonly points into the string object itself, so a vector that grew
  // would leave earlier pointers dangling.
  std::deque<std::string> keyTexts_;  // a deque: earlier texts stay where they are
  std::string path_;
  std::string documentPath_;
  // True from a successful begin until the document is ended, fails or is deleted; it decides
  // whether the folder must match before_.
  bool documentOpen_ = false;
  std::size_t pagesEnded_ = 0;
  // The snapshot of the latest BeginDocument, paths with their bytes.
  std::vector<std::pair<std::string, std::string>> before_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzInput in(data, size);
  Sequence(in, fuzzing::EmptyFuzzFolder().Path()).Run();
  return 0;
}
