#pragma once

// Splits decoded content into PDF tokens in place: a token is a view of the
// bytes, and only strings and names that need it are decoded, into a buffer
// the lexer reuses. Reading a sheet's content costs no allocation per token.
// It sorts bytes into tokens as qpdf's QPDFTokenizer does (a test compares the
// two); that tokenizer, built for whole files, allocated several strings per
// token and was most of the time spent reading a sheet.

#include <cstddef>
#include <string>
#include <string_view>

namespace measure {

struct ContentToken {
  enum class Type {
    End,
    Bad,
    Integer,
    Real,
    String,
    Name,
    Word,
    Bool,
    Null,
    ArrayOpen,
    ArrayClose,
    DictOpen,
    DictClose,
    BraceOpen,
    BraceClose
  };
  Type type = Type::End;
  std::string_view raw;    // the token's bytes as written
  std::string_view value;  // String: its bytes; Name: "/" and the decoded name; otherwise `raw`
  bool overlong = false;   // Bad, because the token ran past the length limit
};

class ContentLexer {
 public:
  // `bytes` must outlive the lexer; a token of `maxTokenBytes` or more is Bad and overlong.
  ContentLexer(std::string_view bytes, std::size_t maxTokenBytes);

  // The next token; a token's views are valid until the next call.
  ContentToken Next();

  std::size_t Offset() const { return at_; }
  void Seek(std::size_t offset) {
    at_ = offset < bytes_.size() ? offset : bytes_.size();
    commentAtEnd_ = kNone;
  }

 private:
  ContentToken Finish(ContentToken::Type type, std::size_t start);
  ContentToken LiteralString(std::size_t start);
  ContentToken HexString(std::size_t start);
  ContentToken Name(std::size_t start);
  ContentToken Regular(std::size_t start);
  void SkipSpaceAndComments();

  std::string_view bytes_;
  std::size_t at_ = 0;
  std::size_t maxTokenBytes_;
  std::string decoded_;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t commentAtEnd_ = kNone;  // where a comment that runs to the end starts
};

// A number token's value, read the same under every locale; false for other tokens.
bool ContentNumber(const ContentToken& token, double& value);

}  // namespace measure
