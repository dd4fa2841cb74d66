#pragma once

// Our own reader's objects built from tokens. Only the forms libqpdf reads
// without a warning are taken; anything else throws NotPlainPdf, and the file
// is then read by libqpdf.

#include <string_view>

#include "ContentLexer.h"
#include "PdfObject.h"

namespace measure {

[[noreturn]] void NotPlain();

// An integer token's value; throws NotPlainPdf for any other token.
long long IntegerOf(const ContentToken& token);
bool IsWord(const ContentToken& token, std::string_view word);

// The object that starts at the lexer's position, and the lexer after it.
PdfNode ReadObject(ContentLexer& lexer);

}  // namespace measure
