// A small document read back by independent readers: page tree, page sizes,
// information, the shared font, and the content operators with their values.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ExternalTools.h"
#include "LibraryRun.h"
#include "PdfReadBack.h"
#include "TempFolder.h"
#include "pdflib.h"

namespace {

using pdftests::RunWithNewObject;
using testsupport::ContentOperation;
using testsupport::Operand;

// Each test writes a PDF through the PDF_ calls inside a callback, checks the outcome, and then
// reads the finished file back from disk. The page table serves both sides: WriteThreePages draws
// from it, and the structure test takes its expected page count and sizes from it. Other tests
// write documents of their own to pin exact operands, information strings and the reuse of one
// object. The fixture supplies the folder and path they write to.
struct PageToWrite {
  double width;
  double height;
  std::string text;
};

// Two pages share a size and the third differs, so a page box taken from the wrong page shows up.
// 400.5 and 250.25 are exact in binary, which lets the boxes be compared with plain equality. The
// texts differ so that their order can be checked.
const std::vector<PageToWrite> kPages = {
    {200.0, 300.0, "First page"},
    {200.0, 300.0, "Second page"},
    {400.5, 250.25, "Wide page"},
};

// Three pages, the last of another size; the font is loaded on every page as
// the frame page writer does.
void WriteThreePages(PDF* p, const std::filesystem::path& path) {
  // A fatal assertion needs a function returning void and leaves only this function, so the test
  // that called it carries on. The length 0 marks the name as null-terminated.
  ASSERT_EQ(PDF_begin_document(p, path.c_str(), 0, ""), 1) << PDF_get_errmsg(p);
  PDF_set_info(p, "Creator", "Morvantic");
  PDF_set_info(p, "Author", "Quennet");
  // Title is set twice and the test reads back the second value, so a later call must replace the
  // earlier one.
  PDF_set_info(p, "Title", "An early title");
  PDF_set_info(p, "Title", "PDF test page");
  for (const PageToWrite& page : kPages) {
    PDF_begin_page_ext(p, page.width, page.height, "");
    // Three loads of the same name and encoding must still end in one font object, which the
    // structure test checks by object number and by counting in the raw bytes.
    const int font = PDF_load_font(p, "Helvetica-Bold", 0, "host", "");
    PDF_setfont(p, font, 12.0);
    PDF_fit_textline(p, page.text.c_str(), 0, 20.0, 40.0, "");
    // The order of calls fixes the expected operators: the text gives BT to ET, then come w, m, l
    // and S. Moving a call here changes the list that the test compares.
    PDF_setlinewidth(p, 2.0);
    PDF_moveto(p, 1.0, 1.0);
    PDF_lineto(p, page.width - 1.0, page.height - 1.0);
    PDF_stroke(p);
    PDF_end_page_ext(p, "");
  }
  PDF_end_document(p, "");
}

std::vector<std::string> OperatorNames(const std::vector<ContentOperation>& operations) {
  std::vector<std::string> names;
  for (const auto& operation : operations) names.push_back(operation.op);
  return names;
}

// Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. An
// operand of the wrong kind is reported but still adds an entry, so positions in the result match
// those of the operands.
std::vector<double> Numbers(const ContentOperation& operation) {
  std::vector<double> numbers;
  for (const Operand& operand : operation.operands) {
    EXPECT_EQ(operand.kind, Operand::Kind::Number) << operation.op << " operand " << operand.text;
    numbers.push_back(operand.number);
  }
  return numbers;
}

class DocumentStructureTest : public ::testing::Test {
 protected:
  // Must stay declared before path_, whose initialiser calls it; members are initialised in order
  // of declaration.
  testsupport::TempFolder folder_;
  std::filesystem::path path_ = folder_.File("structure.pdf");
};

TEST_F(DocumentStructureTest, PagesSizesInformationAndFontReadBack) {
  const auto outcome = RunWithNewObject([&](PDF* p) { WriteThreePages(p, path_); });
  ASSERT_TRUE(outcome.completed) << outcome.apiName << ": " << outcome.message;

  const auto pdf = testsupport::ReadPdf(path_);
  EXPECT_FALSE(pdf.anyWarnings) << (pdf.warnings.empty() ? "" : pdf.warnings.front());
  // Fatal because the loop indexes the pages read back by the table's count, and a shorter list
  // would be read past its end.
  ASSERT_EQ(pdf.pages.size(), kPages.size());
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    SCOPED_TRACE("page " + std::to_string(i + 1));
    const auto& page = pdf.pages[i];
    EXPECT_EQ(page.mediaBox, (std::array<double, 4>{0.0, 0.0, kPages[i].width, kPages[i].height}));
    // Makes the begin() calls below valid, including those on page 0, which has passed this check
    // before any later page is compared with it.
    ASSERT_EQ(page.fonts.size(), 1u);
    const auto& font = page.fonts.begin()->second;
    EXPECT_EQ(font.type, "/Font");
    EXPECT_EQ(font.subtype, "/Type1");
    EXPECT_EQ(font.baseFont, "/Helvetica-Bold");
    EXPECT_EQ(font.encoding, "/WinAnsiEncoding");
    // One font object and one resources dictionary for the whole document.
    EXPECT_NE(font.objectNumber, 0);
    // On the first page this compares a number with itself; it tells something from the second
    // page on. The check for non-zero matters because numbers that were all 0 would also be equal.
    EXPECT_EQ(font.objectNumber, pdf.pages[0].fonts.begin()->second.objectNumber);
    EXPECT_NE(page.resourcesObjectNumber, 0);
    EXPECT_EQ(page.resourcesObjectNumber, pdf.pages[0].resourcesObjectNumber);
    // Every page starts in the default graphics state, so sets font and width again.
    EXPECT_EQ(OperatorNames(page.operations),
              (std::vector<std::string>{"BT", "Tf", "Td", "Tj", "ET", "w", "m", "l", "S"}));
  }
  EXPECT_EQ(pdf.info.at("/Creator"), "Morvantic");
  EXPECT_EQ(pdf.info.at("/Author"), "Quennet");
  EXPECT_EQ(pdf.info.at("/Title"), "PDF test page");

  const std::string bytes = testsupport::ReadFileBytes(path_);
  // Searching backwards from position 0 can match only at the start, so this tests the prefix
  // without scanning the file.
  EXPECT_EQ(bytes.rfind("%PDF-1.", 0), 0u);
  std::size_t fontObjects = 0;
  // Counting in the raw bytes also catches a font object that no page refers to. It relies on the
  // font dictionary being written uncompressed.
  for (auto at = bytes.find("/BaseFont"); at != std::string::npos; at = bytes.find("/BaseFont", at + 1)) {
    ++fontObjects;
  }
  EXPECT_EQ(fontObjects, 1u);
}

TEST_F(DocumentStructureTest, ToolsAcceptTheFileAndFindItsText) {
  ASSERT_TRUE(RunWithNewObject([&](PDF* p) { WriteThreePages(p, path_); }).completed);

  const auto check = testsupport::QpdfCheck(path_);
  EXPECT_EQ(check.exitStatus, 0) << check.standardOutput << check.standardError;
  EXPECT_NE(check.standardOutput.find("No syntax or stream encoding errors"), std::string::npos)
      << check.standardOutput;
  EXPECT_EQ(check.standardOutput.find("WARNING"), std::string::npos) << check.standardOutput;

  const auto text = testsupport::PdfToText(path_);
  EXPECT_EQ(text.exitStatus, 0);
  EXPECT_EQ(text.standardError, "");
  const auto first = text.standardOutput.find("First page");
  const auto second = text.standardOutput.find("Second page");
  const auto wide = text.standardOutput.find("Wide page");
  // Only the last text needs a fatal check. A missing text gives npos, the largest value, so a
  // missing first or second page fails one of the comparisons below, but a missing last page would
  // pass them.
  ASSERT_NE(wide, std::string::npos) << text.standardOutput;
  EXPECT_LT(first, second);
  EXPECT_LT(second, wide);
  // pdftotext ends each page with a form feed, so three pages give three.
  EXPECT_EQ(std::count(text.standardOutput.begin(), text.standardOutput.end(), '\f'), 3);

  const auto drawn = testsupport::MutoolDrawText(path_);
  EXPECT_EQ(drawn.exitStatus, 0) << drawn.standardError;
  EXPECT_EQ(drawn.standardError.find("error"), std::string::npos) << drawn.standardError;
  EXPECT_NE(drawn.standardOutput.find("Wide page"), std::string::npos) << drawn.standardOutput;
}

TEST_F(DocumentStructureTest, ContentCarriesTheExactValuesPassed) {
  const auto outcome = pdftests::WriteOnePage(path_, 300.0, 400.0, [](PDF* p, int font) {
    PDF_setfont(p, font, 12.5);
    PDF_fit_textline(p, "Hi", 0, 50.5, 60.75, "");
    // These values carry up to 17 significant digits, so rounding on output would show. The x of
    // the start and the y of the end differ first in the thirteenth decimal and must stay
    // distinct.
    PDF_setlinewidth(p, 0.28346456692913385);
    PDF_moveto(p, 28.346456692913385, 870.2362204724409);
    PDF_lineto(p, 623.6220472440945, 28.34645669291342);
    PDF_stroke(p);
  });
  ASSERT_TRUE(outcome.completed) << outcome.message;

  const auto pdf = testsupport::ReadPdf(path_);
  EXPECT_FALSE(pdf.anyWarnings);
  ASSERT_EQ(pdf.pages.size(), 1u);
  const auto& operations = pdf.pages[0].operations;
  // Fatal because the checks below pick operations by position: 1 is Tf, 2 Td, 3 Tj, 5 w, 6 m and
  // 7 l. ET and S, at 4 and 8, take no operands.
  ASSERT_EQ(OperatorNames(operations), (std::vector<std::string>{"BT", "Tf", "Td", "Tj", "ET", "w", "m", "l", "S"}));
  EXPECT_EQ(operations[1].operands.at(0).text, "/F1");
  EXPECT_EQ(operations[1].operands.at(1).number, 12.5);
  EXPECT_EQ(Numbers(operations[2]), (std::vector<double>{50.5, 60.75}));
  EXPECT_EQ(operations[3].operands.at(0).kind, Operand::Kind::String);
  EXPECT_EQ(operations[3].operands.at(0).text, "Hi");
  EXPECT_EQ(Numbers(operations[5]), (std::vector<double>{0.28346456692913385}));
  EXPECT_EQ(Numbers(operations[6]), (std::vector<double>{28.346456692913385, 870.2362204724409}));
  EXPECT_EQ(Numbers(operations[7]), (std::vector<double>{623.6220472440945, 28.34645669291342}));
  EXPECT_TRUE(pdf.pages[0].fonts.count("/F1"));

  // The stream holds nothing but these operators, one a line.
  EXPECT_EQ(pdf.pages[0].content,
            "BT\n/F1 12.5 Tf\n50.5 60.75 Td\n(Hi)Tj\nET\n"
            "0.28346456692913385 w\n"
            "28.346456692913385 870.2362204724409 m\n"
            "623.6220472440945 28.34645669291342 l\n"
            "S\n");
}

// Information values are text strings: escaped when plain ASCII, UTF-16 otherwise.
TEST_F(DocumentStructureTest, InformationValuesReadBackUnchanged) {
  // Each entry strains a different rule: characters outside ASCII, unbalanced parentheses with a
  // backslash, a CR LF pair that a reader would turn into a single LF if left unescaped, a control
  // character, and a key whose space, slash and hash need escapes in a PDF name. The Author
  // literal is split because the c after \x01 is a hex digit.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"Title", "Grüße € 日本"},
      {"Subject", "Paren (x and \\ backslash) ("},
      {"Keywords", "tab\there\r\nnext line"},
      {"Author",
       "\x01"
       "control"},
      {"Custom Key/#", "custom"},
  };
  ASSERT_TRUE(RunWithNewObject([&](PDF* p) {
                ASSERT_EQ(PDF_begin_document(p, path_.c_str(), 0, ""), 1);
                for (const auto& [key, value] : entries) PDF_set_info(p, key.c_str(), value.c_str());
                PDF_begin_page_ext(p, 100.0, 100.0, "");
                PDF_end_page_ext(p, "");
                PDF_end_document(p, "");
              }).completed);

  const auto pdf = testsupport::ReadPdf(path_);
  EXPECT_FALSE(pdf.anyWarnings);
  for (const auto& [key, value] : entries) {
    // Stops before at() would throw on a missing key. Keys are looked up in decoded form with a
    // leading slash, as in "/Custom Key/#".
    ASSERT_TRUE(pdf.info.count("/" + key)) << key;
    EXPECT_EQ(pdf.info.at("/" + key), value) << key;
  }
  EXPECT_EQ(testsupport::QpdfCheck(path_).exitStatus, 0);
}

// Each document shows its own file name as text and must hold exactly one page, so a page carried
// over from the first document, or text written to the wrong file, fails the test. The font is
// obtained anew for each document, and its handle is not kept across them.
TEST_F(DocumentStructureTest, OneObjectWritesDocumentsOneAfterAnother) {
  const auto second = folder_.File("second.pdf");
  const auto outcome = RunWithNewObject([&](PDF* p) {
    for (const auto& path : {path_, second}) {
      const int font = pdftests::BeginDocumentWithFont(p, path);
      PDF_begin_page_ext(p, 100.0, 100.0, "");
      PDF_setfont(p, font, 10.0);
      PDF_fit_textline(p, path.filename().c_str(), 0, 5.0, 50.0, "");
      PDF_end_page_ext(p, "");
      PDF_end_document(p, "");
    }
  });
  ASSERT_TRUE(outcome.completed) << outcome.message;
  for (const auto& path : {path_, second}) {
    const auto pdf = testsupport::ReadPdf(path);
    EXPECT_FALSE(pdf.anyWarnings);
    EXPECT_EQ(pdf.pages.size(), 1u);
    EXPECT_NE(testsupport::PdfToText(path).standardOutput.find(path.filename().string()), std::string::npos);
  }
}

}  // namespace
