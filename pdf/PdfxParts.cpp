/*
 * Supplies the pieces that a PDF/X-4 document adds to a plain one, all switched by whether date_
 * holds a value. Prepare must run before AppendCatalogEntries and WriteObjects, since it reserves
 * the object numbers that the first refers to and the second fills. The identifier it returns
 * comes back into WriteObjects as fileId, which ties the XMP document ID to it. The one stored
 * date feeds the hash, the information entries and the packet, so they agree.
 */
#include "PdfxParts.h"

#include <algorithm>

#include "Failure.h"
#include "Md5.h"
#include "OutputProfile.h"
#include "PdfFormat.h"
#include "PdfxMetadata.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

// Takes the identifier's raw bytes back into an array. Prepare returns exactly 16; a shorter
// string would leave zeros at the end, and a longer one would be cut.
Md5::Digest DigestOf(std::string_view bytes) {
  Md5::Digest digest{};
  for (std::size_t i = 0; i < digest.size() && i < bytes.size(); ++i) digest[i] = static_cast<std::uint8_t>(bytes[i]);
  return digest;
}

}  // namespace

std::string_view PdfxParts::Header() const {
  return On() ? "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
}

// A title entry with an empty value counts as no title.
void PdfxParts::CheckInfo(const InfoEntries& info) const {
  if (!On()) return;
  const bool hasTitle = std::any_of(info.begin(), info.end(),
                                    [](const auto& entry) { return entry.first == "Title" && !entry.second.empty(); });
  if (!hasTitle) {
    Fail(kPdfErrorScope,
         "A PDF/X-4 file needs a title: set it with PDF_set_info(p, \"Title\", ...) before "
         "PDF_end_document.");
  }
}

std::string PdfxParts::Prepare(ObjectWriter& writer, const InfoEntries& info) {
  if (!On()) return {};
  Md5 hash;
  // While the parts are on, the writer must be keeping a summary, as the pointer is dereferenced
  // unchecked.
  const ContentSummary& summary = *writer.Summary();
  const std::uint64_t mix = summary.Finish();
  // Fed in byte by byte, lowest first, so the identifier does not depend on the machine's byte
  // order.
  for (int shift = 0; shift < 64; shift += 8) hash.Add(std::string(1, static_cast<char>((mix >> shift) & 0xFF)));
  hash.Add(std::to_string(summary.Size()));
  for (const auto& [key, value] : info) {
    hash.Add(key);
    // The zero byte ends each key and value, so that "ab" with "c" and "a" with "bc" hash
    // differently. The explicit length is needed, as the literal alone would read as empty.
    hash.Add(std::string_view("\0", 1));
    hash.Add(value);
    hash.Add(std::string_view("\0", 1));
  }
  hash.Add(PdfDate(*date_));
  const Md5::Digest digest = hash.Finish();
  metadata_ = writer.NewObjectNumber();
  outputIntent_ = writer.NewObjectNumber();
  // Raw bytes, not hex, and possibly with zeros among them, hence the explicit size.
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

void PdfxParts::AppendCatalogEntries(std::string& out) const {
  if (!On()) return;
  out += "/Metadata ";
  AppendReference(out, metadata_);
  out += "/OutputIntents[";
  AppendReference(out, outputIntent_);
  out += "]";
}

void PdfxParts::AppendInfoEntries(std::string& out) const {
  if (!On()) return;
  // The XMP packet repeats these; both come from the same values.
  const std::string date = PdfDate(*date_);
  out += "/CreationDate";
  AppendLiteralString(out, date);
  out += "/ModDate";
  AppendLiteralString(out, date);
  out += "/Trapped/False/GTS_PDFXVersion(PDF/X-4)";
}

void PdfxParts::WriteObjects(ObjectWriter& writer, const InfoEntries& written, const std::string& fileId) const {
  if (!On()) return;
  // Uncompressed, so that tools which look for the packet's bytes find it.
  writer.WriteStream(metadata_, "/Type/Metadata/Subtype/XML", XmpPacket(written, *date_, UuidUrn(DigestOf(fileId))));
  // The number is taken first because the output intent refers to the profile, whose stream
  // follows it.
  const std::uint64_t profile = writer.NewObjectNumber();
  std::string& out = writer.BeginObject(outputIntent_);
  out +=
      "<</Type/OutputIntent/S/GTS_PDFX/OutputConditionIdentifier(FOGRA39)"
      "/OutputCondition(Offset printing on coated paper, ISO 12647-2:2004/Amd 1)"
      "/RegistryName(http://www.color.org)/Info(FOGRA39L, coated paper)/DestOutputProfile ";
  AppendReference(out, profile);
  out += ">>endobj\n";
  writer.Flush();
  // N is the number of colour components, four for CMYK.
  writer.WriteStream(profile, "/N 4", Fogra39Profile());
}

}  // namespace varnholt::pdf
