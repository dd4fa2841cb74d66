/*
 * Turns option list strings such as "rotate 90 trimbox {0 0 595 842}" into option structs. The
 * parse functions share one pattern: they start from default values, take a key from Tokens, read
 * its value and check it before storing it, until the text ends. A key that occurs twice therefore
 * keeps its last value. The first error ends in Fail, so a caller gets a complete result or none.
 * Words are views into the caller's text, and whatever outlives the call is copied.
 */
#include "OptionList.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "Failure.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

// Independent of the locale, and defined for negative char values, unlike std::isspace.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads option lists one token at a time: words, "{" and "}".
class Tokens {
 public:
  explicit Tokens(std::string_view text) : text_(text) {}

  // Skips white space first, so trailing blanks count as the end. Callers ask this before Next,
  // which returns an empty word once the text has run out.
  bool AtEnd() {
    SkipSpace();
    return at_ == text_.size();
  }

  // The text between "{" and the next "}", as it is; nullopt when no list follows.
  std::optional<std::string_view> RawList() {
    // Blanks survive, so {/my fonts/a.otf} comes back in one piece where Next would split it. The
    // first '}' ends the list, which means the text cannot contain one.
    SkipSpace();
    if (at_ == text_.size() || text_[at_] != '{') return std::nullopt;
    const std::size_t close = text_.find('}', at_);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view inside = text_.substr(at_ + 1, close - at_ - 1);
    at_ = close + 1;
    return inside;
  }

  std::string_view Next() {
    SkipSpace();
    const std::size_t start = at_;
    // A brace is a token even without blanks around it: "trimbox{0 0" reads as "trimbox", "{",
    // "0", "0".
    if (at_ < text_.size() && (text_[at_] == '{' || text_[at_] == '}')) return text_.substr(at_++, 1);
    while (at_ < text_.size() && !IsSpace(text_[at_]) && text_[at_] != '{' && text_[at_] != '}') ++at_;
    return text_.substr(start, at_ - start);
  }

 private:
  void SkipSpace() {
    while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Does not return, so the code after a failed check can rely on what was checked.
[[noreturn]] void Malformed(std::string_view optionList, const std::string& why) {
  Fail(kPdfErrorValue, "The option list '" + std::string(optionList) + "' cannot be read: " + why + ".");
}

double ParsePercent(std::string_view optionList, std::string_view word) {
  double value = 0.0;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be a number: "50%" stops at the percent sign and is refused. from_chars
  // accepts "inf" and "nan", which is why isfinite is needed too.
  if (result.ec != std::errc() || result.ptr != word.data() + word.size() || !std::isfinite(value)) {
    Malformed(optionList, "'position' takes numbers, not '" + std::string(word) + "'");
  }
  return value;
}

// A value: one word, or the words of a braced list.
std::vector<std::string_view> ReadValue(Tokens& tokens, std::string_view optionList, std::string_view key) {
  if (tokens.AtEnd()) Malformed(optionList, "the option '" + std::string(key) + "' has no value");
  const std::string_view first = tokens.Next();
  if (first == "}") Malformed(optionList, "a '}' closes no list");
  // A bare word equals a list of one, so "rotate 90" and "rotate {90}" mean the same. An empty
  // list "{}" gives no words, and callers have to check the count before they index.
  if (first != "{") return {first};
  std::vector<std::string_view> words;
  for (;;) {
    // Without this test an unclosed list would loop for ever, as Next keeps returning empty words
    // at the end.
    if (tokens.AtEnd()) Malformed(optionList, "a '{' is never closed");
    const std::string_view word = tokens.Next();
    if (word == "}") return words;
    if (word == "{") Malformed(optionList, "lists inside lists are not supported");
    words.push_back(word);
  }
}

// Follows the same rules as ParsePercent but names the option it was called for in the message.
double ParseNumber(std::string_view optionList, std::string_view key, std::string_view word) {
  double value = 0.0;
  const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
  if (result.ec != std::errc() || result.ptr != word.data() + word.size() || !std::isfinite(value)) {
    // Appended, not "'" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on a literal plus a temporary.
    std::string why(1, '\'');
    why.append(key).append("' takes numbers, not '").append(word).append("'");
    Malformed(optionList, why);
  }
  return value;
}

[[noreturn]] void UnknownOption(std::string_view optionList, std::string_view key, std::string_view api,
                                std::string_view known) {
  // A brace lands here when a value is followed by a stray list, as in "rotate 90 {5}".
  if (key == "{" || key == "}") Malformed(optionList, "a list stands where an option name belongs");
  Fail(kPdfErrorUnknownName, "The option '" + std::string(key) + "' is not known to " + std::string(api) +
                                 "; it knows " + std::string(known) + ".");
}

// "rotate", "userunit" and "origin": false when the key is none of them.
bool ReadPageTransform(Tokens& tokens, std::string_view optionList, std::string_view key, PageOptions& options) {
  // Returns before reading anything, so the caller can still take the value of a key that is not
  // handled here.
  if (key != "rotate" && key != "userunit" && key != "origin") return false;
  const auto values = ReadValue(tokens, optionList, key);
  if (key == "origin") {
    if (values.size() != 2) Malformed(optionList, "'origin' takes two numbers {x y}");
    options.origin = {ParseNumber(optionList, key, values[0]), ParseNumber(optionList, key, values[1])};
    return true;
  }
  if (values.size() != 1) Malformed(optionList, "'" + std::string(key) + "' takes one number");
  const double value = ParseNumber(optionList, key, values[0]);
  if (key == "rotate") {
    // Exact comparison works because these whole numbers have exact double values; "90.0" passes
    // too, while -90 and 360 are refused.
    if (value != 0.0 && value != 90.0 && value != 180.0 && value != 270.0) {
      Malformed(optionList, "'rotate' takes 0, 90, 180 or 270");
    }
    options.rotate = static_cast<int>(value);
  } else {
    // The range PDF readers are asked to take.
    if (!(value >= 1.0 && value <= 75000.0)) Malformed(optionList, "'userunit' takes a number from 1 to 75000");
    options.userUnit = value;
  }
  return true;
}

}  // namespace

PageOptions ParsePageOptions(std::string_view optionList) {
  PageOptions boxes;
  Tokens tokens(optionList);
  while (!tokens.AtEnd()) {
    const std::string_view key = tokens.Next();
    // True means the key and its value are both consumed, so the loop goes on to the next key.
    if (ReadPageTransform(tokens, optionList, key, boxes)) continue;
    // Points at the member the key names, so the four boxes share the reading and checking below.
    std::optional<Box>* box = key == "trimbox"    ? &boxes.trim
                              : key == "bleedbox" ? &boxes.bleed
                              : key == "artbox"   ? &boxes.art
                              : key == "cropbox"  ? &boxes.crop
                                                  : nullptr;
    if (box == nullptr) {
      UnknownOption(optionList, key, "PDF_begin_page_ext",
                    "'trimbox', 'bleedbox', 'artbox', 'cropbox', 'origin', 'rotate' and 'userunit'");
    }
    const auto values = ReadValue(tokens, optionList, key);
    if (values.size() != 4) {
      std::string why(1, '\'');
      Malformed(optionList, why.append(key).append("' takes four numbers {llx lly urx ury}"));
    }
    Box read{};
    for (std::size_t i = 0; i < 4; ++i) read[i] = ParseNumber(optionList, key, values[i]);
    // Corners must be in strict order and are not swapped: {0 0 0 10} has no width and is refused,
    // and so is {10 10 0 0}.
    if (read[0] >= read[2] || read[1] >= read[3]) {
      Malformed(optionList, "the '" + std::string(key) +
                                "' has no area: its lower left corner must lie below "
                                "and left of its upper right one");
    }
    *box = read;
  }
  return boxes;
}

DocumentOptions ParseDocumentOptions(std::string_view optionList) {
  DocumentOptions options;
  Tokens tokens(optionList);
  while (!tokens.AtEnd()) {
    const std::string_view key = tokens.Next();
    if (key == "pdfx") {
      const auto values = ReadValue(tokens, optionList, key);
      if (values.size() != 1 || (values[0] != "PDF/X-4" && values[0] != "none")) {
        Malformed(optionList, "'pdfx' takes PDF/X-4 or none");
      }
      // "none" stores false, so it also undoes an earlier "pdfx PDF/X-4" in the same list.
      options.pdfx = values[0] == "PDF/X-4";
      continue;
    }
    if (key != "viewerpreferences") {
      UnknownOption(optionList, key, "PDF_begin_document", "'viewerpreferences' and 'pdfx'");
    }
    const auto values = ReadValue(tokens, optionList, key);
    // The count is tested first because the comparisons after it index both words. Two words also
    // mean that the value has to stand in braces.
    if (values.size() != 2 || values[0] != "printscaling" || (values[1] != "none" && values[1] != "appdefault")) {
      Malformed(optionList, "'viewerpreferences' takes {printscaling none} or {printscaling appdefault}");
    }
    options.printScalingNone = values[1] == "none";
  }
  return options;
}

TextPosition ParseTextLineOptions(std::string_view optionList) {
  TextPosition position;
  Tokens tokens(optionList);
  while (!tokens.AtEnd()) {
    const std::string_view key = tokens.Next();
    if (key != "position") {
      if (key == "{" || key == "}") Malformed(optionList, "a list stands where an option name belongs");
      Fail(kPdfErrorUnknownName,
           "The option '" + std::string(key) + "' is not known to PDF_fit_textline; it knows 'position'.");
    }
    const auto values = ReadValue(tokens, optionList, key);
    // Rules out "{}", for which front and back would be undefined.
    if (values.empty() || values.size() > 2) Malformed(optionList, "'position' takes one or two numbers");
    // With a single number, front and back are the same word: 50 sets both to 50, while {0 100}
    // sets 0 across the width and 100 up the cap height.
    position.acrossWidth = ParsePercent(optionList, values.front());
    position.upCapHeight = ParsePercent(optionList, values.back());
  }
  return position;
}

FontOptions ParseFontOptions(std::string_view optionList) {
  FontOptions options;
  Tokens tokens(optionList);
  while (!tokens.AtEnd()) {
    const std::string_view key = tokens.Next();
    if (key != "fontfile") UnknownOption(optionList, key, "PDF_load_font", "'fontfile'");
    // Read raw instead of through ReadValue, which would break a path at its blanks.
    const auto path = tokens.RawList();
    if (!path || path->empty()) Malformed(optionList, "'fontfile' takes a path in braces, such as {/path/font.otf}");
    // Copied, because the view ends with the caller's option list.
    options.fontFile = std::string(*path);
  }
  return options;
}

void RequireNoOptions(std::string_view optionList, std::string_view apiName) {
  Tokens tokens(optionList);
  // A list of nothing but white space counts as empty and is accepted.
  if (tokens.AtEnd()) return;
  Fail(kPdfErrorUnknownName, "The option list '" + std::string(optionList) +
                                 "' is not supported: " + std::string(apiName) + " knows no options.");
}

}  // namespace varnholt::pdf
