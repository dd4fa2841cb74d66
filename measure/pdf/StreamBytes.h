#pragma once

#include <cstddef>
#include <string>

#include "PdfObject.h"

namespace measure {

enum class StreamRead { Ok, TooLarge, Undecodable };

// Appends the stream's decoded bytes to `out`, stopping as soon as `out` would
// pass `limit` bytes: a small compressed stream cannot expand into all memory.
// `decoded`, when given, is set to the bytes decoded, kept or not: what it cost.
StreamRead AppendStreamBytes(const PdfObject& stream, std::size_t limit, std::string& out,
                             std::size_t* decoded = nullptr);

}  // namespace measure
