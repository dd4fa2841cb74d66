#pragma once

// Reads PDF tokens from decoded bytes with qpdf's tokenizer, without building
// objects: the content interpreter and the /ToUnicode reader keep only what
// they use, so memory stays bounded whatever the stream holds.

#include <memory>
#include <string>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDFTokenizer.hh>

namespace measure {

class TokenReader {
 public:
  // `bytes` must outlive the reader.
  TokenReader(const std::string& bytes, std::size_t maxTokenBytes);

  // The next token; tt_eof at the end. A malformed or overlong token comes as tt_bad.
  QPDFTokenizer::Token Next();

  // True for the tt_bad token that stands for one over the length limit: what
  // follows it is the token's own tail, never content to read.
  bool Overlong(const QPDFTokenizer::Token& token) const;

  // Where the next token starts, in bytes from the start; and a move there.
  std::size_t Offset() const;
  void Seek(std::size_t offset);

  // After the word ID: the inline image's data up to EI, skipped.
  // False when no EI follows (the rest of the stream is image data).
  bool SkipInlineImage();

  // After the word ID: `length` bytes of image data and the EI after them,
  // skipped. False, with nothing skipped, when no EI follows them.
  bool SkipInlineImageOf(std::size_t length);

 private:
  const std::string& bytes_;
  Buffer buffer_;
  std::shared_ptr<BufferInputSource> input_;
  QPDFTokenizer tokenizer_;
  std::size_t maxTokenBytes_;
};

// A number token's value, read the same under every locale; false for other tokens.
bool TokenNumber(const QPDFTokenizer::Token& token, double& value);

}  // namespace measure
