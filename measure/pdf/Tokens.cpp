/*
 * Steps through decoded bytes token by token and gets past inline images, either by a known data
 * length or by letting the tokenizer look for EI. Everything shares the one position of input_, so
 * a skip or a Seek decides where Next reads on.
 */
#include "Tokens.h"

#include <charconv>

namespace measure {

TokenReader::TokenReader(const std::string& bytes, std::size_t maxTokenBytes)
    // Buffer only points at the bytes; it neither copies nor frees them.
    : bytes_(bytes),
      buffer_(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size()),
      input_(std::make_shared<BufferInputSource>("content", &buffer_)),
      maxTokenBytes_(maxTokenBytes) {
  // Makes the end of the bytes a tt_eof token instead of an error.
  tokenizer_.allowEOF();
}

// The true lets a malformed token come back as tt_bad rather than throw.
QPDFTokenizer::Token TokenReader::Next() { return tokenizer_.readToken(input_, "content", true, maxTokenBytes_); }

std::size_t TokenReader::Offset() const { return static_cast<std::size_t>(input_->tell()); }

void TokenReader::Seek(std::size_t offset) { input_->seek(static_cast<qpdf_offset_t>(offset), SEEK_SET); }

bool TokenReader::Overlong(const QPDFTokenizer::Token& token) const {
  return token.getType() == QPDFTokenizer::tt_bad && maxTokenBytes_ > 0 && token.getRawValue().size() >= maxTokenBytes_;
}

bool TokenReader::SkipInlineImageOf(std::size_t length) {
  const qpdf_offset_t start = input_->tell();
  const std::size_t dataStart = static_cast<std::size_t>(start) + 1;  // after the white space that ends ID
  // With the white space after ID at 50 and a length of 20, the data starts at 51 and EI is
  // expected from 71. Testing dataStart first keeps the subtraction from wrapping.
  if (dataStart > bytes_.size() || length > bytes_.size() - dataStart) return false;
  input_->seek(static_cast<qpdf_offset_t>(dataStart + length), SEEK_SET);
  if (Next().isWord("EI")) return true;
  input_->seek(start, SEEK_SET);
  return false;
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
  // from_chars takes a minus sign but no plus.
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace measure
