#pragma once

// What a hostile file may make the reader do. Each limit, when passed, ends the
// reading of that sheet with a refusal that names it; the other sheets go on.

#include <cstddef>
#include <string>

namespace measure {

struct Limits {
  std::size_t operatorsPerSheet = 5'000'000;       // content operators, counted again for each use of a form
  std::size_t contentBytesPerSheet = 64u << 20;    // decoded content bytes, likewise
  int formDepth = 32;                              // Form XObjects inside Form XObjects
  std::size_t stateDepth = 1000;                   // q without Q
  std::size_t shapesPerSheet = 100'000;            // closed four-sided outlines and text lines kept
  std::size_t tokenBytes = 4u << 20;               // one string or other token; a longer one is skipped
  std::size_t toUnicodeBytes = 1u << 20;           // a font's /ToUnicode map; a larger one is not read
};

// The limits as lines for --help.
std::string DescribeLimits(const Limits& limits);

}  // namespace measure
