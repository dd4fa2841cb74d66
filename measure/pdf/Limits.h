#pragma once

// What a hostile file may make the reader do. A sheet that passes a per-sheet
// limit is refused with the limit named and the other sheets go on; once the
// whole file passes one of its limits, the sheets after it are not read.

#include <cstddef>
#include <string>

namespace measure {

struct Limits {
  std::size_t operatorsPerSheet = 5'000'000;     // content operators, counted again for each use of a form
  std::size_t contentBytesPerSheet = 64u << 20;  // decoded content bytes (fonts' maps too), likewise
  int formDepth = 32;                            // Form XObjects inside Form XObjects
  std::size_t stateDepth = 1000;                 // q without Q
  std::size_t markedContentDepth = 100'000;      // BMC or BDC without EMC
  std::size_t shapesPerSheet = 100'000;          // closed four-sided outlines and text lines kept
  std::size_t tokenBytes = 4u << 20;             // one string or other token; it ends its content stream
  std::size_t toUnicodeBytes = 1u << 20;         // a font's /ToUnicode map; a larger one is not read
  std::size_t operatorsPerFile = 25'000'000;     // the same counts over every sheet of the file
  std::size_t contentBytesPerFile = 1u << 30;
  std::size_t sheetsPerFile = 100'000;
  std::size_t pageTreeDepth = 1000;  // /Pages nodes inside /Pages nodes
};

// The limits as lines for --help.
std::string DescribeLimits(const Limits& limits);

}  // namespace measure
