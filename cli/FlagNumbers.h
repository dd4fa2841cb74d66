#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

// Flag values read as numbers the same way under every locale: the whole text
// must be the number, in plain decimal or exponent form, with a full stop.

// A finite length in millimetres; "12mm", "1,5", "inf" and "nan" give nothing.
std::optional<double> ParseMillimetres(std::string_view text);

// A whole number within the 32-bit signed range; "1.5" and "2147483648" give nothing.
std::optional<std::int32_t> ParsePageCount(std::string_view text);

// Digits after an optional minus, of any length: a page count, perhaps out of range.
bool IsWholeNumber(std::string_view text);

// "X" or "X,Y" as two finite numbers (X twice for "X"): a resolution, a scale along x and y.
std::optional<std::pair<double, double>> ParseNumberPair(std::string_view text);
