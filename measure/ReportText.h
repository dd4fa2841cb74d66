#pragma once

// What the table and the JSON say alike: a verdict's reasons in words, and a
// table line built in a string with its cells padded as std::setw pads them.

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "Diagnosis.h"
#include "NumberText.h"
#include "Verdict.h"

namespace measure {

class TableLine {
 public:
  explicit TableLine(std::string& text) : text_(text) {}

  TableLine& Right(std::size_t width, std::string_view cell) {
    if (cell.size() < width) text_.append(width - cell.size(), ' ');
    text_ += cell;
    return *this;
  }
  TableLine& Left(std::size_t width, std::string_view cell) {
    text_ += cell;
    if (cell.size() < width) text_.append(width - cell.size(), ' ');
    return *this;
  }
  TableLine& RightFixed(std::size_t width, double value, int decimals) {
    const std::size_t at = text_.size();
    AppendFixed(text_, value, decimals);
    const std::size_t length = text_.size() - at;
    if (length < width) text_.insert(at, width - length, ' ');
    return *this;
  }
  // "?" where the value is not known.
  TableLine& RightFixedOrUnknown(std::size_t width, const std::optional<double>& value, int decimals) {
    return value ? RightFixed(width, *value, decimals) : Right(width, "?");
  }
  TableLine& RightInteger(std::size_t width, long long value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return Right(width, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  }
  TableLine& Text(std::string_view text) {
    text_ += text;
    return *this;
  }

 private:
  std::string& text_;
};

// "width -0.060, inner frame not found": each difference beyond the tolerance.
std::string DifferenceList(const Verdict& verdict);

// "width -0.040 ± 0.030": each value the uncertainty leaves open.
std::string UndecidedList(const Verdict& verdict);

// "width, height, offset x": the values held against nominal ones.
std::string CheckedList(const Verdict& verdict);

// "flags", "code and text", "none".
std::string SourceList(const Verdict& verdict);

// The page's diagnosis, with the place it belongs where its sheet tells one.
Diagnosis DiagnosisOf(const Measurement& measurement, const TestPage& page, const Verdict& verdict, bool raster);

// Appends text as lines of at most `columns`, breaking at spaces; lines after
// the first start with `indent` spaces. Ends with a newline.
void AppendWrapped(std::string& out, std::string_view text, std::size_t columns, std::size_t indent);

}  // namespace measure
