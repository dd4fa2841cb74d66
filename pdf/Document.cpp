#include "Document.h"

#include <algorithm>

#include "Failure.h"
#include "OutputProfile.h"
#include "PdfFormat.h"
#include "PdfxMetadata.h"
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

void AppendBox(std::string& out, std::string_view name, const Box& box, NumberCache& numbers) {
  out += name;
  out.push_back('[');
  for (std::size_t i = 0; i < box.size(); ++i) {
    if (i != 0) out.push_back(' ');
    numbers.Append(out, box[i]);
  }
  out.push_back(']');
}

// "n 0 R": every reference in the file is written here.
void AppendReference(std::string& out, std::uint64_t number) {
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

Md5::Digest DigestOf(std::string_view bytes) {
  Md5::Digest digest{};
  for (std::size_t i = 0; i < digest.size() && i < bytes.size(); ++i) digest[i] = static_cast<std::uint8_t>(bytes[i]);
  return digest;
}

}  // namespace

Document::Document(std::string path, std::uint64_t firstOffset, std::optional<std::int64_t> pdfxDate)
    : file_(std::move(path), firstOffset), objectOffsets_(kFirstFreeObject, 0), pdfxDate_(pdfxDate) {
  openNodes_.push_back({kFirstPageTreeNode, 0, {}});
  openNodes_.front().kids.reserve(kPageTreeFanout);
  // The comment's high bytes mark the file as binary for transfer programs.
  Emit(Pdfx() ? "%PDF-1.6\n%\xE2\xE3\xCF\xD3\n" : "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void Document::Emit(std::string_view bytes) {
  if (Pdfx()) contentSummary_.Add(bytes);
  file_.Write(bytes);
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

std::uint64_t Document::NewObjectNumber() {
  objectOffsets_.push_back(0);
  return objectOffsets_.size() - 1;
}

// The object starts after what scratch_ already holds; its offset is recorded here and nowhere else.
void Document::BeginObject(std::uint64_t number) {
  objectOffsets_[number] = file_.Offset() + scratch_.size();
  AppendInteger(scratch_, number);
  scratch_ += " 0 obj";
}

void Document::WriteOutScratch() {
  Emit(scratch_);
  scratch_.clear();
}

void Document::WriteObject(std::uint64_t number, std::string_view body) {
  BeginObject(number);
  scratch_ += body;
  scratch_ += "endobj\n";
  WriteOutScratch();
}

void Document::AddPage(double width, double height, std::string_view content, const PageBoxes& boxes) {
  const std::uint64_t pagesSoFar = openNodes_.back().pageCount;
  if (file_.Offset() > kLargestOffset) {
    Fail(kPdfErrorValue, "The PDF file has grown beyond " + std::to_string(kLargestOffset) +
                             " bytes, the most its cross-reference table can address; page " +
                             std::to_string(pagesSoFar + 1) + " cannot be added.");
  }
  if (pagesSoFar == 0) {
    firstWidth_ = width;
    firstHeight_ = height;
  }
  if (openNodes_.front().kids.size() == kPageTreeFanout) StartNextNode(0);
  const std::uint64_t pageObject = NewObjectNumber();
  const std::uint64_t contentObject = NewObjectNumber();

  // Pages of the first page's size inherit their MediaBox from the root.
  BeginObject(pageObject);
  scratch_ += "<</Type/Page/Parent ";
  AppendReference(scratch_, openNodes_.front().number);
  scratch_ += "/Contents ";
  AppendReference(scratch_, contentObject);
  if (width != firstWidth_ || height != firstHeight_) AppendMediaBox(scratch_, width, height);
  if (boxes.bleed) AppendBox(scratch_, "/BleedBox", *boxes.bleed, boxNumbers_);
  if (boxes.trim) AppendBox(scratch_, "/TrimBox", *boxes.trim, boxNumbers_);
  if (boxes.art) AppendBox(scratch_, "/ArtBox", *boxes.art, boxNumbers_);
  scratch_ += ">>endobj\n";

  BeginObject(contentObject);
  scratch_ += "<</Length ";
  AppendInteger(scratch_, content.size());
  scratch_ += ">>stream\n";
  WriteOutScratch();
  Emit(content);
  Emit("\nendstream\nendobj\n");

  openNodes_.front().kids.push_back(pageObject);
  for (OpenNode& node : openNodes_) ++node.pageCount;
}

int Document::AddForm(double width, double height, std::string_view content) {
  const std::uint64_t number = NewObjectNumber();
  BeginObject(number);
  scratch_ += "<</Type/XObject/Subtype/Form/BBox[0 0 ";
  AppendNumber(scratch_, width);
  scratch_.push_back(' ');
  AppendNumber(scratch_, height);
  scratch_ += "]/Resources ";
  AppendReference(scratch_, kResourcesObject);
  scratch_ += "/Length ";
  AppendInteger(scratch_, content.size());
  scratch_ += ">>stream\n";
  WriteOutScratch();
  Emit(content);
  Emit("\nendstream\nendobj\n");
  forms_.push_back(number);
  return static_cast<int>(forms_.size() - 1);
}

// The node at `level` is full: it is written, and an empty one takes its
// place beside it, under a new parent when its own parent is full too.
void Document::StartNextNode(std::size_t level) {
  if (level + 1 == openNodes_.size()) {
    // The full node was the root: the tree grows a level above it.
    OpenNode parent{NewObjectNumber(), openNodes_[level].pageCount, {}};
    parent.kids.reserve(kPageTreeFanout);
    parent.kids.push_back(openNodes_[level].number);
    openNodes_.push_back(std::move(parent));
  }
  WriteNode(level);
  if (openNodes_[level + 1].kids.size() == kPageTreeFanout) StartNextNode(level + 1);
  OpenNode& node = openNodes_[level];
  node.number = NewObjectNumber();
  node.pageCount = 0;
  node.kids.clear();
  openNodes_[level + 1].kids.push_back(node.number);
}

// The root carries what every page inherits: the first page's size and the resources.
void Document::WriteNode(std::size_t level) {
  const OpenNode& node = openNodes_[level];
  const bool root = level + 1 == openNodes_.size();
  BeginObject(node.number);
  scratch_ += "<</Type/Pages";
  if (!root) {
    scratch_ += "/Parent ";
    AppendReference(scratch_, openNodes_[level + 1].number);
  }
  scratch_ += "/Count ";
  AppendInteger(scratch_, node.pageCount);
  if (root) {
    AppendMediaBox(scratch_, firstWidth_, firstHeight_);
    scratch_ += "/Resources ";
    AppendReference(scratch_, kResourcesObject);
  }
  scratch_ += "/Kids[";
  for (std::size_t kid = 0; kid < node.kids.size(); ++kid) {
    if (kid != 0) scratch_.push_back(' ');
    AppendReference(scratch_, node.kids[kid]);
  }
  scratch_ += "]>>endobj\n";
  WriteOutScratch();
}

void Document::WriteInfo() {
  BeginObject(kInfoObject);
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
  if (Pdfx()) {
    // The XMP packet repeats these; both come from the same values.
    const std::string date = PdfDate(*pdfxDate_);
    scratch_ += "/CreationDate";
    AppendLiteralString(scratch_, date);
    scratch_ += "/ModDate";
    AppendLiteralString(scratch_, date);
    scratch_ += "/Trapped/False/GTS_PDFXVersion(PDF/X-4)";
  }
  scratch_ += ">>endobj\n";
  WriteOutScratch();
}

void Document::WriteStream(std::uint64_t number, std::string_view dictionary, std::string_view data) {
  BeginObject(number);
  scratch_ += "<<";
  scratch_ += dictionary;
  scratch_ += "/Length ";
  AppendInteger(scratch_, data.size());
  scratch_ += ">>stream\n";
  WriteOutScratch();
  Emit(data);
  Emit("\nendstream\nendobj\n");
}

// The standard font by name, or the embedded one with its widths, descriptor and CFF data.
void Document::WriteFont() {
  if (embeddedFont_ == nullptr) {
    WriteObject(kFontObject, "<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold/Encoding/WinAnsiEncoding>>");
    return;
  }
  const OpenTypeFont& font = *embeddedFont_;
  const std::uint64_t descriptor = NewObjectNumber();
  const std::uint64_t fontFile = NewObjectNumber();
  BeginObject(kFontObject);
  scratch_ += "<</Type/Font/Subtype/Type1/BaseFont";
  AppendName(scratch_, font.postScriptName);
  scratch_ += "/FirstChar 32/LastChar 255/Widths[";
  for (std::size_t code = 32; code <= 255; ++code) {
    if (code != 32) scratch_.push_back(' ');
    AppendNumber(scratch_, font.widths[code]);
  }
  scratch_ += "]/Encoding/WinAnsiEncoding/FontDescriptor ";
  AppendReference(scratch_, descriptor);
  scratch_ += ">>endobj\n";

  BeginObject(descriptor);
  scratch_ += "<</Type/FontDescriptor/FontName";
  AppendName(scratch_, font.postScriptName);
  // Nonsymbolic (its glyphs are the Latin set WinAnsi names), fixed pitch and italic as the font says.
  const int flags = 32 | (font.fixedPitch ? 1 : 0) | (font.italicAngle != 0.0 ? 64 : 0);
  scratch_ += "/Flags ";
  AppendNumber(scratch_, flags);
  scratch_ += "/FontBBox[";
  for (std::size_t i = 0; i < 4; ++i) {
    if (i != 0) scratch_.push_back(' ');
    AppendNumber(scratch_, font.boundingBox[i]);
  }
  scratch_ += "]/ItalicAngle ";
  AppendNumber(scratch_, font.italicAngle);
  scratch_ += "/Ascent ";
  AppendNumber(scratch_, font.ascent);
  scratch_ += "/Descent ";
  AppendNumber(scratch_, font.descent);
  scratch_ += "/CapHeight ";
  AppendNumber(scratch_, font.capHeight);
  scratch_ += "/StemV ";
  AppendNumber(scratch_, font.stemV);
  scratch_ += "/FontFile3 ";
  AppendReference(scratch_, fontFile);
  scratch_ += ">>endobj\n";
  WriteOutScratch();

  WriteStream(fontFile, "/Subtype/Type1C", font.cff);
}

void Document::WriteCrossReference(const std::string& fileId) {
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
    if (scratch_.size() >= 64 * 1024) WriteOutScratch();
  }
  scratch_ += "trailer\n<</Size ";
  AppendInteger(scratch_, objectCount);
  scratch_ += "/Root ";
  AppendReference(scratch_, kCatalogObject);
  scratch_ += "/Info ";
  AppendReference(scratch_, kInfoObject);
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
  WriteOutScratch();
}

void Document::Finish() {
  if (openNodes_.back().pageCount == 0) {
    Fail(kPdfErrorScope, "The document has no pages; a PDF file needs at least one.");
  }
  const bool hasTitle = std::any_of(info_.begin(), info_.end(), [](const auto& entry) {
    return entry.first == "Title" && !entry.second.empty();
  });
  if (Pdfx() && !hasTitle) {
    Fail(kPdfErrorScope, "A PDF/X-4 file needs a title: set it with PDF_set_info(p, \"Title\", ...) before "
                         "PDF_end_document.");
  }
  for (std::size_t level = 0; level < openNodes_.size(); ++level) WriteNode(level);

  // PDF/X: the identifier is an MD5 of a summary of everything written so far,
  // the information entries and the date, so equal input gives an equal file.
  std::string fileId;
  std::uint64_t metadata = 0;
  std::uint64_t outputIntent = 0;
  if (Pdfx()) {
    Md5 hash;
    const std::uint64_t summary = contentSummary_.Finish();
    for (int shift = 0; shift < 64; shift += 8) hash.Add(std::string(1, static_cast<char>((summary >> shift) & 0xFF)));
    hash.Add(std::to_string(contentSummary_.Size()));
    for (const auto& [key, value] : info_) {
      hash.Add(key);
      hash.Add(std::string_view("\0", 1));
      hash.Add(value);
      hash.Add(std::string_view("\0", 1));
    }
    hash.Add(PdfDate(*pdfxDate_));
    const Md5::Digest digest = hash.Finish();
    fileId.assign(reinterpret_cast<const char*>(digest.data()), digest.size());
    metadata = NewObjectNumber();
    outputIntent = NewObjectNumber();
  }

  BeginObject(kCatalogObject);
  scratch_ += "<</Type/Catalog/Pages ";
  AppendReference(scratch_, openNodes_.back().number);
  if (printScalingNone_) scratch_ += "/Version/1.6/ViewerPreferences<</PrintScaling/None>>";
  if (Pdfx()) {
    scratch_ += "/Metadata ";
    AppendReference(scratch_, metadata);
    scratch_ += "/OutputIntents[";
    AppendReference(scratch_, outputIntent);
    scratch_ += "]";
  }
  scratch_ += ">>endobj\n";
  WriteOutScratch();

  WriteInfo();
  WriteFont();

  BeginObject(kResourcesObject);
  scratch_ += "<</Font<<";
  scratch_ += kFontResourceName;
  scratch_.push_back(' ');
  AppendReference(scratch_, kFontObject);
  scratch_ += ">>";
  if (registrationColour_) {
    // Full tint on every plate, so what is drawn in it shows on each separation.
    scratch_ += "/ColorSpace<<";
    scratch_ += kRegistrationColourName;
    scratch_ += "[/Separation/All/DeviceCMYK<</FunctionType 2/Domain[0 1]/C0[0 0 0 0]/C1[1 1 1 1]/N 1>>]>>";
  }
  if (!forms_.empty()) {
    scratch_ += "/XObject<<";
    for (std::size_t form = 0; form < forms_.size(); ++form) {
      scratch_ += kFormResourcePrefix;
      AppendInteger(scratch_, form + 1);
      scratch_.push_back(' ');
      AppendReference(scratch_, forms_[form]);
    }
    scratch_ += ">>";
  }
  scratch_ += "/ProcSet[/PDF/Text]>>endobj\n";
  WriteOutScratch();

  if (Pdfx()) {
    // Uncompressed, so that tools which look for the packet's bytes find it.
    std::vector<std::pair<std::string, std::string>> described = info_;
    if (std::none_of(described.begin(), described.end(), [](const auto& e) { return e.first == "Producer"; })) {
      described.emplace_back("Producer", kProducer);
    }
    WriteStream(metadata, "/Type/Metadata/Subtype/XML",
                XmpPacket(described, *pdfxDate_, UuidUrn(DigestOf(fileId))));
    const std::uint64_t profile = NewObjectNumber();
    BeginObject(outputIntent);
    scratch_ += "<</Type/OutputIntent/S/GTS_PDFX/OutputConditionIdentifier(FOGRA39)"
                "/OutputCondition(Offset printing on coated paper, ISO 12647-2:2004/Amd 1)"
                "/RegistryName(http://www.color.org)/Info(FOGRA39L, coated paper)/DestOutputProfile ";
    AppendReference(scratch_, profile);
    scratch_ += ">>endobj\n";
    WriteOutScratch();
    WriteStream(profile, "/N 4", Fogra39Profile());
  }

  WriteCrossReference(fileId);
  file_.Commit();
}

}  // namespace varnholt::pdf
