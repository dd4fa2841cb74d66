// Text on the page: escaping, the UTF-8 to WinAnsi mapping, and where
// "position {px py}" puts a line.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "LibraryRun.h"
#include "TestCaseName.h"
#include "PdfReadBack.h"
#include "TempFolder.h"
#include "pdflib.h"

namespace {

using pdftests::CaseName;

using namespace std::string_literals;

// Operations of a page whose only content is one text line.
const std::vector<std::string> kOneTextLine = {"BT", "Tf", "Td", "Tj", "ET"};

// Keeps only the operator of each operation, in order, so that a page's whole sequence can be
// compared with kOneTextLine in one assertion.
std::vector<std::string> OperatorNames(const std::vector<testsupport::ContentOperation>& operations) {
  std::vector<std::string> names;
  for (const auto& operation : operations) names.push_back(operation.op);
  return names;
}

// Each input is judged twice: `codes` against the bytes in the content stream, `shown` against
// what an independent reader extracts. The input is a std::string because one case carries a NUL,
// which a plain C string would end at.
struct TextCase {
  const char* name;
  std::string input;
  const char* encoding;
  std::string codes;  // the string in the content stream, WinAnsi
  std::string shown;  // what pdftotext extracts, UTF-8
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase. Failure messages then show the case's name.
void PrintTo(const TextCase& text, std::ostream* out) { *out << text.name; }

class TextEscapingTest : public ::testing::TestWithParam<TextCase> {
 protected:
  // Must stay declared before path_, whose initialiser calls folder_.File: members are initialised
  // in declaration order.
  testsupport::TempFolder folder_;
  std::filesystem::path path_ = folder_.File("text.pdf");
};

// Writes one page with one line of text, then reads it back three ways: the parsed operations must
// be exactly one text line holding the expected codes, pdftotext must show the expected
// characters, and qpdf must accept the file.
TEST_P(TextEscapingTest, TextStaysOneStringAndShowsAsWinAnsi) {
  const TextCase& text = GetParam();
  const auto outcome = pdftests::RunWithNewObject([&](PDF* p) {
    // A failed ASSERT inside the lambda returns from the lambda only; the checks after
    // RunWithNewObject still run.
    ASSERT_EQ(PDF_begin_document(p, path_.c_str(), 0, ""), 1);
    PDF_begin_page_ext(p, 600.0, 200.0, "");
    PDF_setfont(p, PDF_load_font(p, "Helvetica-Bold", 0, text.encoding, ""), 12.0);
    // With a NUL inside, the length says where the text ends.
    const int length = text.input.find('\0') == std::string::npos ? 0 : static_cast<int>(text.input.size());
    // For "a\0b" the length passed is 3; c_str() alone would seem to end after the "a".
    PDF_fit_textline(p, text.input.c_str(), length, 20.0, 100.0, "");
    PDF_end_page_ext(p, "");
    PDF_end_document(p, "");
  });
  ASSERT_TRUE(outcome.completed) << outcome.message;

  const auto pdf = testsupport::ReadPdf(path_);
  EXPECT_FALSE(pdf.anyWarnings);
  const auto& operations = pdf.pages.at(0).operations;
  // Fatal on purpose, since operations[3] below relies on the sequence. It also proves that text
  // such as ") Tj ET BT /F1 99 Tf (" stayed inside its string: had it broken out, more operators
  // would appear here.
  ASSERT_EQ(OperatorNames(operations), kOneTextLine) << pdf.pages.at(0).content;
  // Index 3 is the Tj of kOneTextLine, and its one operand is the shown string with escapes
  // already resolved.
  EXPECT_EQ(operations[3].operands.at(0).text, text.codes);

  const auto extracted = testsupport::PdfToText(path_);
  EXPECT_EQ(extracted.exitStatus, 0);
  EXPECT_EQ(extracted.standardError, "");
  // A search and not a comparison, because pdftotext adds layout blanks, line ends and a form feed
  // around the text.
  EXPECT_NE(extracted.standardOutput.find(text.shown), std::string::npos)
      << "pdftotext gave: " << extracted.standardOutput;
  EXPECT_EQ(testsupport::QpdfCheck(path_).exitStatus, 0);
}

// Replacement goes by code point: the family emoji is three emoji and two joiners, hence five
// question marks. Malformed bytes vary: the cut-off pair E2 82 gives one mark, the surrogate ED A0
// 80 three. Some literals are split because a hex escape takes in every hex digit that follows, so
// "\xDF" directly before "e" would be read as one longer escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextEscapingTest,
    ::testing::Values(
        TextCase{"Parentheses", "a(b)c) (", "host", "a(b)c) (", "a(b)c) ("},
        TextCase{"Backslash", "back\\slash \\n \\)", "host", "back\\slash \\n \\)", "back\\slash \\n \\)"},
        TextCase{"NewlineAndReturn", "line\nbreak\rend", "host", "line?break?end", "line?break?end"},
        TextCase{"Operators", "ET BT /F1 99 Tf (x) Tj", "host", "ET BT /F1 99 Tf (x) Tj", "ET BT /F1 99 Tf (x) Tj"},
        TextCase{"OperatorsAfterAClosingParenthesis", ") Tj ET BT /F1 99 Tf (", "host", ") Tj ET BT /F1 99 Tf (",
                 ") Tj ET BT /F1 99 Tf ("},
        TextCase{"ControlCharacters", "a\x01\x1b[31m\x7f\tb\rc", "host", "a??[31m??b?c", "a??[31m??b?c"},
        TextCase{"StructureWords", "endstream endobj %%EOF", "host", "endstream endobj %%EOF",
                 "endstream endobj %%EOF"},
        TextCase{"GermanAndEuro", "Grüße €", "host",
                 "Gr\xFC\xDF"
                 "e \x80",
                 "Grüße €"},
        TextCase{"Cp1252Punctuation", "‘a’ “b” – — …", "host",
                 "\x91"
                 "a\x92 \x93"
                 "b\x94 \x96 \x97 \x85",
                 "‘a’ “b” – — …"},
        TextCase{"WinAnsiExtras", "€uro über œuvre", "host",
                 "\x80uro \xFC"
                 "ber \x9C"
                 "uvre",
                 "€uro über œuvre"},
        TextCase{"NotInWinAnsi", "日本 Ω ok", "host", "?? ? ok", "?? ? ok"},
        TextCase{"RightToLeft", "שלום مرحبا", "host", "???? ?????", "???? ?????"},
        TextCase{"BidiOverride", "\u202Etxet", "host", "?txet", "?txet"},
        // One character each, however many bytes or code points make it up.
        TextCase{"Emoji", "\U0001F642 ok", "host", "? ok", "? ok"},
        TextCase{"EmojiFamily", "\U0001F468\u200D\U0001F469\u200D\U0001F467", "host", "?????", "?????"},
        TextCase{"InvalidUtf8",
                 "a\xFF"
                 "b\xC3(c",
                 "host", "a?b?(c", "a?b?(c"},
        TextCase{"TruncatedAtEnd", "x\xE2\x82", "host", "x?", "x?"},
        TextCase{"Overlong", "<\xC0\xAF>", "host",
                 "<?"
                 "?>",
                 "<?"
                 "?>"},
        TextCase{"Surrogate", "s\xED\xA0\x80", "host", "s???", "s???"},
        TextCase{"NulByte", "a\0b"s, "host", "a?b", "a?b"},
        TextCase{"WinAnsiBytes", "\x80uro 5 \x81 caf\xE9", "winansi", "\x80uro 5 ? caf\xE9", "€uro 5 ? café"}),
    CaseName<TextCase>);

// Helvetica-Bold widths (1/1000 em) from its AFM, and its cap height, stated
// here on their own so a wrong table or formula shows.
constexpr double kCapHeight = 729.0;
// Sums to 1000, so at size 10 the line is exactly 10 units wide.
constexpr double kUnitsHI = 722 + 278;                                                 // H I
// Sums to 8170, or 326.8 units at size 40. It is a plain sum of glyph widths, with no kerning
// between pairs.
constexpr double kUnitsTestPage = 611 + 556 + 556 + 333 + 278 + 611 + 556 + 611 + 556  // Test page
                                  + 278 + 667 + 556 + 611 + 556 + 278 + 556;           // " Page 1"
// One width per character, not per UTF-8 byte: seven widths for eleven bytes, 3779 in all.
constexpr double kUnitsGermanEuro = 778 + 389 + 611 + 611 + 556 + 278 + 556;           // Grüße €

// The two percentages restate by hand what `options` asks for, so that the test also covers how
// the option string is read.
struct PlacementCase {
  const char* name;
  const char* text;
  double units;
  double size;
  const char* options;
  double acrossPercent;
  double upPercent;
};

void PrintTo(const PlacementCase& placement, std::ostream* out) { *out << placement.name; }

class TextPlacementTest : public ::testing::TestWithParam<PlacementCase> {
 protected:
  testsupport::TempFolder folder_;
  std::filesystem::path path_ = folder_.File("placement.pdf");
};

// Reads the Td operands back from the file and compares them with a start point worked out here
// from the case's widths and percentages.
TEST_P(TextPlacementTest, LineStartsWhereTheReferencePointSays) {
  const PlacementCase& placement = GetParam();
  // x and y are half the page's width and height, so the reference point is the centre of the
  // page.
  const double x = 325.98425196850394;
  const double y = 449.29133858267716;
  double measured = 0.0;
  ASSERT_TRUE(pdftests::WriteOnePage(path_, 651.9685039370079, 898.5826771653543, [&](PDF* p, int font) {
                PDF_setfont(p, font, placement.size);
                PDF_fit_textline(p, placement.text, 0, x, y, placement.options);
                measured = PDF_stringwidth(p, placement.text, font, placement.size);
              }).completed);

  const auto pdf = testsupport::ReadPdf(path_);
  const auto moves = testsupport::OperationsNamed(pdf.pages.at(0).operations, "Td");
  ASSERT_EQ(moves.size(), 1u);
  // "HI" at size 10 is 10 wide and 7.29 high. With {50 50} the line starts 5 left of x and 3.645
  // below y; with {0 0} it starts at the reference point itself.
  const double width = placement.units * placement.size / 1000.0;
  const double capHeight = kCapHeight * placement.size / 1000.0;
  // These comparisons have no tolerance. Reordering the multiplications and divisions here can
  // change the last bit and fail the test, and the numbers in the file must read back as the very
  // same doubles.
  EXPECT_EQ(measured, width);  // PDF_stringwidth gives the width the line is placed by
  EXPECT_EQ(moves[0].operands.at(0).number, x - width * (placement.acrossPercent / 100.0));
  EXPECT_EQ(moves[0].operands.at(1).number, y - capHeight * (placement.upPercent / 100.0));
}

// Besides plain pairs, the cases cover a single number standing for both directions, extra blanks
// around the braces, and an empty list, which acts like {0 0}.
INSTANTIATE_TEST_SUITE_P(
    Positions, TextPlacementTest,
    ::testing::Values(PlacementCase{"Centred", "HI", kUnitsHI, 10.0, "position {50 50}", 50, 50},
                      PlacementCase{"BigLine", "Test page Page 1", kUnitsTestPage, 40.0, "position {50 50}", 50, 50},
                      PlacementCase{"NonAscii", "Grüße €", kUnitsGermanEuro, 20.0, "position {50 50}", 50, 50},
                      PlacementCase{"OneValueForBoth", "HI", kUnitsHI, 10.0, "position 50", 50, 50},
                      PlacementCase{"TopRight", "HI", kUnitsHI, 10.0, " position { 100 100 } ", 100, 100},
                      PlacementCase{"Origin", "HI", kUnitsHI, 10.0, "position {0 0}", 0, 0},
                      PlacementCase{"NoOptions", "HI", kUnitsHI, 10.0, "", 0, 0}),
    CaseName<PlacementCase>);

// A number attribute of the <line> element at `line` in pdftotext's box
// output, read without the locale (NaN when it is missing).
double LineAttribute(const std::string& xhtml, std::size_t line, const std::string& name) {
  // The leading blank and the `="` make the whole attribute name match, not the tail of a longer
  // one.
  const auto start = xhtml.find(" " + name + "=\"", line);
  const auto end = xhtml.find('>', line);
  // A match beyond the closing `>` belongs to a later element, so it counts as missing.
  if (start == std::string::npos || start > end) return std::nan("");
  // Skips the blank, the name, the equals sign and the quote: name.size() + 3 characters.
  const char* digits = xhtml.data() + start + name.size() + 3;
  // from_chars leaves the value alone when it finds no number, so NaN remains and fails whichever
  // check uses it.
  double value = std::nan("");
  std::from_chars(digits, xhtml.data() + end, value);
  return value;
}

// poppler places glyphs with its own Helvetica-Bold metrics: the line it finds
// must be centred on the reference point.
TEST(TextPlacementReaderTest, PopplerSeesTheLineCentred) {
  testsupport::TempFolder folder;
  const auto path = folder.File("centred.pdf");
  const double x = 325.98425196850394;
  const double y = 449.29133858267716;
  const double pageHeight = 898.5826771653543;
  ASSERT_TRUE(pdftests::WriteOnePage(path, 651.9685039370079, pageHeight, [&](PDF* p, int font) {
                PDF_setfont(p, font, 40.0);
                PDF_fit_textline(p, "Test page Page 1", 0, x, y, "position {50 50}");
              }).completed);

  const auto boxes = testsupport::RunProgram({"pdftotext", "-bbox-layout", path.string(), "-"});
  ASSERT_EQ(boxes.exitStatus, 0) << boxes.standardError;
  // The page holds a single line of text, so the first element found is the one wanted.
  const auto line = boxes.standardOutput.find("<line ");
  ASSERT_NE(line, std::string::npos) << boxes.standardOutput;
  const double xMin = LineAttribute(boxes.standardOutput, line, "xMin");
  const double yMin = LineAttribute(boxes.standardOutput, line, "yMin");
  const double xMax = LineAttribute(boxes.standardOutput, line, "xMax");
  const double yMax = LineAttribute(boxes.standardOutput, line, "yMax");
  // The middle of the box is compared, which needs no knowledge of where either edge lies.
  EXPECT_NEAR((xMin + xMax) / 2.0, x, 0.01);
  EXPECT_NEAR(xMax - xMin, kUnitsTestPage * 40.0 / 1000.0, 0.01);
  // poppler's box runs from the font's descent to its ascent; the baseline lies
  // half the cap height below the reference point.
  const double baselineFromTop = pageHeight - (y - kCapHeight * 40.0 / 1000.0 / 2.0);
  // PDF measures y from the bottom and poppler's box from the top, hence the subtraction from the
  // page height. Half the cap height at size 40 is 14.58, which puts the baseline about 463.87
  // below the top edge; the box must enclose it.
  EXPECT_GT(baselineFromTop, yMin);
  EXPECT_LT(baselineFromTop, yMax);
}

}  // namespace
