/*
 * Turns decoded PDF content bytes into typed tokens and number tokens into doubles. Each call to
 * Next skips blanks and comments, picks a reader by the first byte, and leaves the position just
 * past the token, so the next call continues there. Raw text stays a view of the input, while
 * decoded names and strings share one buffer that the next name or string overwrites; a caller
 * must use or copy a value before asking for another token. Malformed input comes back as a Bad
 * token rather than an exception, and reading can go on after it. Number conversion is separate
 * and keeps a small cache per thread.
 */
#include "ContentLexer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace measure {
namespace {

// Byte classes, looked up once per byte: the lexer's inner loops test little else.
enum ByteClass : unsigned char { kRegular = 0, kSpace = 1, kDelimiter = 2 };

// Bytes not listed stay zero, which is kRegular, so bytes of 128 and above are ordinary token
// characters. The cast to unsigned char matters: where char is signed, such a byte would otherwise
// give a negative index.
constexpr std::array<unsigned char, 256> MakeByteClasses() {
  std::array<unsigned char, 256> classes{};
  // Vertical tab counts as a blank here, though PDF's own list of white space leaves it out.
  for (const char c : {' ', '\n', '\r', '\t', '\f', '\v', '\0'}) classes[static_cast<unsigned char>(c)] = kSpace;
  for (const char c : {'/', '(', ')', '{', '}', '<', '>', '[', ']', '%'}) {
    classes[static_cast<unsigned char>(c)] = kDelimiter;
  }
  return classes;
}

constexpr std::array<unsigned char, 256> kByteClasses = MakeByteClasses();

bool IsSpace(char c) { return kByteClasses[static_cast<unsigned char>(c)] == kSpace; }
// True for blanks as well as for brackets, slash and percent: whatever ends a name, number or
// word.
bool IsDelimiter(char c) { return kByteClasses[static_cast<unsigned char>(c)] != kRegular; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ContentLexer::ContentLexer(std::string_view bytes, std::size_t maxTokenBytes)
    : bytes_(bytes), maxTokenBytes_(maxTokenBytes) {}

// Stops on the first byte of a token or at the end of the input. A comment's line end is not
// consumed with the comment; the next turn of the loop takes it as a blank.
void ContentLexer::SkipSpaceAndComments() {
  while (at_ < bytes_.size()) {
    const char c = bytes_[at_];
    if (IsSpace(c)) {
      ++at_;
    } else if (c == '%') {
      const std::size_t start = at_;
      while (at_ < bytes_.size() && bytes_[at_] != '\r' && bytes_[at_] != '\n') ++at_;
      if (at_ == bytes_.size()) {
        commentAtEnd_ = start;  // unended: a bad token, as qpdf gives
        return;
      }
    } else {
      return;
    }
  }
}

// Call it only once at_ is past the token, since raw runs from start to at_. The value defaults to
// raw; the name and string readers replace it with the decoded buffer.
ContentToken ContentLexer::Finish(ContentToken::Type type, std::size_t start) {
  ContentToken token;
  token.type = type;
  token.raw = bytes_.substr(start, at_ - start);
  token.value = token.raw;
  return token;
}

ContentToken ContentLexer::Next() {
  SkipSpaceAndComments();
  // Reported once: the mark is cleared and at_ is already at the end, so the following call
  // returns End, as does each one after it.
  if (commentAtEnd_ != kNone) {
    const std::size_t comment = commentAtEnd_;
    commentAtEnd_ = kNone;
    return Finish(ContentToken::Type::Bad, comment);
  }
  const std::size_t start = at_;
  if (at_ >= bytes_.size()) return Finish(ContentToken::Type::End, start);
  switch (bytes_[at_]) {
    case '[': ++at_; return Finish(ContentToken::Type::ArrayOpen, start);
    case ']': ++at_; return Finish(ContentToken::Type::ArrayClose, start);
    case '{': ++at_; return Finish(ContentToken::Type::BraceOpen, start);
    case '}': ++at_; return Finish(ContentToken::Type::BraceClose, start);
    case ')': ++at_; return Finish(ContentToken::Type::Bad, start);
    case '(': return LiteralString(start);
    case '/': return Name(start);
    case '<':
      if (at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '<') {
        at_ += 2;
        return Finish(ContentToken::Type::DictOpen, start);
      }
      return HexString(start);
    case '>':
      ++at_;
      if (at_ < bytes_.size() && bytes_[at_] == '>') {
        ++at_;
        return Finish(ContentToken::Type::DictClose, start);
      }
      return Finish(ContentToken::Type::Bad, start);  // the byte after it starts the next token
    default: return Regular(start);
  }
}

// Next has ruled out blanks and delimiters for the first byte, so this consumes at least one byte
// and a caller's loop cannot stall. Examples: "-.5" is a Real, "12" an Integer, while "+", "." and
// "1.2.3" are Words.
ContentToken ContentLexer::Regular(std::size_t start) {
  // A token of maxTokenBytes or more is cut where it reaches the limit.
  const std::size_t end =
      maxTokenBytes_ > 0 && bytes_.size() - start >= maxTokenBytes_ ? start + maxTokenBytes_ : bytes_.size();
  // Numbers are most of a content stream: told apart in the same pass that finds their end.
  // Integer: [+-]digits; real: [+-]digits.digits with digits on at least one side.
  std::size_t digits = 0, dots = 0;
  if (bytes_[at_] == '+' || bytes_[at_] == '-') ++at_;
  for (; at_ < end; ++at_) {
    const char c = bytes_[at_];
    if (IsDigit(c)) {
      ++digits;
    } else if (c == '.' && dots == 0) {
      ++dots;
    } else {
      break;
    }
  }
  bool number = digits > 0;
  // A regular byte right after the digits makes the whole run a word: "12ab" is one Word, not 12
  // followed by "ab".
  if (at_ < end && !IsDelimiter(bytes_[at_])) {
    number = false;
    while (at_ < end && !IsDelimiter(bytes_[at_])) ++at_;
  }
  // With a limit of 4, "12345" gives the overlong token "1234" and the next call starts at "5". A
  // limit of 0 means none, hence the second test.
  if (at_ == start + maxTokenBytes_ && maxTokenBytes_ > 0) {
    ContentToken token = Finish(ContentToken::Type::Bad, start);
    token.overlong = true;
    return token;
  }
  if (number) return Finish(dots == 0 ? ContentToken::Type::Integer : ContentToken::Type::Real, start);
  const std::string_view word = bytes_.substr(start, at_ - start);
  ContentToken::Type type = ContentToken::Type::Word;
  if (word == "true" || word == "false") type = ContentToken::Type::Bool;
  if (word == "null") type = ContentToken::Type::Null;
  return Finish(type, start);
}

ContentToken ContentLexer::Name(std::size_t start) {
  decoded_.assign(1, '/');
  ++at_;
  bool bad = false;
  while (at_ < bytes_.size() && !IsDelimiter(bytes_[at_])) {
    if (maxTokenBytes_ > 0 && at_ - start + 1 >= maxTokenBytes_) {
      ++at_;
      ContentToken token = Finish(ContentToken::Type::Bad, start);
      token.overlong = true;
      return token;
    }
    const char c = bytes_[at_++];
    if (c != '#') {
      decoded_.push_back(c);
      continue;
    }
    // #xx is a byte; a stray # is read as a null byte, as qpdf reads it.
    const int high = at_ < bytes_.size() ? HexValue(bytes_[at_]) : -1;
    const int low = at_ + 1 < bytes_.size() ? HexValue(bytes_[at_ + 1]) : -1;
    // Only the # has been consumed here, so the bytes after it are read as ordinary ones: "/A#G"
    // decodes to "/A", a null byte, then "G".
    if (high < 0 || low < 0) {
      decoded_.push_back('\0');
      continue;
    }
    at_ += 2;
    const int byte = high * 16 + low;
    if (byte == 0) {
      bad = true;  // no name holds a null byte
      decoded_ += "#00";
    } else {
      decoded_.push_back(static_cast<char>(byte));
    }
  }
  ContentToken token = Finish(bad ? ContentToken::Type::Bad : ContentToken::Type::Name, start);
  token.value = decoded_;
  return token;
}

ContentToken ContentLexer::HexString(std::size_t start) {
  decoded_.clear();
  ++at_;
  int high = -1;
  for (;;) {
    if (at_ >= bytes_.size()) return Finish(ContentToken::Type::Bad, start);
    if (maxTokenBytes_ > 0 && at_ - start >= maxTokenBytes_) {
      ContentToken token = Finish(ContentToken::Type::Bad, start);
      token.overlong = true;
      return token;
    }
    const char c = bytes_[at_++];
    if (c == '>') break;
    if (IsSpace(c)) continue;
    const int digit = HexValue(c);
    // The offending byte is already consumed: "<4G41>" gives Bad for "<4G", and the next token is
    // the Integer 41.
    if (digit < 0) return Finish(ContentToken::Type::Bad, start);
    if (high < 0) {
      high = digit;
    } else {
      decoded_.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  // An odd last digit counts as if a 0 followed it: "<414>" gives the bytes 0x41 and 0x40.
  if (high >= 0) decoded_.push_back(static_cast<char>(high * 16));
  ContentToken token = Finish(ContentToken::Type::String, start);
  token.value = decoded_;
  return token;
}

// Unescaped parentheses nest and stay in the value; only the one that brings depth to 0 ends the
// string. Without it the string runs to the end of the input and is Bad.
ContentToken ContentLexer::LiteralString(std::size_t start) {
  decoded_.clear();
  ++at_;
  int depth = 1;
  const auto next = [this] { return bytes_[at_++]; };
  for (;;) {
    if (at_ >= bytes_.size()) return Finish(ContentToken::Type::Bad, start);
    if (maxTokenBytes_ > 0 && at_ - start >= maxTokenBytes_) {
      ContentToken token = Finish(ContentToken::Type::Bad, start);
      token.overlong = true;
      return token;
    }
    const char c = next();
    if (c == ')') {
      if (--depth == 0) break;
      decoded_.push_back(c);
    } else if (c == '(') {
      ++depth;
      decoded_.push_back(c);
    } else if (c == '\r') {  // an end of line, however written, is \n
      decoded_.push_back('\n');
      if (at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
    } else if (c != '\\') {
      // A backslash as the very last byte adds nothing; the next turn finds the end and returns
      // Bad.
      decoded_.push_back(c);
    } else if (at_ < bytes_.size()) {
      const char e = next();
      switch (e) {
        case 'n': decoded_.push_back('\n'); break;
        case 'r': decoded_.push_back('\r'); break;
        case 't': decoded_.push_back('\t'); break;
        case 'b': decoded_.push_back('\b'); break;
        case 'f': decoded_.push_back('\f'); break;
        case '\n': break;  // a line continued
        case '\r':
          if (at_ < bytes_.size() && bytes_[at_] == '\n') ++at_;
          break;
        default:
          if (e >= '0' && e <= '7') {
            int code = e - '0';
            // At most three octal digits in all, so "\0053" is byte 5 followed by "3". Overflow is
            // dropped by the mask: "\533" is 347, kept as 91.
            for (int more = 0; more < 2 && at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '7'; ++more) {
              code = code * 8 + (next() - '0');
            }
            decoded_.push_back(static_cast<char>(code & 0xFF));
          } else {
            decoded_.push_back(e);  // \( \) \\ and any other byte: itself
          }
      }
    }
  }
  ContentToken token = Finish(ContentToken::Type::String, start);
  token.value = decoded_;
  return token;
}

namespace {

// Numbers read lately, by their text: the sheets of one file repeat the same
// coordinates, and comparing a few bytes costs less than reading them again.
class RecentNumbers {
 public:
  bool Find(std::string_view text, std::uint64_t hash, double& value) const {
    const Entry& entry = entries_[hash % kSlots];
    // The full text is compared, so two numbers sharing a slot cause a miss, never a wrong value.
    // Comparing lengths first also keeps memcmp within the 32 stored bytes.
    if (entry.length != text.size() || std::memcmp(entry.text, text.data(), text.size()) != 0) return false;
    value = entry.value;
    return true;
  }
  void Keep(std::string_view text, std::uint64_t hash, double value) {
    if (text.size() > kMostBytes) return;
    // One entry per slot: a newcomer replaces whatever was there.
    Entry& entry = entries_[hash % kSlots];
    entry.length = text.size();
    std::memcpy(entry.text, text.data(), text.size());
    entry.value = value;
  }
  static std::uint64_t Hash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash;
  }

 private:
  static constexpr std::size_t kSlots = 512;
  static constexpr std::size_t kMostBytes = 32;
  struct Entry {
    std::size_t length = 0;  // 0: empty (no number is written in no bytes)
    char text[kMostBytes] = {};
    double value = 0.0;
  };
  Entry entries_[kSlots];
};

}  // namespace

bool ContentNumber(const ContentToken& token, double& value) {
  if (token.type != ContentToken::Type::Integer && token.type != ContentToken::Type::Real) return false;
  // One cache per thread, so no lock is needed.
  thread_local RecentNumbers recent;
  const std::uint64_t hash = RecentNumbers::Hash(token.raw);
  if (recent.Find(token.raw, hash, value)) return true;
  const char* begin = token.raw.data();
  const char* end = begin + token.raw.size();
  // from_chars accepts a leading minus but no plus. The cache key remains the raw text, sign
  // included, to agree with the hash.
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
  // A number too large for a double fails here, returns false and is not cached.
  const bool read = result.ec == std::errc() && result.ptr == end;
  if (read) recent.Keep(token.raw, hash, value);
  return read;
}

}  // namespace measure
