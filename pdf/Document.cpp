#include "Document.h"

#include <algorithm>

#include "Failure.h"
#include "PdfFormat.h"
#include "TextEncoding.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

// A cross-reference entry holds ten digits of offset.
constexpr std::uint64_t kLargestOffset = 9'999'999'999ull;

constexpr std::string_view kProducer = "Varnholt PDF library";

void AppendMediaBox(std::string& out, double width, double height) {
  out += "/MediaBox[0 0 ";
  AppendNumber(out, width);
  out.push_back(' ');
  AppendNumber(out, height);
  out.push_back(']');
}

void AppendReference(std::string& out, unsigned long long number) {
  AppendInteger(out, number);
  out += " 0 R";
}

void AppendTextString(std::string& out, std::string_view utf8) {
  if (IsPlainAscii(utf8)) {
    AppendLiteralString(out, utf8);
  } else {
    AppendHexString(out, Utf8ToUtf16BigEndian(utf8));
  }
}

// "0000012345 00000 n\r\n": exactly 20 bytes, as the table demands. An
// offset beyond ten digits would lose its leading digits and break the file.
void AppendCrossReferenceEntry(std::string& out, std::uint64_t offset) {
  if (offset > kLargestOffset) {
    Fail(kPdfErrorValue, "The PDF file has grown beyond " + std::to_string(kLargestOffset) +
                             " bytes, the most its cross-reference table can address; an object at byte " +
                             std::to_string(offset) + " cannot be listed.");
  }
  char entry[20] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', ' ',
                    '0', '0', '0', '0', '0', ' ', 'n', '\r', '\n'};
  for (int i = 9; i >= 0 && offset != 0; --i, offset /= 10) entry[i] = static_cast<char>('0' + offset % 10);
  out.append(entry, sizeof entry);
}

}  // namespace

Document::Document(std::string path) : file_(std::move(path)) {
  // The comment's high bytes mark the file as binary for transfer programs.
  file_.Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void Document::SetInfo(std::string_view key, std::string_view value) {
  const auto existing = std::find_if(info_.begin(), info_.end(),
                                     [key](const auto& entry) { return entry.first == key; });
  if (existing != info_.end()) {
    existing->second = value;
  } else {
    info_.emplace_back(key, value);
  }
}

void Document::BeginObject(unsigned long long number) {
  AppendInteger(scratch_, number);
  scratch_ += " 0 obj";
}

// Reserved objects are written out of order at the end; their offsets are kept apart from the pages'.
void Document::BeginReservedObject(ReservedObject object) {
  reservedOffsets_[object] = file_.Offset();
  scratch_.clear();
  BeginObject(object);
}

void Document::AddPage(double width, double height, std::string_view content) {
  if (file_.Offset() > kLargestOffset) {
    Fail(kPdfErrorValue, "The PDF file has grown beyond " + std::to_string(kLargestOffset) +
                             " bytes, the most its cross-reference table can address; page " +
                             std::to_string(pageCount_ + 1) + " cannot be added.");
  }
  if (pageCount_ == 0) {
    firstWidth_ = width;
    firstHeight_ = height;
  }
  const unsigned long long pageObject = kFirstPageObject + 2 * pageCount_;

  // Pages of the first page's size inherit their MediaBox from the page tree.
  scratch_.clear();
  BeginObject(pageObject);
  scratch_ += "<</Type/Page/Parent 1 0 R/Contents ";
  AppendReference(scratch_, pageObject + 1);
  if (width != firstWidth_ || height != firstHeight_) AppendMediaBox(scratch_, width, height);
  scratch_ += ">>endobj\n";
  const std::uint64_t pageOffset = file_.Offset();
  const std::size_t pageObjectSize = scratch_.size();

  BeginObject(pageObject + 1);
  scratch_ += "<</Length ";
  AppendInteger(scratch_, content.size());
  scratch_ += ">>stream\n";
  file_.Write(scratch_);
  file_.Write(content);
  file_.Write("\nendstream\nendobj\n");

  pageObjectOffsets_.push_back(pageOffset);
  pageObjectOffsets_.push_back(pageOffset + pageObjectSize);
  ++pageCount_;
}

void Document::WriteReservedObject(ReservedObject object, std::string_view body) {
  BeginReservedObject(object);
  scratch_ += body;
  scratch_ += "endobj\n";
  file_.Write(scratch_);
}

void Document::WritePageTree() {
  BeginReservedObject(kPagesObject);
  scratch_ += "<</Type/Pages/Count ";
  AppendInteger(scratch_, pageCount_);
  AppendMediaBox(scratch_, firstWidth_, firstHeight_);
  scratch_ += "/Resources 5 0 R/Kids[";
  for (std::uint64_t page = 0; page < pageCount_; ++page) {
    if (page != 0) scratch_.push_back(' ');
    AppendReference(scratch_, kFirstPageObject + 2 * page);
    if (scratch_.size() >= 64 * 1024) {
      file_.Write(scratch_);
      scratch_.clear();
    }
  }
  scratch_ += "]>>endobj\n";
  file_.Write(scratch_);
}

void Document::WriteInfo() {
  BeginReservedObject(kInfoObject);
  scratch_ += "<<";
  bool producerGiven = false;
  for (const auto& [key, value] : info_) {
    AppendName(scratch_, key);
    AppendTextString(scratch_, value);
    producerGiven = producerGiven || key == "Producer";
  }
  if (!producerGiven) {
    scratch_ += "/Producer";
    AppendLiteralString(scratch_, kProducer);
  }
  scratch_ += ">>endobj\n";
  file_.Write(scratch_);
}

void Document::WriteCrossReference(std::uint64_t objectCount) {
  const std::uint64_t tableOffset = file_.Offset();
  scratch_ = "xref\n0 ";
  AppendInteger(scratch_, objectCount);
  scratch_ += "\n0000000000 65535 f\r\n";
  for (unsigned object = 1; object < kFirstPageObject; ++object) {
    AppendCrossReferenceEntry(scratch_, reservedOffsets_[object]);
  }
  for (const std::uint64_t offset : pageObjectOffsets_) {
    AppendCrossReferenceEntry(scratch_, offset);
    if (scratch_.size() >= 64 * 1024) {
      file_.Write(scratch_);
      scratch_.clear();
    }
  }
  scratch_ += "trailer\n<</Size ";
  AppendInteger(scratch_, objectCount);
  scratch_ += "/Root 2 0 R/Info 3 0 R>>\nstartxref\n";
  AppendInteger(scratch_, tableOffset);
  scratch_ += "\n%%EOF\n";
  file_.Write(scratch_);
}

void Document::Finish() {
  if (pageCount_ == 0) Fail(kPdfErrorScope, "The document has no pages; a PDF file needs at least one.");
  WritePageTree();
  WriteReservedObject(kCatalogObject, "<</Type/Catalog/Pages 1 0 R>>");
  WriteInfo();
  WriteReservedObject(kFontObject,
                      "<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold/Encoding/WinAnsiEncoding>>");
  WriteReservedObject(kResourcesObject, "<</Font<</F1 4 0 R>>/ProcSet[/PDF/Text]>>");
  WriteCrossReference(kFirstPageObject + 2 * pageCount_);
  file_.Commit();
}

}  // namespace varnholt::pdf
