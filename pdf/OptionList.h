#pragma once

// Option lists as the PDF_* functions take them: "key value" pairs, where a
// value is a word or a braced list such as "position {50 50}".

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace varnholt::pdf {

// Where the reference point lies on a text line, in percent of its width
// (from the left) and of its cap height (from the baseline).
struct TextPosition {
  double acrossWidth = 0.0;
  double upCapHeight = 0.0;
};

// Parses PDF_fit_textline's options; "position" is the one it knows. Throws
// Failure: kPdfErrorUnknownName for another option, kPdfErrorValue for a
// list it cannot read.
TextPosition ParseTextLineOptions(std::string_view optionList);

// A page box as {llx lly urx ury} in the page's default coordinates.
using Box = std::array<double, 4>;

// PDF_begin_page_ext's options: the boxes an imposition program reads, and
// what a viewer or device applies to the whole page.
struct PageOptions {
  std::optional<Box> trim;
  std::optional<Box> bleed;
  std::optional<Box> art;
  std::optional<Box> crop;
  std::array<double, 2> origin{};  // the MediaBox's lower-left corner
  int rotate = 0;                  // 0, 90, 180 or 270: /Rotate, clockwise when shown
  double userUnit = 1.0;           // /UserUnit: the size of one unit in points
};

// Reads "trimbox {llx lly urx ury}", "bleedbox {...}", "artbox {...}",
// "cropbox {...}", "origin {x y}", "rotate 90" and "userunit 2". Throws Failure
// as ParseTextLineOptions does; whether the boxes fit the page is the caller's check.
PageOptions ParsePageOptions(std::string_view optionList);

// A parser's result for a caller that passes the same list again and again:
// a list equal to the last one read is not read again, and one that cannot be
// read (the parser throws) is not kept.
template <typename Parsed, Parsed (*ParseList)(std::string_view)>
class OptionCache {
 public:
  const Parsed& Parse(std::string_view optionList) {
    if (valid_ && optionList == last_) return parsed_;
    valid_ = false;
    parsed_ = ParseList(optionList);
    last_.assign(optionList);
    valid_ = true;
    return parsed_;
  }

 private:
  bool valid_ = false;
  std::string last_;
  Parsed parsed_{};
};

using TextLineOptionCache = OptionCache<TextPosition, ParseTextLineOptions>;
using PageOptionCache = OptionCache<PageOptions, ParsePageOptions>;

// PDF_begin_document's options: "viewerpreferences {printscaling none}"
// (or "{printscaling appdefault}", the readers' own default) and "pdfx
// PDF/X-4" (or "pdfx none").
struct DocumentOptions {
  bool printScalingNone = false;
  bool pdfx = false;
};
DocumentOptions ParseDocumentOptions(std::string_view optionList);

// PDF_load_font's options: "fontfile {PATH}" reads an embedded font from PATH
// instead of where its package installs it; the braces hold the path as it
// is, spaces included.
struct FontOptions {
  std::optional<std::string> fontFile;
};
FontOptions ParseFontOptions(std::string_view optionList);

// Refuses any option: the functions that take none. `apiName` names the caller.
void RequireNoOptions(std::string_view optionList, std::string_view apiName);

}  // namespace varnholt::pdf
