#pragma once

// Option lists as the PDF_* functions take them: "key value" pairs, where a
// value is a word or a braced list such as "position {50 50}".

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

// ParseTextLineOptions for a caller that passes the same list again and
// again: a list equal to the last one read is not read again.
class TextLineOptionCache {
 public:
  const TextPosition& Parse(std::string_view optionList);

 private:
  bool valid_ = false;
  std::string last_;
  TextPosition position_;
};

// Refuses any option: the functions that take none. `apiName` names the caller.
void RequireNoOptions(std::string_view optionList, std::string_view apiName);

}  // namespace varnholt::pdf
