#pragma once

// The library object behind PDF*: its scope, its document and page, the
// loaded fonts and the last failure. Every operation first checks that it may
// run in the current scope (object, document, page or path), then its values,
// then does its work; a refusal throws Failure and never touches the file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Document.h"
#include "Font.h"
#include "OpenTypeFont.h"
#include "OptionList.h"
#include "PageContent.h"
#include "pdflib.h"

namespace varnholt::pdf {

enum Scope : unsigned {
  kObjectScope = 1,    // no document open
  kDocumentScope = 2,  // a document, no page
  kPageScope = 4,      // a page, no path
  kPathScope = 8,      // a path under construction: there is a current point
};

}  // namespace varnholt::pdf

struct PDF {
 public:
  // Called on entry to every PDF_* function: the name goes into messages.
  void Enter(const char* apiName) { api_ = apiName; }

  // Refuses the call when the object is unusable after a failure or the
  // current scope is not one of `allowed`. Inline: every call passes here.
  void RequireScope(unsigned allowed) const {
    if (!unusable_ && (scope_ & allowed) != 0) return;
    RefuseScope(allowed);
  }

  void SetParameter(std::string_view key, std::string_view value);
  // False when the file cannot be created; the reason is then the last error.
  bool BeginDocument(std::string path, const varnholt::pdf::DocumentOptions& options = {});
  void EndDocument();
  void SetInfo(std::string_view key, std::string_view value);
  void BeginPage(double width, double height, const varnholt::pdf::PageBoxes& boxes = {});
  void EndPage();
  int BeginTemplate(double width, double height);
  void EndTemplate();
  void PlaceTemplate(int handle, double x, double y);
  void Save();
  void Restore();
  void Translate(double x, double y);
  int MakeSpotColour(std::string_view name);
  void SetColour(std::string_view which, std::string_view space, double c1, double c2, double c3, double c4);
  int LoadFont(std::string_view name, std::string_view encoding, const varnholt::pdf::FontOptions& options = {});
  void SetFont(int font, double size);
  // PDF_fit_textline's options, read once while they stay the same.
  const varnholt::pdf::TextPosition& TextLineOptions(std::string_view optionList) {
    return textLineOptions_.Parse(optionList);
  }
  void FitTextLine(std::string_view text, double x, double y, const varnholt::pdf::TextPosition& position);
  void SetLineWidth(double width);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Stroke();

  // The try block: a failure discards the document and leaves the object
  // usable only for reading the error and for PDF_delete.
  void OpenTry() { caught_ = false; }
  bool Caught() const { return caught_; }
  void RecordFailure(int number, std::string_view message) noexcept;

  int ErrorNumber() const { return errorNumber_; }
  const char* ErrorMessage() const {
    // Empty only when there was no memory left to store the message.
    return errorMessage_.empty() && errorNumber_ != kPdfErrorNone ? "Out of memory." : errorMessage_.c_str();
  }
  const char* ErrorApiName() const { return errorApi_; }

  // Where the byte count of the documents begun from now on starts, so that
  // tests reach offsets beyond ten digits without writing ten gigabytes.
  void StartByteCountAt(std::uint64_t offset) { firstOffset_ = offset; }

 private:
  struct LoadedFont {
    const varnholt::pdf::FontMetrics* metrics;
    varnholt::pdf::InputEncoding encoding;
    std::string name;
  };

  [[noreturn]] void RefuseScope(unsigned allowed) const;
  void RequireBalancedSaves(const char* closing) const;
  void RecordError(int number, std::string_view message) noexcept;
  void Discard() noexcept;

  const char* api_ = "";
  unsigned scope_ = varnholt::pdf::kObjectScope;
  bool unusable_ = false;
  bool caught_ = false;
  const char* failedApi_ = "";
  int errorNumber_ = kPdfErrorNone;
  std::string errorMessage_;
  const char* errorApi_ = "";
  std::uint64_t firstOffset_ = 0;

  std::optional<varnholt::pdf::Document> document_;
  std::vector<LoadedFont> fonts_;
  // The embedded font of the open document, read once however often it is loaded.
  std::unique_ptr<varnholt::pdf::OpenTypeFont> embeddedFont_;
  varnholt::pdf::FontMetrics embeddedMetrics_{};
  varnholt::pdf::PageContent page_;
  double pageWidth_ = 0.0;
  double pageHeight_ = 0.0;
  varnholt::pdf::PageBoxes pageBoxes_;
  bool inTemplate_ = false;  // page scope is a template's, not a page's
  int templateCount_ = 0;
  bool spotColourMade_ = false;
  int currentFont_ = -1;
  double fontSize_ = 0.0;
  std::string textCodes_;
  varnholt::pdf::TextLineOptionCache textLineOptions_;
 public:
  // PDF_begin_page_ext's options, read once while they stay the same.
  const varnholt::pdf::PageBoxes& PageOptions(std::string_view optionList) {
    if (!pageOptionsValid_ || optionList != lastPageOptions_) {
      pageOptionsValid_ = false;  // stays so if the list cannot be read
      parsedPageOptions_ = varnholt::pdf::ParsePageOptions(optionList);
      lastPageOptions_.assign(optionList);
      pageOptionsValid_ = true;
    }
    return parsedPageOptions_;
  }

 private:
  bool pageOptionsValid_ = false;
  std::string lastPageOptions_;
  varnholt::pdf::PageBoxes parsedPageOptions_;
};
