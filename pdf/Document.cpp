/*
 * Writes one PDF file from front to back: the header on construction, pages and forms as they are
 * added, and the objects they share in Finish. The shared objects have reserved numbers, so a page
 * can refer to the resources long before they are written. Everything goes out through writer_,
 * while pages_ keeps the page tree and pdfx_ contributes what PDF/X needs. Info entries and form
 * numbers are only collected until Finish, which therefore has to come after all other calls.
 */
#include "Document.h"

#include <algorithm>

#include "Failure.h"
#include "FontObjects.h"
#include "TextEncoding.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

constexpr std::string_view kProducer = "Varnholt PDF library";

// The name brings its own slash, giving text of the form /TrimBox[0 0 595 842].
void AppendBox(std::string& out, std::string_view name, const Box& box, NumberCache& numbers) {
  out += name;
  out.push_back('[');
  for (std::size_t i = 0; i < box.size(); ++i) {
    if (i != 0) out.push_back(' ');
    numbers.Append(out, box[i]);
  }
  out.push_back(']');
}

void AppendTextString(std::string& out, std::string_view utf8) {
  if (IsPlainAscii(utf8)) {
    AppendLiteralString(out, utf8);
  } else {
    // Text beyond ASCII goes out as UTF-16 in hex digits, so no byte of it needs escaping: U+00E9
    // becomes the bytes 00 and E9.
    AppendHexString(out, Utf8ToUtf16BigEndian(utf8));
  }
}

}  // namespace

Document::Document(std::string path, std::uint64_t firstOffset, std::optional<std::int64_t> pdfxDate)
    : pdfx_(pdfxDate),
      writer_(std::move(path), firstOffset, kReservedCount),
      pages_(writer_, kFirstPageTreeNode, kResourcesObject) {
  // Switched on before the header is written, so that the summary covers the file from its first
  // byte.
  if (pdfx_.On()) writer_.SummariseBytes();
  writer_.WriteRaw(pdfx_.Header());
}

void Document::SetInfo(std::string_view key, std::string_view value) {
  const auto existing =
      std::find_if(info_.begin(), info_.end(), [key](const auto& entry) { return entry.first == key; });
  if (existing != info_.end()) {
    // A repeated key keeps its first position and takes the latest value.
    existing->second = value;
  } else {
    info_.emplace_back(key, value);
  }
}

void Document::AddPage(double width, double height, std::string_view content, const PageOptions& boxes) {
  const std::uint64_t pagesSoFar = pages_.PageCount();
  // Tested before a number is taken or a size set, so a refused page changes nothing. An offset of
  // exactly kLargestOffset still passes.
  if (writer_.Offset() > kLargestOffset) {
    Fail(kPdfErrorValue, "The PDF file has grown beyond " + std::to_string(kLargestOffset) +
                             " bytes, the most its cross-reference table can address; page " +
                             std::to_string(pagesSoFar + 1) + " cannot be added.");
  }
  // Has to precede the FirstSize test below, so that the first page itself matches and inherits.
  if (pagesSoFar == 0) pages_.SetFirstSize(width, height);
  const std::uint64_t parent = pages_.ParentOfNextPage();
  const std::uint64_t pageObject = writer_.NewObjectNumber();
  // Taken before the page object is written, because that object refers to its content stream
  // ahead of it.
  const std::uint64_t contentObject = writer_.NewObjectNumber();

  // Pages of the first page's size inherit their MediaBox from the root.
  std::string& out = writer_.BeginObject(pageObject);
  out += "<</Type/Page/Parent ";
  AppendReference(out, parent);
  out += "/Contents ";
  AppendReference(out, contentObject);
  const bool atOrigin = boxes.origin[0] == 0.0 && boxes.origin[1] == 0.0;
  if (!atOrigin) {
    // FirstSize compares only width and height, so a shifted page states its own box even when the
    // size matches. Origin (-10, -20) with 595 x 842 gives the corners -10, -20, 585 and 822.
    AppendBox(out, "/MediaBox", {boxes.origin[0], boxes.origin[1], boxes.origin[0] + width, boxes.origin[1] + height},
              boxNumbers_);
  } else if (!pages_.FirstSize(width, height)) {
    AppendMediaBox(out, width, height);
  }
  if (boxes.crop) AppendBox(out, "/CropBox", *boxes.crop, boxNumbers_);
  if (boxes.bleed) AppendBox(out, "/BleedBox", *boxes.bleed, boxNumbers_);
  if (boxes.trim) AppendBox(out, "/TrimBox", *boxes.trim, boxNumbers_);
  if (boxes.art) AppendBox(out, "/ArtBox", *boxes.art, boxNumbers_);
  if (boxes.rotate != 0) {
    out += "/Rotate ";
    // The cast requires a rotation that is not negative: -90 would wrap to a huge number, while
    // 270 states the same turn.
    AppendInteger(out, static_cast<unsigned long long>(boxes.rotate));
  }
  // 1.0 is the PDF default, one unit being 1/72 inch, and needs no entry.
  if (boxes.userUnit != 1.0) {
    out += "/UserUnit ";
    AppendNumber(out, boxes.userUnit);
  }
  out += ">>endobj\n";
  // The page object goes out with the stream's dictionary.
  writer_.WriteStream(contentObject, "", content);
  // Entered in the tree only once written, so a write that throws leaves no page counted.
  pages_.AddPage(pageObject);
}

int Document::AddForm(double width, double height, std::string_view content) {
  const std::uint64_t number = writer_.NewObjectNumber();
  std::string dictionary = "/Type/XObject/Subtype/Form/BBox[0 0 ";
  AppendNumber(dictionary, width);
  dictionary.push_back(' ');
  AppendNumber(dictionary, height);
  dictionary += "]/Resources ";
  // Forms share the pages' resources, so the same font name works in both.
  AppendReference(dictionary, kResourcesObject);
  writer_.WriteStream(number, dictionary, content);
  forms_.push_back(number);
  // Handles count from 0 but resource names from 1: the first form returns 0 and WriteResources
  // names it with the prefix and 1.
  return static_cast<int>(forms_.size() - 1);
}

InfoEntries Document::WrittenInfo() const {
  InfoEntries written = info_;
  if (std::none_of(written.begin(), written.end(), [](const auto& entry) { return entry.first == "Producer"; })) {
    written.emplace_back("Producer", kProducer);
  }
  return written;
}

void Document::WriteCatalog(std::uint64_t pageTreeRoot) {
  std::string& out = writer_.BeginObject(kCatalogObject);
  out += "<</Type/Catalog/Pages ";
  AppendReference(out, pageTreeRoot);
  // PrintScaling belongs to PDF 1.6, so the catalog raises the version the header states.
  if (printScalingNone_) out += "/Version/1.6/ViewerPreferences<</PrintScaling/None>>";
  pdfx_.AppendCatalogEntries(out);
  out += ">>endobj\n";
  // No stream follows to carry this object out, as one does in AddPage, hence the explicit flush.
  writer_.Flush();
}

void Document::WriteInfo(const InfoEntries& written) {
  std::string& out = writer_.BeginObject(kInfoObject);
  out += "<<";
  for (const auto& [key, value] : written) {
    AppendName(out, key);
    AppendTextString(out, value);
  }
  pdfx_.AppendInfoEntries(out);
  out += ">>endobj\n";
  writer_.Flush();
}

void Document::WriteResources() {
  std::string& out = writer_.BeginObject(kResourcesObject);
  out += "<</Font<<";
  out += kFontResourceName;
  out.push_back(' ');
  AppendReference(out, kFontObject);
  out += ">>";
  if (registrationColour_) {
    // Full tint on every plate, so what is drawn in it shows on each separation.
    out += "/ColorSpace<<";
    out += kRegistrationColourName;
    // With N 1 the tint runs linearly between C0 and C1, so a tint of 0.5 gives 0.5 of each ink.
    out += "[/Separation/All/DeviceCMYK<</FunctionType 2/Domain[0 1]/C0[0 0 0 0]/C1[1 1 1 1]/N 1>>]>>";
  }
  if (!forms_.empty()) {
    out += "/XObject<<";
    for (std::size_t form = 0; form < forms_.size(); ++form) {
      out += kFormResourcePrefix;
      AppendInteger(out, form + 1);
      out.push_back(' ');
      AppendReference(out, forms_[form]);
    }
    out += ">>";
  }
  out += "/ProcSet[/PDF/Text]>>endobj\n";
  writer_.Flush();
}

void Document::Finish() {
  if (pages_.PageCount() == 0) {
    Fail(kPdfErrorScope, "The document has no pages; a PDF file needs at least one.");
  }
  pdfx_.CheckInfo(info_);
  const std::uint64_t pageTreeRoot = pages_.Finish();
  // The identifier is fixed here, so bytes written from now on cannot count in it.
  const std::string fileId = pdfx_.Prepare(writer_, info_);
  // One copy serves both the info dictionary and the PDF/X objects, so the two agree, default
  // Producer included.
  const InfoEntries written = WrittenInfo();
  WriteCatalog(pageTreeRoot);
  WriteInfo(written);
  WriteFontObjects(writer_, kFontObject, embeddedFont_);
  WriteResources();
  pdfx_.WriteObjects(writer_, written, fileId);
  // Comes last, since the cross-reference table needs the offset of every object.
  writer_.Finish(kCatalogObject, kInfoObject, fileId);
}

}  // namespace varnholt::pdf
