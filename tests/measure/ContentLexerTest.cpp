// The content lexer against qpdf's own tokenizer: on awkward content and on
// seeded random bytes, both split the same tokens with the same values.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <qpdf/QPDFObjectHandle.hh>

#include "ContentLexer.h"
#include "Tokens.h"

namespace {

using measure::ContentToken;
using namespace std::string_literals;

// Splits the same content with measure::ContentLexer and with qpdf's tokenizer behind
// measure::TokenReader, turns both results into lists of strings and expects equal lists. Both
// loops stop at the end of the content or at an overlong token, so the lists also show where each
// side stopped. Hand-picked content, seeded random bytes and a small length limit all take this
// path. The last test instead reads single numbers and compares their values with qpdf's.
std::string Describe(QPDFTokenizer::token_type_e type, const std::string& value) {
  return std::to_string(static_cast<int>(type)) + ":" + value;
}

// Maps to qpdf's own types so that both lists carry the same type numbers. The switch has no
// default, which lets a compiler warn when a new token type is not handled; the return after it
// serves values outside the list.
QPDFTokenizer::token_type_e QpdfType(ContentToken::Type type) {
  switch (type) {
    case ContentToken::Type::End: return QPDFTokenizer::tt_eof;
    case ContentToken::Type::Bad: return QPDFTokenizer::tt_bad;
    case ContentToken::Type::Integer: return QPDFTokenizer::tt_integer;
    case ContentToken::Type::Real: return QPDFTokenizer::tt_real;
    case ContentToken::Type::String: return QPDFTokenizer::tt_string;
    case ContentToken::Type::Name: return QPDFTokenizer::tt_name;
    case ContentToken::Type::Word: return QPDFTokenizer::tt_word;
    case ContentToken::Type::Bool: return QPDFTokenizer::tt_bool;
    case ContentToken::Type::Null: return QPDFTokenizer::tt_null;
    case ContentToken::Type::ArrayOpen: return QPDFTokenizer::tt_array_open;
    case ContentToken::Type::ArrayClose: return QPDFTokenizer::tt_array_close;
    case ContentToken::Type::DictOpen: return QPDFTokenizer::tt_dict_open;
    case ContentToken::Type::DictClose: return QPDFTokenizer::tt_dict_close;
    case ContentToken::Type::BraceOpen: return QPDFTokenizer::tt_brace_open;
    case ContentToken::Type::BraceClose: return QPDFTokenizer::tt_brace_close;
  }
  return QPDFTokenizer::tt_bad;
}

// Each token as type and value; the values of bad tokens are not compared.
std::vector<std::string> QpdfTokens(const std::string& content, std::size_t limit) {
  measure::TokenReader reader(content, limit);
  std::vector<std::string> tokens;
  for (;;) {
    const QPDFTokenizer::Token token = reader.Next();
    const bool bad = token.getType() == QPDFTokenizer::tt_bad;
    tokens.push_back(Describe(token.getType(), bad ? std::string() : token.getValue()));
    // The last token is stored before the loop ends, so an end and an overlong token are compared
    // as well.
    if (token.getType() == QPDFTokenizer::tt_eof || reader.Overlong(token)) break;
  }
  return tokens;
}

std::vector<std::string> LexerTokens(const std::string& content, std::size_t limit) {
  measure::ContentLexer lexer(content, limit);
  std::vector<std::string> tokens;
  for (;;) {
    const ContentToken token = lexer.Next();
    const bool bad = token.type == ContentToken::Type::Bad;
    // A bad token still adds its type, so both sides have to find it at the same position.
    tokens.push_back(Describe(QpdfType(token.type), bad ? std::string() : std::string(token.value)));
    if (token.type == ContentToken::Type::End || token.overlong) break;
  }
  return tokens;
}

class LexerCases : public testing::TestWithParam<std::string> {};

// The limit of 1048576 bytes is far above the length of any case, so no token here is overlong.
TEST_P(LexerCases, SplitsAsQpdfDoes) { EXPECT_EQ(LexerTokens(GetParam(), 1u << 20), QpdfTokens(GetParam(), 1u << 20)); }

// The content with \x00 needs the s suffix: as a plain C string it would end after "BT" and the
// rest would never be tested.
INSTANTIATE_TEST_SUITE_P(
    Content, LexerCases,
    testing::Values("/F1 40 Tf 162.58 434.71 Td (Test page Page 1)Tj", "0 0 m 1 .5 l -.5 +3 l 4. -0 l h S",
                    "1.2.3 1e5 + - . +. -- 5- 12a true false null truex",
                    "(a(b)c) (\\(\\)\\\\) (\\101\\60\\0601) (\\q)", "(line\\\ncontinued) (cr\rlf\r\nlf\n) (\\\r\nx)",
                    "<48 65 6c6C6f> <414> <> <4 1 > <4g> <<>>", "/Name /A#42C /stray#zz /#4 /end# /nul#00x / [/x]",
                    "[1 (a) [2] <<x>>] {1} } ) > >x >>", "%comment\n1 2 % another\r(x) %", "BT\x00\x0b\x0c(x)Tj ET"s,
                    "(unterminated", "<41", "(\\", "\\x ab\\ /a\\b"));

TEST(LexerRandom, SplitsRandomBytesAsQpdfDoes) {
  // Made mostly of characters that open, close or escape tokens, so that short random strings hit
  // many edge cases. The zero byte is added separately, and \x80 stands for bytes outside ASCII.
  const std::string alphabet = "01234.+-eEabfnrtTJ ()<>[]{}/%#\\\r\n\t\f\v\x80"s + '\0';
  // The standard fixes this generator's sequence for a given seed, so a failing round comes back
  // on each run.
  std::mt19937 random(20260315);
  for (int round = 0; round < 20000; ++round) {
    std::string content;
    // Lengths run from 0 to 59, so empty content is tested too.
    const std::size_t length = random() % 60;
    for (std::size_t i = 0; i < length; ++i) content.push_back(alphabet[random() % alphabet.size()]);
    ASSERT_EQ(LexerTokens(content, 1u << 20), QpdfTokens(content, 1u << 20)) << "content: " << content;
  }
}

// The limit is 9. Some tokens are far above it and others sit at the edge: nine digits, a string
// of 10 characters with its brackets but 8 without, and one of 9 with and 7 without.
TEST(LexerLimit, EndsAtATokenOverTheLimitAsQpdfDoes) {
  for (const std::string& content :
       std::vector<std::string>{"(" + std::string(20, 'x') + ") 1 2", std::string(20, 'a') + " S",
                                "/" + std::string(20, 'n') + " x", "<" + std::string(20, '4') + "> y",
                                "(" + std::string(8, 'x') + ")", std::string(9, '1') + " ", "(1234567)"}) {
    EXPECT_EQ(LexerTokens(content, 9), QpdfTokens(content, 9)) << "content: " << content;
  }
}

// Numbers already read come back from what the lexer keeps: more numbers than
// it keeps, read twice over in a different order, each as qpdf reads it.
TEST(LexerNumbers, ReadAgainAsQpdfReadsThem) {
  std::mt19937 random(20261216);
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) {
    char text[40];
    // Subtracting 2 to the power 31 gives both signs, and the varying divisor spreads the sizes
    // from billions down to small fractions.
    const double value = (static_cast<double>(random()) - 2147483648.0) / static_cast<double>(1 + random() % 100000);
    // The formats take turns: all significant digits, three decimals, and whole numbers without a
    // point.
    std::snprintf(text, sizeof text, i % 3 == 0 ? "%.17g" : (i % 3 == 1 ? "%.3f" : "%.0f"), value);
    texts.push_back(text);
  }
  texts.push_back("+.5");
  texts.push_back("-0");
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
      // The second pass runs backwards, so the numbers read last come back first and the oldest
      // ones last.
      const std::string& text = texts[pass == 0 ? k : texts.size() - 1 - k];
      // Each text gets a new lexer, so whatever is kept from the first pass has to outlive a
      // single lexer.
      measure::ContentLexer lexer(text, 1u << 20);
      const ContentToken token = lexer.Next();
      double value = 0.0;
      ASSERT_TRUE(measure::ContentNumber(token, value)) << text;
      // The values have to be equal without a margin. Zero and minus zero compare equal, so the
      // sign of "-0" is not tested.
      EXPECT_EQ(value, QPDFObjectHandle::parse(text).getNumericValue()) << text << " in pass " << pass;
    }
  }
}

}  // namespace
