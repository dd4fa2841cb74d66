/*
 * Reads PDF tokens from bytes in memory through qpdf's tokenizer, and turns number tokens into
 * doubles. The reader points into the caller's string, which must outlive it unchanged.
 */
#include "Tokens.h"

#include <charconv>

namespace measure {

TokenReader::TokenReader(const std::string& bytes, std::size_t maxTokenBytes)
    // Buffer only points at the bytes; it neither copies nor frees them.
    : buffer_(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size()),
      input_(std::make_shared<BufferInputSource>("content", &buffer_)),
      maxTokenBytes_(maxTokenBytes) {
  tokenizer_.allowEOF();
}

QPDFTokenizer::Token TokenReader::Next() {
  // With true, a malformed token comes back as a bad token instead of an exception.
  return tokenizer_.readToken(input_, "content", true, maxTokenBytes_);
}

bool TokenReader::SkipInlineImage() {
  char separator = 0;
  input_->read(&separator, 1);  // the white space after ID
  tokenizer_.expectInlineImage(input_);
  return Next().getType() == QPDFTokenizer::tt_inline_image;
}

bool TokenNumber(const QPDFTokenizer::Token& token, double& value) {
  if (token.getType() != QPDFTokenizer::tt_integer && token.getType() != QPDFTokenizer::tt_real) return false;
  const std::string& text = token.getValue();
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes no leading plus sign, so +5 is read from the 5 on.
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace measure
