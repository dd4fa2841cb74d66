#pragma once

// libtiff reads every tag of a directory, private ones too, each value up to
// its allocation limit: eight private tags pointing at one 200 MB hole cost
// 1.6 GB. Measure needs only the image's structure, its resolution and its
// orientation, so the reader hands libtiff a view of the file in which every
// other tag whose value lies outside its directory entry is turned into a
// one-byte value. The file itself is never changed.

#include <cstddef>
#include <memory>

#include "ByteSource.h"

namespace measure {

// `bytes` as libtiff should see them, for the first `directories` directories.
std::shared_ptr<const ByteSource> WithoutUnusedTiffTags(std::shared_ptr<const ByteSource> bytes,
                                                        std::size_t directories);

}  // namespace measure
