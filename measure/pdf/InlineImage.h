#pragma once

// An inline image (BI ... ID data EI) in a content stream, skipped: nothing of
// it can be a frame, but its data must not be read as operators.

#include "Tokens.h"

namespace measure {

// Skips from after BI to after EI; false when the data runs to the end of the
// stream. Where the dictionary fixes the data's length, that many bytes are
// skipped, as viewers do: image data may itself hold the bytes "EI ".
bool SkipInlineImage(TokenReader& reader);

}  // namespace measure
