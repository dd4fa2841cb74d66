/*
 * Parses one PDF object from a ContentLexer into a tree of PdfNode values, by recursive descent.
 * ValueOf chooses by token type, and Array and Dictionary call back into it for what they hold.
 * Whatever is malformed or could be read in more than one way goes to NotPlain, whose exception
 * abandons the whole parse, so no half-built object is returned.
 */
#include "ObjectParser.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace measure {
namespace {

using Type = ContentToken::Type;

// Each level is a recursive call, so this bounds the stack. The outermost array or dictionary has
// depth 1; a hundred levels are read and the next one is refused.
constexpr int kMostNesting = 100;       // arrays and dictionaries inside each other
constexpr std::size_t kSortedFrom = 9;  // dictionaries this large are looked up by bisection

// Builds objects from tokens. Only the forms every reader agrees on are taken.
class ObjectParser {
 public:
  explicit ObjectParser(ContentLexer& lexer) : lexer_(lexer) {}

  PdfNode Value(int depth = 0) { return ValueOf(lexer_.Next(), depth); }

 private:
  // Takes a token already drawn from the lexer, which lets Array look for its closing bracket
  // first. A stray bracket, a word or the end of the input falls to the default case, so an
  // unclosed array cannot loop for ever.
  PdfNode ValueOf(const ContentToken& token, int depth) {
    PdfNode node;
    switch (token.type) {
      case Type::Integer: return NumberOrReference(IntegerOf(token));
      case Type::Real:
        node.type = PdfNode::Type::Real;
        if (!ContentNumber(token, node.real)) NotPlain();
        return node;
      case Type::Name:
        node.type = PdfNode::Type::Name;
        node.text = NameOf(token);
        return node;
      case Type::String:
        node.type = PdfNode::Type::String;
        node.text = token.value;
        return node;
      case Type::Bool:
        node.type = PdfNode::Type::Bool;
        node.boolean = token.raw == "true";
        return node;
      case Type::Null: return node;
      case Type::ArrayOpen: return Array(depth + 1);
      case Type::DictOpen: return Dictionary(depth + 1);
      default: NotPlain();
    }
  }

  static std::string NameOf(const ContentToken& token) {
    // In a name # starts a hex escape, so /A#42 and /AB are the same name in two spellings.
    // Refusing it lets keys be compared as plain text.
    if (token.type != Type::Name || token.raw.find('#') != std::string_view::npos) NotPlain();
    return std::string(token.value);
  }

  // "n g R" is a reference; anything else after an integer is read again.
  PdfNode NumberOrReference(long long number) {
    const std::size_t mark = lexer_.Offset();
    const ContentToken generation = lexer_.Next();
    if (generation.type == Type::Integer) {
      const long long gen = IntegerOf(generation);
      // In [12 0 5] the third token is not R, so the lexer goes back to just after 12; that is
      // kept as an integer, and 0 and 5 are read again as items of their own.
      if (IsWord(lexer_.Next(), "R")) {
        // Object numbers start at 1 and must fit an int; 65535 is the highest generation a PDF
        // allows.
        if (number <= 0 || number > INT32_MAX || gen < 0 || gen > 65535) NotPlain();
        PdfNode reference;
        reference.type = PdfNode::Type::Reference;
        reference.reference = {static_cast<int>(number), static_cast<int>(gen)};
        return reference;
      }
    }
    lexer_.Seek(mark);
    PdfNode node;
    node.type = PdfNode::Type::Integer;
    node.integer = number;
    return node;
  }

  PdfNode Array(int depth) {
    if (depth > kMostNesting) NotPlain();
    PdfNode array;
    array.type = PdfNode::Type::Array;
    for (;;) {
      const ContentToken token = lexer_.Next();
      if (token.type == Type::ArrayClose) return array;
      array.items.push_back(ValueOf(token, depth));
    }
  }

  PdfNode Dictionary(int depth) {
    if (depth > kMostNesting) NotPlain();
    PdfNode dictionary;
    dictionary.type = PdfNode::Type::Dictionary;
    for (;;) {
      const ContentToken token = lexer_.Next();
      if (token.type == Type::DictClose) break;
      std::string key = NameOf(token);
      // items[i] belongs to keys[i], so the two must grow together and stay in file order. A >>
      // where a value is due is refused by ValueOf.
      dictionary.items.push_back(Value(depth));
      dictionary.keys.push_back(std::move(key));
    }
    Index(dictionary);
    return dictionary;
  }

  // Sorts a large dictionary's keys for lookup. A key given twice is not
  // plain: libqpdf keeps one of the two, and warns.
  static void Index(PdfNode& dictionary) {
    const auto& keys = dictionary.keys;
    // Up to eight keys are compared pair by pair and `sorted` stays empty, so a lookup must not
    // rely on it for small dictionaries.
    if (keys.size() < kSortedFrom) {
      for (std::size_t i = 1; i < keys.size(); ++i) {
        if (std::find(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(i), keys[i]) !=
            keys.begin() + static_cast<std::ptrdiff_t>(i)) {
          NotPlain();
        }
      }
      return;
    }
    auto& sorted = dictionary.sorted;
    for (unsigned i = 0; i < keys.size(); ++i) sorted.push_back(i);
    // Sorts positions, not the keys, which would lose their match with the items: keys C, A, B
    // would give 1, 2, 0. Equal keys end up side by side, so one pass over neighbours finds a
    // duplicate.
    std::sort(sorted.begin(), sorted.end(), [&keys](unsigned a, unsigned b) { return keys[a] < keys[b]; });
    const auto same = [&keys](unsigned a, unsigned b) { return keys[a] == keys[b]; };
    if (std::adjacent_find(sorted.begin(), sorted.end(), same) != sorted.end()) NotPlain();
  }

  ContentLexer& lexer_;
};

}  // namespace

// Being noreturn, it can end branches that would otherwise owe a value, as in ValueOf's default
// case.
[[noreturn]] void NotPlain() { throw NotPlainPdf{}; }

long long IntegerOf(const ContentToken& token) {
  if (token.type != ContentToken::Type::Integer) NotPlain();
  const char* begin = token.raw.data();
  const char* end = begin + token.raw.size();
  // from_chars accepts a minus sign but no plus, so the plus is stepped over first.
  if (begin != end && *begin == '+') ++begin;
  long long value = 0;
  const auto result = std::from_chars(begin, end, value);
  // Refuses a number too large for long long, as well as one with characters left over.
  if (result.ec != std::errc() || result.ptr != end) NotPlain();
  return value;
}

bool IsWord(const ContentToken& token, std::string_view word) {
  return token.type == ContentToken::Type::Word && token.raw == word;
}

// Reads exactly one object and leaves the lexer right after it, so the caller can go on with what
// follows.
PdfNode ReadObject(ContentLexer& lexer) { return ObjectParser(lexer).Value(); }

}  // namespace measure
