#pragma once

// Little-endian TIFFs made to exhaust the raster reader's memory or crash its
// decoder, each written to `path`. None states a resolution: measure them
// with --dpi. Shared by the Windows pass, which holds framepages.exe's
// refusals against Linux's.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace hostile {

using Path = std::filesystem::path;
using TiffField = std::array<std::uint32_t, 3>;  // tag, type (3 SHORT, 4 LONG), value

// A minimal little-endian TIFF: one IFD of SHORT and LONG fields, then `data`.
std::vector<std::uint8_t> MinimalTiff(const std::vector<TiffField>& fields, const std::vector<std::uint8_t>& data = {});

// The fields of a bilevel sheet of one uncompressed strip of `count` bytes at `offset`.
std::vector<TiffField> BilevelTiffFields(std::uint32_t width, std::uint32_t height, std::uint32_t offset,
                                         std::uint32_t count);

// A bilevel sheet claiming 100,000 x 100,000 pixels, over the side limit.
void TiffClaimingAHundredThousandPixelsASide(const Path& path);
// A bilevel sheet no pixels wide.
void TiffOfNoWidth(const Path& path);
// A bilevel 64 x 64 sheet whose one strip starts a megabyte past the file's end.
void TiffWithItsStripPastItsEnd(const Path& path);
// A 64 x 64 sheet of 4-bit samples, which no reader here decodes.
void TiffOfFourBitSamples(const Path& path);

}  // namespace hostile
