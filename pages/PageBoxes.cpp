/*
 * Turns page boxes into PDFlib option text, leaving out boxes that are not set and parting the
 * others with one space.
 */
#include "PageBoxes.h"

#include <charconv>

namespace {

void Append(std::string& options, const char* name, const std::optional<PageBox>& box) {
  if (!box) return;
  if (!options.empty()) options += ' ';
  options += BoxOption(name, *box);
}

}  // namespace

std::string ShortestNumber(double value) {
  // 64 characters are ample: the shortest form of a double takes at most 24.
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string BoxOption(const char* name, const PageBox& box) {
  std::string option = std::string(name) + " {";
  for (const double value : box) option += ShortestNumber(value) + " ";
  // The space after the last number becomes the closing brace.
  option.back() = '}';
  return option;
}

std::string PageBoxOptions(const PageBoxes& boxes) {
  std::string options;
  Append(options, "trimbox", boxes.trim);
  Append(options, "bleedbox", boxes.bleed);
  Append(options, "artbox", boxes.art);
  return options;
}
