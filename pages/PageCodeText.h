#pragma once

// The text of the page's own code, a QR code that the code mark draws and a
// raster measure reads back: who the page is and what it should measure.
//
//   VARNHOLT1 P<page>/<count> T<width>X<height> O<x>/<y> I<width>X<height> B<bleed>
//   VARNHOLT1 P3/10 T230X317 O10/10 I210X297 B3
//
// T is the trim (the outer frame), O the inner frame's offsets from the
// trim's top-left corner, I the inner frame's size, B the bleed around the
// trim. Lengths are millimetres with up to three decimals, a full stop under
// every locale and no trailing zeros; a minus sign where an offset is negative.
// Fields are separated by one space and come in this order. Every character is
// in the QR code's alphanumeric set (digits, capitals, space, "/", ".", "-"),
// which packs 5.5 bits a character and keeps the code small.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PageCodeText {
  std::int64_t page = 0;
  std::int64_t pageCount = 0;
  double trimWidth = 0.0, trimHeight = 0.0;
  double offsetX = 0.0, offsetY = 0.0;
  double innerWidth = 0.0, innerHeight = 0.0;
  double bleed = 0.0;

  bool operator==(const PageCodeText&) const = default;
};

inline constexpr std::string_view kPageCodePrefix = "VARNHOLT1";

std::string FormatPageCodeText(const PageCodeText& code);

// The fields of a text in the form above, or nothing when it is not one.
std::optional<PageCodeText> ParsePageCodeText(std::string_view text);

// A length as the code writes it: rounded to 0.001 mm, no trailing zeros.
std::string PageCodeLength(double millimetres);
