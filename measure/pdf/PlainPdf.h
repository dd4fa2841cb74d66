#pragma once

// Our own reader for PDF files written plainly: a cross-reference table (with
// incremental updates), objects where the table says, streams whose /Length is
// right, no filter or Flate without parameters, no encryption. That is what
// framepages and most writers of test pages make, and reading it here costs a
// small part of what libqpdf's general parser costs a page. Anything else, or
// anything out of order, throws NotPlainPdf: the caller then reads the file
// with libqpdf from the start, so no file is measured differently for it.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PdfObject.h"
#include "StreamBytes.h"

namespace measure {

class ContentLexer;

class PlainPdf final : public PdfDocument {
 public:
  // `bytes` must outlive the reader. Throws NotPlainPdf unless the header,
  // the cross-reference tables, the trailer and the catalog are in order.
  explicit PlainPdf(std::string_view bytes);
  ~PlainPdf() override;

  PdfObject Root() override;
  std::vector<std::string> TakeWarnings() override { return {}; }
  void SheetRead() override;

  // The indirect object `id`, read at first use. Throws NotPlainPdf.
  std::shared_ptr<const PdfNode> Resolve(ObjectId id);

  // As AppendStreamBytes for a stream of this file.
  StreamRead AppendStreamBytes(const PdfNode& stream, std::size_t limit, std::string& out, std::size_t* decoded);

 private:
  struct Entry {
    std::size_t offset = 0;
    int generation = 0;
    bool inUse = false;
  };

  void ReadCrossReferences();
  std::size_t ReadSection(std::size_t offset, std::size_t section, std::vector<int>& listedIn);
  PdfNode ReadObjectAt(std::size_t offset, ObjectId id);
  void ReadStreamData(ContentLexer& lexer, std::size_t keywordEnd, PdfNode& stream);
  std::string_view Data(const PdfNode& stream) const { return bytes_.substr(stream.dataOffset, stream.dataLength); }

  std::string_view bytes_;
  std::vector<Entry> entries_;  // by object number
  std::vector<std::shared_ptr<const PdfNode>> objects_;
  std::size_t objectsKept_ = 0;
  int readingNow_ = 0;  // objects being read, one inside another
  PdfNode trailer_;
  ObjectId root_;
};

}  // namespace measure
