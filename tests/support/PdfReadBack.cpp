/*
 * Turns a PDF into plain structs of strings and numbers that a test can compare. ReadPdf opens the
 * file, then calls ReadInfo once and ReadPage for each page; ReadPage gathers the box, fonts and
 * decoded content, and has qpdf feed the parsed content to an OperationCollector, which groups
 * operands with their operator. The results hold copies and no qpdf handles, so they stay valid
 * after the QPDF object is gone.
 */
#include "PdfReadBack.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace testsupport {
namespace {

// qpdf's own number conversion goes through the C library; from_chars reads
// the token exactly as written, whatever the locale.
double ParseNumberToken(const std::string& token) {
  double value = 0.0;
  const char* begin = token.data();
  const char* end = token.data() + token.size();
  // from_chars accepts a minus but not a plus, which PDF allows, so +12 is read from the 1 on.
  if (begin != end && *begin == '+') ++begin;
  const auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
  // The whole token must be used up: 1e5 stops at the e and is refused, as is an empty token.
  if (result.ec != std::errc() || result.ptr != end) {
    throw std::runtime_error("not a PDF number: '" + token + "'");
  }
  return value;
}

Operand ToOperand(QPDFObjectHandle object) {
  Operand operand;
  if (object.isInteger() || object.isReal()) {
    operand.kind = Operand::Kind::Number;
    operand.text = object.isReal() ? object.getRealValue() : object.unparse();
    operand.number = ParseNumberToken(operand.text);
  } else if (object.isString()) {
    operand.kind = Operand::Kind::String;
    operand.text = object.getStringValue();
  } else if (object.isName()) {
    operand.kind = Operand::Kind::Name;
    operand.text = object.getName();
  } else {
    // Arrays, dictionaries, booleans and null keep the default kind, Other; the array of a TJ is
    // thus one operand, not several.
    operand.text = object.unparse();
  }
  return operand;
}

class OperationCollector : public QPDFObjectHandle::ParserCallbacks {
 public:
  explicit OperationCollector(std::vector<ContentOperation>& operations) : operations_(operations) {}

  void handleObject(QPDFObjectHandle object) override {
    if (object.isOperator()) {
      // In `12 34 m` both numbers are waiting in pending_ when m arrives and takes them.
      operations_.push_back({object.getOperatorValue(), std::move(pending_)});
      // A moved-from vector has no promised contents, so it is emptied before the next operands
      // come.
      pending_.clear();
    } else {
      pending_.push_back(ToOperand(object));
    }
  }

  void handleEOF() override {
    if (!pending_.empty()) throw std::runtime_error("content stream ends with operands but no operator");
  }

 private:
  std::vector<ContentOperation>& operations_;
  std::vector<Operand> pending_;
};

std::array<double, 4> ReadRectangle(QPDFObjectHandle box) {
  if (!box.isArray() || box.getArrayNItems() != 4) throw std::runtime_error("MediaBox is not a 4-number array");
  std::array<double, 4> rectangle{};
  for (int i = 0; i < 4; ++i) {
    auto item = box.getArrayItem(i);
    if (!item.isNumber()) throw std::runtime_error("MediaBox holds a non-number");
    rectangle[static_cast<std::size_t>(i)] = ParseNumberToken(item.isReal() ? item.getRealValue() : item.unparse());
  }
  return rectangle;
}

std::string NameOrUnparsed(QPDFObjectHandle object) {
  // qpdf gives a null object for an absent key; unparsed, it would read as the text "null".
  if (object.isNull()) return {};
  return object.isName() ? object.getName() : object.unparse();
}

std::map<std::string, FontEntry> ReadFonts(QPDFObjectHandle resources) {
  std::map<std::string, FontEntry> fonts;
  if (!resources.isDictionary()) return fonts;
  auto fontDictionary = resources.getKey("/Font");
  if (!fontDictionary.isDictionary()) return fonts;
  for (const auto& [name, font] : fontDictionary.ditems()) {
    FontEntry entry;
    entry.objectNumber = font.isIndirect() ? font.getObjectID() : 0;
    auto dictionary = font;
    entry.type = NameOrUnparsed(dictionary.getKey("/Type"));
    entry.subtype = NameOrUnparsed(dictionary.getKey("/Subtype"));
    entry.baseFont = NameOrUnparsed(dictionary.getKey("/BaseFont"));
    entry.encoding = NameOrUnparsed(dictionary.getKey("/Encoding"));
    fonts.emplace(name, entry);
  }
  return fonts;
}

PageReadBack ReadPage(QPDFPageObjectHelper page) {
  PageReadBack result;
  result.mediaBox = ReadRectangle(page.getMediaBox());
  // With true, qpdf would put a direct copy in place of indirect or inherited resources, and their
  // object number would be lost.
  auto resources = page.getAttribute("/Resources", false);
  result.resourcesObjectNumber = resources.isIndirect() ? resources.getObjectID() : 0;
  result.fonts = ReadFonts(resources);
  for (auto& stream : page.getPageContents()) {
    auto data = stream.getStreamData(qpdf_dl_all);
    // Streams are joined with nothing between them; the operations below are parsed by qpdf from
    // the page, not from this string.
    result.content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
  }
  OperationCollector collector(result.operations);
  page.parseContents(&collector);
  return result;
}

std::map<std::string, std::string> ReadInfo(QPDF& pdf) {
  std::map<std::string, std::string> info;
  auto dictionary = pdf.getTrailer().getKey("/Info");
  if (!dictionary.isDictionary()) return info;
  for (const auto& [key, value] : dictionary.ditems()) {
    auto item = value;
    // A value that is a name, such as /True for /Trapped, keeps its written form.
    info.emplace(key, item.isString() ? item.getUTF8Value() : item.unparse());
  }
  return info;
}

}  // namespace

PdfReadBack ReadPdf(const std::filesystem::path& file) {
  QPDF pdf;
  // Has to come before processFile, which could otherwise rebuild a damaged cross-reference table
  // instead of throwing.
  pdf.setAttemptRecovery(false);
  // This only stops qpdf from printing warnings; they are still collected for the end of this
  // function.
  pdf.setSuppressWarnings(true);
  pdf.processFile(file.c_str());

  PdfReadBack result;
  result.version = pdf.getPDFVersion();
  result.info = ReadInfo(pdf);
  for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    result.pages.push_back(ReadPage(page));
  }
  result.objectCount = pdf.getObjectCount();
  // Asked before getWarnings, which empties qpdf's list: the other way round this would be false
  // even for a file with warnings.
  result.anyWarnings = pdf.anyWarnings();
  for (const auto& warning : pdf.getWarnings()) result.warnings.emplace_back(warning.what());
  return result;
}

std::vector<ContentOperation> OperationsNamed(const std::vector<ContentOperation>& operations, const std::string& op) {
  std::vector<ContentOperation> found;
  for (const auto& operation : operations) {
    if (operation.op == op) found.push_back(operation);
  }
  return found;
}

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
