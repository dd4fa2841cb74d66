// The PDF/X-4 mode end to end: one file, written as `framepages --pdfx
// --bleed 3 --marks all` writes it, checked rule by rule with what we did not
// write: libqpdf (recovery off), qpdf --check, poppler's pdffonts and pdfinfo.
// No PDF/X validator is available here, so each rule is a row of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "ClassicLocale.h"
#include "ExternalTools.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TempFolder.h"
#include "WriteFramePages.h"

namespace {

namespace fs = std::filesystem;
using framepagetest::RecordingMessages;

constexpr const char* kEpoch = "1765800000";  // 2025-12-15 12:00:00 UTC
// The instant of kEpoch in the PDF date syntax. kXmpDate holds it in ISO 8601, and the pdfinfo row
// spells it out once more, so a new epoch has to be carried to all of them.
constexpr const char* kPdfDate = "D:20251215120000Z";
constexpr const char* kXmpDate = "2025-12-15T12:00:00Z";
constexpr std::size_t kPages = 3;

// SOURCE_DATE_EPOCH for as long as one lives, the old value back afterwards.
class EpochSet {
 public:
  // Null means the variable is unset for the lifetime of the object, which is how a test gets the
  // clock's date.
  explicit EpochSet(const char* value) {
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv or unsetenv.
    if (const char* old = std::getenv("SOURCE_DATE_EPOCH")) saved_ = old;
    if (value != nullptr)
      setenv("SOURCE_DATE_EPOCH", value, 1);
    else
      unsetenv("SOURCE_DATE_EPOCH");
  }
  // Restores "not set" as unset rather than as an empty value, since the two differ for whoever
  // reads the variable.
  ~EpochSet() {
    if (saved_)
      setenv("SOURCE_DATE_EPOCH", saved_->c_str(), 1);
    else
      unsetenv("SOURCE_DATE_EPOCH");
  }
  // A copy would put the old value back a second time, when its own life ends.
  EpochSet(const EpochSet&) = delete;
  EpochSet& operator=(const EpochSet&) = delete;

 private:
  // Empty when the variable did not exist at construction.
  std::optional<std::string> saved_;
};

// --pdfx --bleed 3 --marks all, on three pages.
PageSetup AcceptanceSetup(const fs::path& output) {
  PageSetup setup;
  setup.outputPath = output.string();
  setup.pageCount = static_cast<std::int32_t>(kPages);
  setup.pdfx = true;
  setup.bleed = 3;
  // All six marks are on. The text comparison further down switches the info line off again.
  setup.marks = {true, true, true, true, true, true};
  return setup;
}

// Writes the file; "" when it was written, else what the writer said.
// `fontFile`: where NimbusSans-Bold is read from; empty, where the package puts it.
std::string Write(const PageSetup& setup, const std::string& fontFile = {}) {
  // The messages are recorded instead of shown, so a failing test can print what the writer
  // reported.
  RecordingMessages messages;
  std::ostringstream standardOutput;
  const WriteOutcome outcome = fontFile.empty()
                                   ? WriteFramePages(setup, messages, standardOutput)
                                   : WriteFramePagesWithFontFile(setup, fontFile, messages, standardOutput);
  if (outcome == WriteOutcome::Written) return {};
  // Standard output comes first, then the first message if there is one; front() on an empty list
  // would be undefined.
  return standardOutput.str() + (messages.shown.empty() ? "" : messages.shown.front().text);
}

// The text between <tag> and </tag>, or between <tag><rdf:Alt><rdf:li ...> and its end.
std::string XmpValue(const std::string& xmp, const std::string& tag) {
  // Matches the opening tag only when it has no attributes.
  const std::size_t open = xmp.find("<" + tag + ">");
  // A missing tag gives a readable text instead of an empty one, so the comparison in the caller
  // fails and names the tag.
  if (open == std::string::npos) return "(missing " + tag + ")";
  // The 2 stands for the angle brackets: for "dc:title", 8 characters long, the value starts 10
  // after the find.
  std::size_t start = open + tag.size() + 2;
  const std::size_t end = xmp.find("</" + tag + ">", start);
  std::string value = xmp.substr(start, end - start);
  // A list with one item: its item.
  const std::size_t li = value.find("<rdf:li");
  if (li != std::string::npos) {
    // The item's tag may carry attributes such as a language, so the text starts after the next
    // '>', not at a fixed distance.
    const std::size_t from = value.find('>', li) + 1;
    value = value.substr(from, value.find("</rdf:li>", from) - from);
  }
  return value;
}

// Returns the bytes as stored, with no filter undone. The callers read them as plain text or as a
// profile header, so this works only for streams written without compression.
std::string StreamBytes(QPDFObjectHandle stream) {
  const auto buffer = stream.getRawStreamData();
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

// Everything the rows look at, read once.
struct PdfxFile {
  // Where the file was written; it lies in the suite's temporary folder and goes away with it.
  fs::path path;
  // The whole file unparsed, for rules about the header and about text that must be findable
  // without a PDF parser.
  std::string bytes;
  // Object handles taken from this document depend on it, so it has to outlive each check that
  // uses them.
  std::unique_ptr<QPDF> pdf;
  std::string pdffonts;
  std::string pdfinfoBoxes;
  std::string pdfinfoMeta;
  std::string pdfinfoCustom;
  std::string qpdfCheck;
  // Stays -1 until qpdf has run, so a set-up that stopped early cannot pass for exit status 0.
  int qpdfCheckStatus = -1;
};

class PdfxRules;
// Shared by the rows of the suite: filled before the first one runs and null again after the last.
// The checks get it as const and must not depend on each other's order.
PdfxFile* file = nullptr;

// One row of the table. The name becomes the last part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct Rule {
  const char* name;
  // Returns nothing because ASSERT_ macros need a void function. A failed ASSERT_ leaves only the
  // check, and the test body carries on after it.
  std::function<void(const PdfxFile&)> check;
};

// Without this, GoogleTest would print the raw bytes of the struct, which hold pointers and change
// from run to run.
void PrintTo(const Rule& rule, std::ostream* out) { *out << rule.name; }

class PdfxRules : public ::testing::TestWithParam<Rule> {
 public:
  // Writes and reads the file once for the whole suite, as running the external tools for each row
  // would be slow.
  static void SetUpTestSuite() {
    folder_ = new testsupport::TempFolder();
    file = new PdfxFile();
    file->path = folder_->File("x.pdf");
    {
      // The variable is needed only while the file is written, and is back to its old value before
      // the tools start.
      const EpochSet epoch(kEpoch);
      const std::string failure = Write(AcceptanceSetup(file->path));
      // A failure returns from here with pdf still null; the test body checks for that before it
      // uses the document.
      ASSERT_EQ(failure, "");
    }
    file->bytes = testsupport::ReadFileBytes(file->path);
    const testsupport::ClassicLocale classic;
    file->pdf = std::make_unique<QPDF>();
    // Has to come before processFile. With recovery on, qpdf would rebuild a broken
    // cross-reference table and the rules would then pass on a damaged file.
    file->pdf->setAttemptRecovery(false);
    // qpdf loads objects from the file as they are asked for, so the file must stay in place as
    // long as the document is used.
    file->pdf->processFile(file->path.string().c_str());
    const std::string p = file->path.string();
    file->pdffonts = testsupport::RunProgram({"pdffonts", p}).standardOutput;
    // With a page range pdfinfo prints the boxes of each page on lines that start with its number;
    // without one it shows only the first page's.
    file->pdfinfoBoxes =
        testsupport::RunProgram({"pdfinfo", "-box", "-f", "1", "-l", std::to_string(kPages), p}).standardOutput;
    file->pdfinfoMeta = testsupport::RunProgram({"pdfinfo", "-meta", p}).standardOutput;
    file->pdfinfoCustom = testsupport::RunProgram({"pdfinfo", "-custom", p}).standardOutput;
    const auto check = testsupport::QpdfCheck(file->path);
    // Both streams are joined, so a warning is found whichever one it was printed to.
    file->qpdfCheck = check.standardOutput + check.standardError;
    file->qpdfCheckStatus = check.exitStatus;
  }
  static void TearDownTestSuite() {
    // The document goes first, as it may still have the file open that the folder is about to
    // remove.
    delete file;
    file = nullptr;
    delete folder_;
    folder_ = nullptr;
  }

 private:
  static testsupport::TempFolder* folder_;
};

testsupport::TempFolder* PdfxRules::folder_ = nullptr;

TEST_P(PdfxRules, Holds) {
  ASSERT_NE(file, nullptr);
  ASSERT_NE(file->pdf, nullptr);
  const testsupport::ClassicLocale classic;
  GetParam().check(*file);
  // Asked after the check, because objects are parsed on first use and a malformed one may only
  // raise its warning then.
  EXPECT_FALSE(file->pdf->anyWarnings());
}

// A const PdfxFile protects the pointer but not the document behind it, which is why the page
// helper can take it as non-const.
std::vector<QPDFPageObjectHelper> Pages(const PdfxFile& f) { return QPDFPageDocumentHelper(*f.pdf).getAllPages(); }

QPDFObjectHandle Info(const PdfxFile& f) { return f.pdf->getTrailer().getKey("/Info"); }

std::string Xmp(const PdfxFile& f) { return StreamBytes(f.pdf->getRoot().getKey("/Metadata")); }

// Every colour space a content stream can name: the shared resources' and any inline in forms.
void CheckColourSpaces(QPDFObjectHandle resources, std::set<std::string>& seen) {
  // getKey gives a null object for a missing key, so a page without colour spaces or forms simply
  // skips the block.
  QPDFObjectHandle spaces = resources.getKey("/ColorSpace");
  if (spaces.isDictionary()) {
    for (const auto& key : spaces.getKeys()) {
      QPDFObjectHandle space = spaces.getKey(key);
      // Leaves this helper only; the calling check goes on with the names collected so far.
      ASSERT_TRUE(space.isArray()) << key;
      // A separation array holds the type, the colorant's name, the alternate space and the tint
      // transform, so item 2 is the alternate.
      EXPECT_EQ(space.getArrayItem(0).getName(), "/Separation") << key;
      EXPECT_EQ(space.getArrayItem(2).getName(), "/DeviceCMYK") << key;
      // Kept with its leading slash, the same spelling getName gives for the operand of cs.
      seen.insert(key);
    }
  }
  QPDFObjectHandle xobjects = resources.getKey("/XObject");
  if (xobjects.isDictionary()) {
    for (const auto& key : xobjects.getKeys()) {
      QPDFObjectHandle form = xobjects.getKey(key);
      EXPECT_EQ(form.getDict().getKey("/Subtype").getName(), "/Form") << "no images: " << key;
    }
  }
}

// The colour operators of a content stream: no RGB, named spaces only those of the resources.
class ColourOperators : public QPDFObjectHandle::ParserCallbacks {
 public:
  // Keeps a reference, so the set must outlive the parser; the caller declares it first in the
  // same loop body.
  explicit ColourOperators(const std::set<std::string>& spaces) : spaces_(spaces) {}
  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      // Operands come before their operator in a content stream. Remembering the latest one is
      // enough, as cs and CS take a single name.
      last_ = object;
      return;
    }
    const std::string op = object.getOperatorValue();
    // rg and RG set RGB, BI starts an inline image and sh paints a shading; the last two could
    // bring in colour the name check below never sees.
    EXPECT_TRUE(op != "rg" && op != "RG" && op != "BI" && op != "sh") << op;
    if (op == "cs" || op == "CS") {
      const std::string name = last_.getName();
      EXPECT_TRUE(spaces_.count(name) != 0 || name == "/DeviceGray" || name == "/DeviceCMYK") << name;
      ++named;
    }
  }
  void handleEOF() override {}
  // Counts the uses of cs and CS, so the caller can tell a clean stream from one in which nothing
  // was looked at.
  int named = 0;

 private:
  const std::set<std::string>& spaces_;
  QPDFObjectHandle last_;
};

// Each row becomes a test of its own, so one broken rule does not hide the others.
const Rule kRules[] = {
    {"HeaderVersion16",
     [](const PdfxFile& f) {
       // Nine characters, so the line end after the version is compared too.
       EXPECT_EQ(f.bytes.substr(0, 9), "%PDF-1.6\n");
       EXPECT_EQ(f.pdf->getPDFVersion(), "1.6");
       // No catalog /Version that would say otherwise.
       EXPECT_FALSE(f.pdf->getRoot().hasKey("/Version"));
     }},
    {"TrailerIdTwoEqual16ByteStrings",
     [](const PdfxFile& f) {
       QPDFObjectHandle id = f.pdf->getTrailer().getKey("/ID");
       ASSERT_TRUE(id.isArray());
       ASSERT_EQ(id.getArrayNItems(), 2);
       EXPECT_EQ(id.getArrayItem(0).getStringValue().size(), 16u);
       // The two parts start out equal in a new file; only a later update would change the second.
       EXPECT_EQ(id.getArrayItem(0).getStringValue(), id.getArrayItem(1).getStringValue());
     }},
    {"NotEncrypted",
     [](const PdfxFile& f) {
       EXPECT_FALSE(f.pdf->isEncrypted());
       EXPECT_FALSE(f.pdf->getTrailer().hasKey("/Encrypt"));
     }},
    {"InfoTitleDatesTrappedAndVersion",
     [](const PdfxFile& f) {
       QPDFObjectHandle info = Info(f);
       EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "PDF test page");
       EXPECT_EQ(info.getKey("/CreationDate").getUTF8Value(), kPdfDate);
       EXPECT_EQ(info.getKey("/ModDate").getUTF8Value(), kPdfDate);
       ASSERT_TRUE(info.getKey("/Trapped").isName());
       EXPECT_EQ(info.getKey("/Trapped").getName(), "/False");
       EXPECT_EQ(info.getKey("/GTS_PDFXVersion").getUTF8Value(), "PDF/X-4");
       // poppler reads the same entries.
       EXPECT_NE(f.pdfinfoCustom.find("GTS_PDFXVersion: PDF/X-4\n"), std::string::npos) << f.pdfinfoCustom;
       // pdfinfo pads the label with its colon to 17 characters: "CreationDate:" has 13 and gets 4
       // spaces, "Title:" has 6 and gets 11. The spaces are part of the match.
       EXPECT_NE(f.pdfinfoCustom.find("CreationDate:    Mon Dec 15 12:00:00 2025 UTC\n"), std::string::npos)
           << f.pdfinfoCustom;
       EXPECT_NE(f.pdfinfoCustom.find("ModDate:         Mon Dec 15 12:00:00 2025 UTC\n"), std::string::npos)
           << f.pdfinfoCustom;
       EXPECT_NE(f.pdfinfoCustom.find("Title:           PDF test page\n"), std::string::npos) << f.pdfinfoCustom;
     }},
    {"XmpUncompressedInTheCatalog",
     [](const PdfxFile& f) {
       QPDFObjectHandle metadata = f.pdf->getRoot().getKey("/Metadata");
       ASSERT_TRUE(metadata.isStream());
       EXPECT_EQ(metadata.getDict().getKey("/Type").getName(), "/Metadata");
       EXPECT_EQ(metadata.getDict().getKey("/Subtype").getName(), "/XML");
       // A filter would hide the packet from programs that scan the file for it, and would also
       // break the search in the raw bytes below.
       EXPECT_FALSE(metadata.getDict().hasKey("/Filter"));
       const std::string xmp = Xmp(f);
       // rfind from position 0 can match only at the very start, so nothing may stand before the
       // packet header.
       EXPECT_EQ(xmp.rfind("<?xpacket begin=", 0), 0u);
       EXPECT_NE(f.bytes.find("<pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>"), std::string::npos);
       // poppler finds and prints the same packet.
       EXPECT_NE(f.pdfinfoMeta.find(xmp.substr(0, 200)), std::string::npos) << f.pdfinfoMeta;
     }},
    {"XmpAgreesWithInfo",
     [](const PdfxFile& f) {
       const std::string xmp = Xmp(f);
       QPDFObjectHandle info = Info(f);
       // Compared with the info dictionary rather than with fixed texts, so a changed default
       // passes as long as both places change together.
       EXPECT_EQ(XmpValue(xmp, "pdfxid:GTS_PDFXVersion"), info.getKey("/GTS_PDFXVersion").getUTF8Value());
       EXPECT_EQ(XmpValue(xmp, "dc:title"), info.getKey("/Title").getUTF8Value());
       EXPECT_EQ(XmpValue(xmp, "dc:creator"), info.getKey("/Author").getUTF8Value());
       EXPECT_EQ(XmpValue(xmp, "xmp:CreatorTool"), info.getKey("/Creator").getUTF8Value());
       EXPECT_EQ(XmpValue(xmp, "pdf:Producer"), info.getKey("/Producer").getUTF8Value());
       // The two places write dates in different syntaxes, so each is held against its own
       // constant for the same instant.
       EXPECT_EQ(XmpValue(xmp, "xmp:CreateDate"), kXmpDate);
       EXPECT_EQ(XmpValue(xmp, "xmp:ModifyDate"), kXmpDate);
       EXPECT_EQ(XmpValue(xmp, "xmp:MetadataDate"), kXmpDate);
       // Plain text here, but a name with a slash in the info dictionary, so the two cannot be
       // compared directly.
       EXPECT_EQ(XmpValue(xmp, "pdf:Trapped"), "False");
       EXPECT_EQ(info.getKey("/Trapped").getName(), "/False");
       EXPECT_EQ(XmpValue(xmp, "xmpMM:VersionID"), "1");
       EXPECT_EQ(XmpValue(xmp, "xmpMM:RenditionClass"), "default");
       // The document ID is a UUID made from the file identifier.
       const std::string documentId = XmpValue(xmp, "xmpMM:DocumentID");
       // 5 characters of "uuid:" and 36 of the UUID with its hyphens make 41.
       ASSERT_EQ(documentId.size(), 41u) << documentId;
       EXPECT_EQ(documentId.substr(0, 5), "uuid:");
       std::string hex;
       for (const char byte : f.pdf->getTrailer().getKey("/ID").getArrayItem(0).getStringValue()) {
         static constexpr char kDigits[] = "0123456789abcdef";
         // char may be signed; without the cast a byte from 0x80 up would give a negative index.
         // As an example, 0x9f turns into '9' and 'f'.
         const auto c = static_cast<unsigned char>(byte);
         hex += kDigits[c >> 4];
         hex += kDigits[c & 15];
       }
       // Compares the first group of the UUID, 8 digits from the first 4 identifier bytes. The
       // digits after the first hyphen are not checked.
       EXPECT_EQ(documentId.substr(5, 8), hex.substr(0, 8)) << documentId << " " << hex;
     }},
    {"OutputIntentFogra39WithItsCmykPrinterProfile",
     [](const PdfxFile& f) {
       QPDFObjectHandle intents = f.pdf->getRoot().getKey("/OutputIntents");
       ASSERT_TRUE(intents.isArray());
       ASSERT_EQ(intents.getArrayNItems(), 1);
       QPDFObjectHandle intent = intents.getArrayItem(0);
       EXPECT_EQ(intent.getKey("/Type").getName(), "/OutputIntent");
       EXPECT_EQ(intent.getKey("/S").getName(), "/GTS_PDFX");
       EXPECT_EQ(intent.getKey("/OutputConditionIdentifier").getUTF8Value(), "FOGRA39");
       EXPECT_EQ(intent.getKey("/RegistryName").getUTF8Value(), "http://www.color.org");
       QPDFObjectHandle profile = intent.getKey("/DestOutputProfile");
       ASSERT_TRUE(profile.isStream());
       // The number of colour components: four for CMYK.
       EXPECT_EQ(profile.getDict().getKey("/N").getIntValue(), 4);
       const std::string icc = StreamBytes(profile);
       // An ICC header is 128 bytes long, so past this point the fixed offsets below are inside
       // the data.
       ASSERT_GT(icc.size(), 128u);
       // Reads a big-endian number, as ICC profiles store them: the bytes 00 00 02 0c give 524.
       const auto be32 = [&icc](std::size_t at) {
         std::uint32_t value = 0;
         for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(icc[at + i]);
         return value;
       };
       EXPECT_EQ(be32(0), icc.size());  // the header's own size field
       // From here the header fields are read at their fixed offsets: device class at 12, colour
       // space at 16, connection space at 20, signature at 36.
       EXPECT_EQ(icc.substr(12, 4), "prtr");
       EXPECT_EQ(icc.substr(16, 4), "CMYK");
       // Signatures are four characters long, so the shorter names are filled up with a space.
       EXPECT_TRUE(icc.substr(20, 4) == "Lab " || icc.substr(20, 4) == "XYZ ") << icc.substr(20, 4);
       // Byte 8 is the major version of the profile format.
       EXPECT_TRUE(icc[8] == 2 || icc[8] == 4) << static_cast<int>(icc[8]);
       EXPECT_EQ(icc.substr(36, 4), "acsp");
     }},
    {"ColoursOnlyGrayCmykOrSeparationWithCmykAlternate",
     [](const PdfxFile& f) {
       int namedSpaces = 0;
       for (QPDFPageObjectHelper page : Pages(f)) {
         std::set<std::string> spaces;
         // getAttribute also finds resources inherited from the page tree; false asks for the
         // object itself, not a copy for this page.
         QPDFObjectHandle resources = page.getAttribute("/Resources", false);
         CheckColourSpaces(resources, spaces);
         ColourOperators pageColours(spaces);
         page.parseContents(&pageColours);
         namedSpaces += pageColours.named;
         for (const auto& key : resources.getKey("/XObject").getKeys()) {
           // A new parser for each form, so no operand is carried over from the stream before. The
           // names are looked up among the page's colour spaces.
           ColourOperators formColours(spaces);
           QPDFObjectHandle::parseContentStream(resources.getKey("/XObject").getKey(key), &formColours);
           namedSpaces += formColours.named;
         }
       }
       // Without this the row would also pass if the streams named no colour space at all.
       EXPECT_GT(namedSpaces, 0) << "the marks are drawn in the registration colour";
     }},
    {"EveryFontEmbedded",
     [](const PdfxFile& f) {
       // pdffonts: two heading lines, then one line per font whose "emb" column says yes.
       std::istringstream lines(f.pdffonts);
       std::string line;
       std::getline(lines, line);
       // The heading tells where the column starts, so the row does not depend on how wide the
       // columns before it are.
       const std::size_t emb = line.find("emb");
       ASSERT_NE(emb, std::string::npos) << f.pdffonts;
       // Drops the line of dashes below the heading.
       std::getline(lines, line);
       int fonts = 0;
       while (std::getline(lines, line)) {
         ++fonts;
         EXPECT_EQ(line.substr(emb, 3), "yes") << line;
       }
       // Also catches an empty listing, for which the loop above would check nothing.
       EXPECT_EQ(fonts, 1) << f.pdffonts;
       // The inner find gives the end of the first line, the outer one the end of the second; one
       // further is the start of the first font's line.
       EXPECT_EQ(f.pdffonts.find("NimbusSans-Bold                      Type 1C           WinAnsi          yes"),
                 f.pdffonts.find('\n', f.pdffonts.find('\n') + 1) + 1)
           << f.pdffonts;
       QPDFObjectHandle font = Pages(f).front().getAttribute("/Resources", false).getKey("/Font").getKey("/F1");
       QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
       EXPECT_EQ(descriptor.getKey("/FontFile3").getDict().getKey("/Subtype").getName(), "/Type1C");
       EXPECT_EQ(font.getKey("/Widths").getArrayNItems(), 224);
       for (const char* key : {"/Flags", "/FontBBox", "/ItalicAngle", "/Ascent", "/Descent", "/CapHeight", "/StemV"}) {
         EXPECT_TRUE(descriptor.hasKey(key)) << key;
       }
     }},
    {"TrimBoxAndBleedBoxOnEveryPage",
     [](const PdfxFile& f) {
       const auto pages = Pages(f);
       ASSERT_EQ(pages.size(), kPages);
       for (QPDFPageObjectHelper page : pages) {
         // Looked up in the page's own dictionary, because these boxes are not inherited from the
         // page tree.
         EXPECT_TRUE(page.getObjectHandle().getKey("/TrimBox").isArray());
         EXPECT_TRUE(page.getObjectHandle().getKey("/BleedBox").isArray());
       }
       // 3 mm bleed around the trim, 12 mm of slug for the marks: poppler reads the same.
       for (std::size_t n = 1; n <= kPages; ++n) {
         // pdfinfo right-aligns the page number in a fixed width, so these four spaces fit numbers
         // of one digit only.
         const std::string page = "Page    " + std::to_string(n);
         // In points, at 72 to 25.4 mm: the trim starts at 12 + 3 = 15 mm, which is 42.52, and the
         // bleed at 12 mm, which is 34.02.
         EXPECT_NE(f.pdfinfoBoxes.find(page + " TrimBox:      42.52    42.52   694.49   941.10\n"), std::string::npos)
             << f.pdfinfoBoxes;
         EXPECT_NE(f.pdfinfoBoxes.find(page + " BleedBox:     34.02    34.02   702.99   949.61\n"), std::string::npos)
             << f.pdfinfoBoxes;
       }
     }},
    {"NoArtBox",
     [](const PdfxFile& f) {
       for (QPDFPageObjectHelper page : Pages(f)) EXPECT_FALSE(page.getObjectHandle().hasKey("/ArtBox"));
       // poppler then shows the crop box, the default, as the art box.
       EXPECT_NE(f.pdfinfoBoxes.find("Page    1 ArtBox:        0.00     0.00   737.01   983.62\n"), std::string::npos)
           << f.pdfinfoBoxes;
     }},
    {"QpdfCheckClean",
     [](const PdfxFile& f) {
       EXPECT_EQ(f.qpdfCheckStatus, 0) << f.qpdfCheck;
       // The text is searched as well as the status, so a printed warning fails the row whatever
       // the program returned.
       EXPECT_EQ(f.qpdfCheck.find("WARNING"), std::string::npos) << f.qpdfCheck;
     }},
};

INSTANTIATE_TEST_SUITE_P(Rules, PdfxRules, ::testing::ValuesIn(kRules),
                         [](const auto& test) { return std::string(test.param.name); });

// --- beside the table ----------------------------------------------------------

class PdfxFiles : public ::testing::Test {
 protected:
  // Each test gets a new fixture and with it an empty folder, so tests can reuse file names such
  // as x.pdf.
  testsupport::TempFolder folder_;
};

// The text operations of every page, as they are written.
std::vector<std::vector<testsupport::ContentOperation>> TextOperations(const fs::path& path) {
  std::vector<std::vector<testsupport::ContentOperation>> pages;
  for (const auto& page : testsupport::ReadPdf(path).pages) {
    std::vector<testsupport::ContentOperation> text;
    for (const auto& operation : page.operations) {
      // Tf picks font and size, Td moves to the line and Tj shows it: together they fix what is
      // drawn where.
      if (operation.op == "Tf" || operation.op == "Td" || operation.op == "Tj") text.push_back(operation);
    }
    pages.push_back(std::move(text));
  }
  return pages;
}

// The lines sit where the standard font puts them today: the same page with
// the same bleed and marks, PDF/X off (and its boxes on), places every line
// at the same numbers, to the last digit, and draws the same content. (The
// info line, which names the boxes, is left out: it says "Trim Bleed" here.)
TEST_F(PdfxFiles, TextSitsWhereItSitsWithoutTheMode) {
  const EpochSet epoch(kEpoch);
  PageSetup pdfx = AcceptanceSetup(folder_.File("x.pdf"));
  pdfx.marks.info = false;
  // Very wide and very narrow letters, and some beyond ASCII, so that differing character widths
  // have a chance to move the lines.
  pdfx.pageText = "Wide WWW and narrow iii: Æøå €";
  ASSERT_EQ(Write(pdfx), "");
  // Copied from the first setup, so the two files differ in nothing but what is set below.
  PageSetup today = pdfx;
  today.pdfx = false;
  today.boxes = true;
  today.outputPath = folder_.File("today.pdf").string();
  ASSERT_EQ(Write(today), "");

  const auto withMode = TextOperations(pdfx.outputPath);
  const auto without = TextOperations(today.outputPath);
  ASSERT_EQ(withMode.size(), kPages);
  ASSERT_EQ(withMode.size(), without.size());
  for (std::size_t page = 0; page < kPages; ++page) {
    // Stops before the loops index both lists with the same counters.
    ASSERT_EQ(withMode[page].size(), without[page].size());
    ASSERT_EQ(withMode[page].size(), 6u);  // two lines: Tf, Td, Tj each
    for (std::size_t i = 0; i < withMode[page].size(); ++i) {
      EXPECT_EQ(withMode[page][i].op, without[page][i].op);
      ASSERT_EQ(withMode[page][i].operands.size(), without[page][i].operands.size());
      for (std::size_t k = 0; k < withMode[page][i].operands.size(); ++k) {
        // Compares the operands as written, so 12 and 12.0 would count as different.
        EXPECT_EQ(withMode[page][i].operands[k].text, without[page][i].operands[k].text) << page << " " << i;
      }
    }
  }
  // The whole content stream is compared last; the loop above already shows which operand differs
  // when it is a matter of position.
  const auto pdfxPages = testsupport::ReadPdf(pdfx.outputPath).pages;
  const auto todayPages = testsupport::ReadPdf(today.outputPath).pages;
  for (std::size_t page = 0; page < kPages; ++page) EXPECT_EQ(pdfxPages[page].content, todayPages[page].content);
}

TEST_F(PdfxFiles, TheSameEpochGivesTheSameBytesAndAnotherOneAnotherIdentifier) {
  PageSetup setup = AcceptanceSetup(folder_.File("one.pdf"));
  std::string first, second, later;
  {
    const EpochSet epoch(kEpoch);
    ASSERT_EQ(Write(setup), "");
    first = testsupport::ReadFileBytes(setup.outputPath);
    // A different name on purpose: equal bytes then also show that the output path does not get
    // into the file.
    setup.outputPath = folder_.File("two.pdf").string();
    ASSERT_EQ(Write(setup), "");
    second = testsupport::ReadFileBytes(setup.outputPath);
  }
  EXPECT_EQ(first, second);
  {
    // One second later, the smallest step the variable can express.
    const EpochSet epoch("1765800001");
    setup.outputPath = folder_.File("later.pdf").string();
    ASSERT_EQ(Write(setup), "");
    later = testsupport::ReadFileBytes(setup.outputPath);
  }
  // 72 characters hold the whole array: 4 for "/ID[" and twice 34 for 16 bytes in hex with their
  // angle brackets. If the array is not found, substr throws and the test fails.
  const auto idOf = [](const std::string& bytes) { return bytes.substr(bytes.find("/ID["), 72); };
  EXPECT_NE(idOf(first), idOf(later));
  EXPECT_NE(later.find("D:20251215120001Z"), std::string::npos);
  EXPECT_NE(later.find("2025-12-15T12:00:01Z"), std::string::npos);
}

// The identifier follows the content too: another page text, another /ID.
TEST_F(PdfxFiles, AnotherContentGivesAnotherIdentifier) {
  // The same epoch for both files, so the dates cannot be what makes the identifiers differ.
  const EpochSet epoch(kEpoch);
  PageSetup setup = AcceptanceSetup(folder_.File("a.pdf"));
  ASSERT_EQ(Write(setup), "");
  setup.pageText = "Test page!";
  setup.outputPath = folder_.File("b.pdf").string();
  ASSERT_EQ(Write(setup), "");
  const std::string a = testsupport::ReadFileBytes(folder_.File("a.pdf"));
  const std::string b = testsupport::ReadFileBytes(folder_.File("b.pdf"));
  EXPECT_NE(a.substr(a.find("/ID["), 72), b.substr(b.find("/ID["), 72));
}

// Without SOURCE_DATE_EPOCH the dates are now's.
TEST_F(PdfxFiles, WithoutTheVariableTheDateIsNow) {
  // Unsets the variable even if the environment running the tests has it.
  const EpochSet unset(nullptr);
  PageSetup setup = AcceptanceSetup(folder_.File("now.pdf"));
  setup.pageCount = 1;
  // Taken on both sides of the write, so the test needs no tolerance for a slow machine.
  const auto before = std::chrono::system_clock::now();
  ASSERT_EQ(Write(setup), "");
  const auto after = std::chrono::system_clock::now();
  const testsupport::PdfReadBack read = testsupport::ReadPdf(setup.outputPath);
  // at throws when the entry is missing, which fails the test instead of comparing an empty text.
  const std::string date = read.info.at("/CreationDate");
  const auto toSeconds = [](std::chrono::system_clock::time_point t) {
    // Cut to whole seconds like the date in the file. With a start at 12:00:00.9 and a date of
    // 12:00:00, comparing the full time would fail.
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  };
  // Compared as text: D:YYYYMMDDHHmmSSZ sorts like the time it names.
  const auto format = [](std::int64_t s) {
    const std::time_t t = static_cast<std::time_t>(s);
    std::tm utc{};
    gmtime_r(&t, &utc);
    // The date takes 17 characters and the closing zero, so the buffer has room to spare.
    char text[32];
    std::strftime(text, sizeof text, "D:%Y%m%d%H%M%SZ", &utc);
    return std::string(text);
  };
  EXPECT_GE(date, format(toSeconds(before)));
  EXPECT_LE(date, format(toSeconds(after)));
}

struct MissingFileCase {
  const char* name;
  const char* epoch;
  // Empty lets the writer use the font from its usual place, so that only the epoch is wrong in
  // that case.
  std::string fontFile;
  std::string messagePart;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one from PdfxFiles.
class PdfxRefusals : public PdfxFiles, public ::testing::WithParamInterface<MissingFileCase> {};

// A refusal reaches the user as the library's failure and leaves no file.
TEST_P(PdfxRefusals, NameWhatIsWrongAndLeaveNoFile) {
  const EpochSet epoch(GetParam().epoch);
  PageSetup setup = AcceptanceSetup(folder_.File("refused.pdf"));
  const std::string said = Write(setup, GetParam().fontFile);
  EXPECT_NE(said.find(GetParam().messagePart), std::string::npos) << said;
  // Both parts are required: the specific reason and the prefix that marks it as an error of the
  // PDF library.
  EXPECT_NE(said.find("PDF error: "), std::string::npos) << said;
  // The folder was empty before the write, so this also rules out a partial or temporary file
  // under another name.
  EXPECT_TRUE(folder_.FileNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PdfxRefusals,
    ::testing::Values(
        MissingFileCase{"MissingFont", kEpoch, "/nowhere/NimbusSans-Bold.otf",
                        "The font file '/nowhere/NimbusSans-Bold.otf' cannot be read: there is no such file. It comes "
                        "with the Debian package fonts-urw-base35."},
        MissingFileCase{"BadEpoch", "tomorrow", "", "SOURCE_DATE_EPOCH is 'tomorrow'"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
