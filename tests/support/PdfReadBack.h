#pragma once

// Reads a PDF back with libqpdf, recovery off, so a test sees the file as a
// strict reader does: a broken file throws, a repairable one leaves warnings.

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// One operand of a content-stream operation, as written in the file.
struct Operand {
  enum class Kind { Number, String, Name, Other };
  Kind kind = Kind::Other;
  double number = 0.0;  // Number: the value, parsed exactly from `text` (locale-free)
  std::string text;     // Number: the token as written; String: the bytes; Name: "/Name"; Other: unparsed
};

// One content-stream operation such as `12 34 m` or `(Hi) Tj`.
struct ContentOperation {
  std::string op;
  std::vector<Operand> operands;
};

// A font as the page's /Resources /Font dictionary names it.
struct FontEntry {
  int objectNumber = 0;  // 0 when the font dictionary is direct
  std::string type;      // "/Font"
  std::string subtype;   // "/Type1"
  std::string baseFont;  // "/Helvetica-Bold"
  std::string encoding;  // "/WinAnsiEncoding", or the unparsed dictionary
};

struct PageReadBack {
  std::array<double, 4> mediaBox{};        // inherited from the page tree when the page has none
  std::map<std::string, FontEntry> fonts;  // by resource name, e.g. "/F1"
  int resourcesObjectNumber = 0;           // 0 when /Resources is direct
  std::string content;                     // the page's content streams, decoded and joined
  std::vector<ContentOperation> operations;
};

struct PdfReadBack {
  std::string version;                      // e.g. "1.4"
  std::map<std::string, std::string> info;  // "/Title" -> UTF-8 value
  std::vector<PageReadBack> pages;
  std::size_t objectCount = 0;
  bool anyWarnings = false;           // set after reading the pages and parsing every content stream
  std::vector<std::string> warnings;  // qpdf's warning texts
};

// Reads the whole file. Throws (qpdf's QPDFExc, or std::runtime_error) when
// qpdf cannot read it without recovery.
PdfReadBack ReadPdf(const std::filesystem::path& file);

// The operations of `content` whose operator is `op`, in order.
std::vector<ContentOperation> OperationsNamed(const std::vector<ContentOperation>& operations, const std::string& op);

// The whole file's bytes, for checks on the raw text.
std::string ReadFileBytes(const std::filesystem::path& file);

}  // namespace testsupport
