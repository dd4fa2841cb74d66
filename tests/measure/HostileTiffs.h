#pragma once

// Little-endian TIFFs made to exhaust the raster reader's memory or crash its
// decoder, each written to `path`. None states a resolution: measure them
// with --dpi. Shared by the Windows pass, which holds framepages.exe's
// refusals against Linux's.

#include <filesystem>

namespace hostile {

using Path = std::filesystem::path;

// A bilevel sheet claiming 100,000 x 100,000 pixels, over the side limit.
void TiffClaimingAHundredThousandPixelsASide(const Path& path);
// A bilevel sheet no pixels wide.
void TiffOfNoWidth(const Path& path);
// A bilevel 64 x 64 sheet whose one strip starts a megabyte past the file's end.
void TiffWithItsStripPastItsEnd(const Path& path);
// A 64 x 64 sheet of 4-bit samples, which no reader here decodes.
void TiffOfFourBitSamples(const Path& path);

}  // namespace hostile
