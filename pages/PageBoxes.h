#pragma once

// The page boxes print production writes besides the MediaBox, in points on
// the page, and the option text PDF_begin_page_ext takes for them.

#include <array>
#include <optional>
#include <string>

using PageBox = std::array<double, 4>;  // llx lly urx ury

struct PageBoxes {
  std::optional<PageBox> trim;
  std::optional<PageBox> bleed;
  std::optional<PageBox> art;
};

// The shortest digits that read back as the same double: the library parses them back exactly.
std::string ShortestNumber(double value);

// "name {llx lly urx ury}", each number in its shortest digits.
std::string BoxOption(const char* name, const PageBox& box);

// The boxes that are there as "trimbox {…} bleedbox {…} artbox {…}"; empty for none.
std::string PageBoxOptions(const PageBoxes& boxes);
