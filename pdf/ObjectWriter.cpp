/*
 * Writes a PDF file as numbered objects and closes it with the table of their offsets. Text is
 * gathered in scratch_ and leaves through Flush, while stream data and raw bytes go straight to
 * Emit. BeginObject computes an offset from the file position plus what scratch_ holds, so
 * scratch_ has to be flushed before anything is emitted past it. Finish turns the recorded offsets
 * into the cross-reference table and commits the file.
 */
#include "ObjectWriter.h"

#include "Failure.h"
#include "PdfFormat.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

// "0000012345 00000 n\r\n": exactly 20 bytes, as the table demands. An
// offset beyond ten digits would lose its leading digits and break the file.
void AppendCrossReferenceEntry(std::string& out, std::uint64_t offset) {
  if (offset > kLargestOffset) {
    Fail(kPdfErrorValue, "The PDF file has grown beyond " + std::to_string(kLargestOffset) +
                             " bytes, the most its cross-reference table can address; an object at byte " +
                             std::to_string(offset) + " cannot be listed.");
  }
  char entry[20] = {'0', '0', '0', '0', '0', '0', '0', '0', '0',  '0',
                    ' ', '0', '0', '0', '0', '0', ' ', 'n', '\r', '\n'};
  // Fills digits from the right and leaves the leading zeros: 12345 becomes 0000012345.
  for (int i = 9; i >= 0 && offset != 0; --i, offset /= 10) entry[i] = static_cast<char>('0' + offset % 10);
  out.append(entry, sizeof entry);
}

}  // namespace

void AppendReference(std::string& out, std::uint64_t number) {
  AppendInteger(out, number);
  out += " 0 R";
}

// One entry more than reserved, because index 0 is not an object: with 3 reserved, the next new
// number is 4.
ObjectWriter::ObjectWriter(std::string path, std::uint64_t firstOffset, unsigned reservedCount)
    : file_(std::move(path), firstOffset), objectOffsets_(reservedCount + 1, 0) {}

void ObjectWriter::Emit(std::string_view bytes) {
  if (summary_) summary_->Add(bytes);
  file_.Write(bytes);
}

void ObjectWriter::WriteRaw(std::string_view bytes) { Emit(bytes); }

// The number can be referred to before its object is written. Its offset stays 0 until
// BeginObject, and Finish fails if it still is.
std::uint64_t ObjectWriter::NewObjectNumber() {
  objectOffsets_.push_back(0);
  return objectOffsets_.size() - 1;
}

std::string& ObjectWriter::BeginObject(std::uint64_t number) {
  // With the file at byte 1000 and 200 bytes waiting, the object begins at 1200. The number
  // indexes the table directly, so it must be reserved or come from NewObjectNumber.
  objectOffsets_[number] = file_.Offset() + scratch_.size();
  AppendInteger(scratch_, number);
  scratch_ += " 0 obj";
  return scratch_;
}

void ObjectWriter::Flush() {
  Emit(scratch_);
  scratch_.clear();
}

// The body is joined to "obj" and "endobj" without white space, so it must begin and end with
// delimiters such as "<<" and ">>".
void ObjectWriter::WriteObject(std::uint64_t number, std::string_view body) {
  BeginObject(number);
  scratch_ += body;
  scratch_ += "endobj\n";
  Flush();
}

void ObjectWriter::WriteStream(std::uint64_t number, std::string_view dictionary, std::string_view data) {
  BeginObject(number);
  scratch_ += "<<";
  scratch_ += dictionary;
  scratch_ += "/Length ";
  // Counts the data alone; the line break before "endstream" is not part of it.
  AppendInteger(scratch_, data.size());
  scratch_ += ">>stream\n";
  Flush();
  Emit(data);
  Emit("\nendstream\nendobj\n");
}

void ObjectWriter::Finish(std::uint64_t root, std::uint64_t info, const std::string& fileId) {
  // Counts only what has reached the file, so scratch_ must be empty when Finish is called.
  const std::uint64_t tableOffset = file_.Offset();
  const std::uint64_t objectCount = objectOffsets_.size();
  scratch_ += "xref\n0 ";
  AppendInteger(scratch_, objectCount);
  scratch_ += "\n0000000000 65535 f\r\n";
  for (std::uint64_t object = 1; object < objectCount; ++object) {
    // Nothing begins at 0, where the header is: an object was numbered and never written.
    if (objectOffsets_[object] == 0) {
      Fail(kPdfErrorInternal, "Object " + std::to_string(object) + " of the PDF file was never written.");
    }
    AppendCrossReferenceEntry(scratch_, objectOffsets_[object]);
    // Keeps the buffer near 64 KB however many objects the table lists.
    if (scratch_.size() >= 64 * 1024) Flush();
  }
  scratch_ += "trailer\n<</Size ";
  AppendInteger(scratch_, objectCount);
  scratch_ += "/Root ";
  AppendReference(scratch_, root);
  scratch_ += "/Info ";
  AppendReference(scratch_, info);
  if (!fileId.empty()) {
    // The original and the current identifier: one and the same for a new file.
    scratch_ += "/ID[";
    AppendHexString(scratch_, fileId);
    AppendHexString(scratch_, fileId);
    scratch_ += "]";
  }
  scratch_ += ">>\nstartxref\n";
  AppendInteger(scratch_, tableOffset);
  scratch_ += "\n%%EOF\n";
  Flush();
  file_.Commit();
}

}  // namespace varnholt::pdf
