#pragma once

// The library object behind PDF*: its scope, its document and page, the
// loaded fonts and the last failure. Every operation first checks that it may
// run in the current scope (object, document, page, template or path), then
// its values, then does its work; a refusal throws Failure and never touches
// the file.

#include <array>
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
  kObjectScope = 1,     // no document open
  kDocumentScope = 2,   // a document, no page
  kPageScope = 4,       // a page, no path
  kPathScope = 8,       // a path under construction: there is a current point
  kTemplateScope = 16,  // a template (form XObject), no path
};
// Where drawing goes: a page or a template.
inline constexpr unsigned kDrawingScope = kPageScope | kTemplateScope;

}  // namespace varnholt::pdf

struct PDF {
 public:
  // Called on entry to every PDF_* function: the name goes into messages.
  void Enter(const char* apiName) { api_ = apiName; }

  // Each operation takes the caller's arguments as they come, and first of
  // all checks its scope: a call in the wrong scope is refused before any of
  // its values are read.
  void SetParameter(std::string_view key, std::string_view value);
  // 1, or -1 when the file cannot be created; the reason is then the last error.
  int BeginDocument(const char* filename, int len, std::string_view optionList);
  void EndDocument(std::string_view optionList);
  void SetInfo(std::string_view key, std::string_view value);
  void BeginPage(double width, double height, std::string_view optionList);
  void EndPage(std::string_view optionList);
  int BeginTemplate(double width, double height, std::string_view optionList);
  void EndTemplate(double width, double height);
  void PlaceTemplate(int handle, double x, double y, std::string_view optionList);
  void Save();
  void Restore();
  void Translate(double x, double y);
  void Concat(const std::array<double, 6>& matrix);
  int MakeSpotColour(const char* name, int len);
  void SetColour(std::string_view which, std::string_view space, double c1, double c2, double c3, double c4);
  int LoadFont(const char* name, int len, std::string_view encoding, std::string_view optionList);
  void SetFont(int font, double size);
  void FitTextLine(const char* text, int len, double x, double y, std::string_view optionList);
  double StringWidth(const char* text, int font, double size);
  void SetLineWidth(double width);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Stroke();
  void Rectangle(double x, double y, double width, double height);
  void Fill();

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

  // Refuses the call when the object is unusable after a failure or the
  // current scope is not one of `allowed`. Inline: every call passes here.
  void RequireScope(unsigned allowed) const {
    if (!unusable_ && (scope_ & allowed) != 0) return;
    RefuseScope(allowed);
  }
  [[noreturn]] void RefuseScope(unsigned allowed) const;
  void CheckFontHandle(int font) const;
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
  varnholt::pdf::PageOptions openPage_;              // the open page's boxes, origin, rotation and unit
  unsigned pathReturn_ = varnholt::pdf::kPageScope;  // the scope PDF_stroke goes back to
  int currentFont_ = -1;
  double fontSize_ = 0.0;
  std::string textCodes_;
  // The option lists that come again on every page, read once while they stay the same.
  varnholt::pdf::TextLineOptionCache textLineOptions_;
  varnholt::pdf::PageOptionCache pageOptions_;
};
