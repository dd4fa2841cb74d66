// The page's own code: its text built and parsed (also under a German locale),
// and the code mark written by the page writer, read back with libqpdf,
// rendered by Ghostscript at 300 dpi and decoded by zbarimg, which we did not write.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "FailingPageCodeEncoder.h"
#include "PageCode.h"
#include "PageCodeText.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TempFolder.h"
#include "WriteFramePages.h"

namespace {

namespace fs = std::filesystem;
using framepagetest::RecordingMessages;

// GoogleTest builds the test's name from this, so names must be unique within a suite and hold no
// spaces or dashes.
constexpr auto CaseName = [](const auto& test) { return std::string(test.param.name); };
constexpr double Pt(double mm) { return mm * 72.0 / 25.4; }

// --- the text ----------------------------------------------------------------

struct TextCase {
  const char* name;
  // Nine values in the order the text gives them: {3, 10, 215.9, 279.4, 12.5, 7.25, 190.125,
  // 260.1, 3.175} is P3/10 T215.9X279.4 O12.5/7.25 I190.125X260.1 B3.175.
  PageCodeText code;
  const char* text;
  PageCodeText readBack;  // the values after rounding to 0.001 mm
};

class PageCodeTextRoundTrip : public ::testing::TestWithParam<TextCase> {};

// The parser gets the expected text, not the formatter's result, so a fault in one direction
// cannot hide a matching fault in the other.
TEST_P(PageCodeTextRoundTrip, FormatsAndReadsBack) {
  const TextCase& c = GetParam();
  EXPECT_EQ(FormatPageCodeText(c.code), c.text);
  EXPECT_EQ(ParsePageCodeText(c.text), std::optional(c.readBack));
}

// Under de_DE the C library writes "210,5"; the code must not.
TEST_P(PageCodeTextRoundTrip, IgnoresAGermanLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer the pointer
  // refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale changes nothing, so leaving the test here needs no restoring.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale is missing";
  // Both results are taken under the German locale and checked only after the old one is back, so
  // a failed check cannot carry the locale into later tests.
  const std::string text = FormatPageCodeText(GetParam().code);
  const auto read = ParsePageCodeText(GetParam().text);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(text, GetParam().text);
  EXPECT_EQ(read, std::optional(GetParam().readBack));
}

// RoundedToMicrons covers both directions: 99.9996 becomes 100, 0.0004 becomes 0, 1.23456 becomes
// 1.235 and 0.0005 goes up to 0.001; 1e-9 must come out as 0, not in exponent form. In
// NegativeOffsets, -0.0001 must give 0 and not -0. The page numbers of LargestCounts are the
// largest a 32-bit int holds.
INSTANTIATE_TEST_SUITE_P(Texts, PageCodeTextRoundTrip,
                         ::testing::Values(TextCase{"DefaultPage",
                                                    {1, 1, 230, 317, 10, 10, 210, 297, 0},
                                                    "VARNHOLT1 P1/1 T230X317 O10/10 I210X297 B0",
                                                    {1, 1, 230, 317, 10, 10, 210, 297, 0}},
                                           TextCase{"Decimals",
                                                    {3, 10, 215.9, 279.4, 12.5, 7.25, 190.125, 260.1, 3.175},
                                                    "VARNHOLT1 P3/10 T215.9X279.4 O12.5/7.25 I190.125X260.1 B3.175",
                                                    {3, 10, 215.9, 279.4, 12.5, 7.25, 190.125, 260.1, 3.175}},
                                           TextCase{"RoundedToMicrons",
                                                    {2, 3, 100.00049, 99.9996, 0.0004, 1.23456, 1e-9, 50, 0.0005},
                                                    "VARNHOLT1 P2/3 T100X100 O0/1.235 I0X50 B0.001",
                                                    {2, 3, 100, 100, 0, 1.235, 0, 50, 0.001}},
                                           TextCase{"NegativeOffsets",
                                                    {1, 2, 80, 60, -5, -0.0001, 90, 70, 0},
                                                    "VARNHOLT1 P1/2 T80X60 O-5/0 I90X70 B0",
                                                    {1, 2, 80, 60, -5, 0, 90, 70, 0}},
                                           TextCase{
                                               "LargestCounts",
                                               {2147483647, 2147483647, 5080, 5080, 2540, 2540, 0.5, 0.5, 100},
                                               "VARNHOLT1 P2147483647/2147483647 T5080X5080 O2540/2540 I0.5X0.5 B100",
                                               {2147483647, 2147483647, 5080, 5080, 2540, 2540, 0.5, 0.5, 100}}),
                         CaseName);

struct NotACode {
  const char* name;
  const char* text;
};

class PageCodeTextRefusal : public ::testing::TestWithParam<NotACode> {};

// Refusal is an empty optional: an exception or a partly filled value would fail here.
TEST_P(PageCodeTextRefusal, IsNotRead) { EXPECT_EQ(ParsePageCodeText(GetParam().text), std::nullopt); }

// Most cases change the default page's text in one place. Exponent and NotANumber use spellings
// that the standard number readers can accept, so the parser has to rule them out itself;
// PageTooLarge has twenty digits, more than a 64-bit integer holds.
INSTANTIATE_TEST_SUITE_P(Texts, PageCodeTextRefusal,
                         ::testing::Values(NotACode{"Empty", ""}, NotACode{"ForeignCode", "https://example.org/"},
                                           NotACode{"LaterVersion", "VARNHOLT2 P1/1 T230X317 O10/10 I210X297 B0"},
                                           NotACode{"FieldMissing", "VARNHOLT1 P1/1 T230X317 O10/10 I210X297"},
                                           NotACode{"FieldAdded", "VARNHOLT1 P1/1 T230X317 O10/10 I210X297 B0 Q1"},
                                           NotACode{"FieldsSwapped", "VARNHOLT1 T230X317 P1/1 O10/10 I210X297 B0"},
                                           NotACode{"TwoSpaces", "VARNHOLT1  P1/1 T230X317 O10/10 I210X297 B0"},
                                           NotACode{"DecimalComma", "VARNHOLT1 P1/1 T230,5X317 O10/10 I210X297 B0"},
                                           NotACode{"Exponent", "VARNHOLT1 P1/1 T2.3e2X317 O10/10 I210X297 B0"},
                                           NotACode{"NotANumber", "VARNHOLT1 P1/1 TnanX317 O10/10 I210X297 B0"},
                                           NotACode{"PlusSign", "VARNHOLT1 P+1/1 T230X317 O10/10 I210X297 B0"},
                                           NotACode{"PageTooLarge",
                                                    "VARNHOLT1 P99999999999999999999/1 T230X317 O10/10 I210X297 B0"},
                                           NotACode{"SizeWithoutX", "VARNHOLT1 P1/1 T230 O10/10 I210X297 B0"},
                                           NotACode{"LowerCaseX", "VARNHOLT1 P1/1 T230x317 O10/10 I210X297 B0"}),
                         CaseName);

// --- the encoder -------------------------------------------------------------

struct EncoderCase {
  const char* name;
  const char* text;
  // A floor, not a demand: 0 sets none, as QR versions start at 1.
  int smallestVersion;
  int version;  // the smallest at or above smallestVersion that holds the text at level M
};

// The format information's error correction bits, read where the QR code
// standard puts its first copy (beside the top-left finder), unmasked.
int ErrorCorrectionBits(const QrModules& code) {
  // Bits 0 to 5 run along index 8, bits 6 to 8 turn the corner, and bits 9 to 14 run from 5 down
  // to 0. Index 6 is left out on both arms because the timing pattern crosses there.
  int bits = 0;
  for (int i = 0; i < 6; ++i) bits |= (code.Dark(8, i) ? 1 : 0) << i;
  bits |= (code.Dark(8, 7) ? 1 : 0) << 6;
  bits |= (code.Dark(8, 8) ? 1 : 0) << 7;
  bits |= (code.Dark(7, 8) ? 1 : 0) << 8;
  for (int i = 9; i < 15; ++i) bits |= (code.Dark(14 - i, 8) ? 1 : 0) << i;
  // The XOR takes off the standard's fixed mask, and the level is the top two of the fifteen bits.
  // The mask's own top bits are 10, so a level M code carries 10 in its modules and gives 00 here.
  return ((bits ^ 0x5412) >> 13) & 3;
}

class PageCodeEncoding : public ::testing::TestWithParam<EncoderCase> {};

// Level M as asked, never raised where the version has room (43 characters at
// version 3 would fit level Q), and the smallest version that holds the text.
TEST_P(PageCodeEncoding, KeepsLevelMAndTheSmallestVersion) {
  const QrModules code = EncodePageCode(GetParam().text, GetParam().smallestVersion);
  EXPECT_EQ(code.version, GetParam().version);
  // Version 1 has 21 modules a side and each further version adds 4, so version 3 has 29.
  EXPECT_EQ(code.side, 17 + 4 * GetParam().version);
  // Asserted before the format bits are read, since those reads rely on a full square of modules:
  // 29 x 29 = 841 entries at version 3.
  ASSERT_EQ(code.dark.size(), static_cast<std::size_t>(code.side * code.side));
  EXPECT_EQ(ErrorCorrectionBits(code), 0) << "level M is 00";
}

// At level M, version 3 holds 61 characters of the QR alphanumeric set. Decimals has exactly 61
// and still fits, which it would not as plain bytes; LargestCounts has 68 and needs version 4. A
// lower-case letter in the format would leave that set and make the codes larger.
INSTANTIATE_TEST_SUITE_P(
    Texts, PageCodeEncoding,
    ::testing::Values(EncoderCase{"DefaultPage", "VARNHOLT1 P1/1 T230X317 O10/10 I210X297 B0", 0, 3},
                      EncoderCase{"AskedLarger", "VARNHOLT1 P1/1 T230X317 O10/10 I210X297 B0", 5, 5},
                      EncoderCase{"Decimals", "VARNHOLT1 P3/10 T215.9X279.4 O12.5/7.25 I190.125X260.1 B3.175", 0, 3},
                      EncoderCase{"LargestCounts",
                                  "VARNHOLT1 P2147483647/2147483647 T5080X5080 O2540/2540 I0.5X0.5 B100", 0, 4}),
    CaseName);

TEST(PageCodeEncoder, ATextNoCodeHoldsIsAnErrorNamingIt) {
  // 15 + 3400 = 3415 characters, past the 3391 alphanumeric ones that the largest version, 40,
  // holds at level M.
  const std::string text = "VARNHOLT1 P1/1 " + std::string(3400, '7');
  try {
    EncodePageCode(text, 0);
    FAIL() << "encoded " << text.size() << " characters";
  } catch (const PageCodeError& error) {
    const std::string what = error.what();
    // rfind from position 0 can match only at the start, so this tests a prefix. The message
    // quotes the beginning of the text, then "..." and the full length; the reason after the last
    // colon is left open.
    EXPECT_EQ(what.rfind("the page's QR code cannot hold \"VARNHOLT1 P1/1 777", 0), 0u) << what;
    EXPECT_NE(what.find("...\" (3415 characters) at error correction level M: "), std::string::npos) << what;
  }
}

struct FailureCase {
  const char* name;
  PageSetup setup;
};

class PageCodeEncoderFailure : public ::testing::TestWithParam<FailureCase> {};

// A warning box like every other writing failure, nothing written, an older file untouched.
TEST_P(PageCodeEncoderFailure, IsAWritingFailure) {
  testsupport::TempFolder folder;
  PageSetup setup = GetParam().setup;
  // The cases leave the path out because the folder exists only while the test runs.
  setup.outputPath = folder.File("older.pdf").string();
  { std::ofstream(setup.outputPath) << "older bytes"; }
  // Has to stand before the writer is called and outlive the call, as the failure expected below
  // depends on it.
  const testsupport::FailingPageCodeEncoder failing;
  RecordingMessages messages;
  std::ostringstream standardOutput;

  EXPECT_EQ(WriteFramePages(setup, messages, standardOutput), WriteOutcome::Failed);

  // Asserted, because the checks below index the first message.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
  const std::string& text = messages.shown[0].text;
  // The prefix stops after the P because what follows in the code's text depends on the case's
  // setup.
  EXPECT_EQ(
      text.rfind("Couldn't write the PDF file '" + setup.outputPath + "': the page's QR code cannot hold \"VARNHOLT1 P",
                 0),
      0u)
      << text;
  // The code is encoded before any page is begun: a failure during a page would name it, as in
  // "while drawing page 1 of 3".
  EXPECT_TRUE(text.ends_with(" while preparing the document. No file was written.")) << text;
  EXPECT_EQ(standardOutput.str(), "");
  EXPECT_EQ(testsupport::ReadFileBytes(setup.outputPath), "older bytes");
  // The older file alone, so no temporary file is left beside it either.
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
}

// One case for each way to the encoder: the code in the slug, in the inner frame beside the info
// line, and among all the marks of a PDF/X file.
INSTANTIATE_TEST_SUITE_P(
    Setups, PageCodeEncoderFailure,
    ::testing::Values(FailureCase{"Code", PageSetup{.marks = {.code = true}}},
                      FailureCase{"InTheInnerFrame", PageSetup{.slug = 0.0, .marks = {.info = true, .code = true}}},
                      FailureCase{
                          "AllAsPdfx",
                          PageSetup{.bleed = 3, .marks = {true, true, true, true, true, true, true}, .pdfx = true}}),
    CaseName);

// --- the mark ----------------------------------------------------------------

struct MarkCase {
  const char* name;
  PageSetup setup;
  std::vector<std::string> texts;  // one for each page, as zbarimg reads it
  // Given apart from the setup because the setup may leave the slug unset, and the page then gets
  // 20 mm.
  double slugMm;                   // the slug the page got
  bool inSlug;                     // the code lies in the slug's lower-left corner, else in the inner frame's
};

struct Extent {
  // Starts inside out, so the first rectangle replaces all four sides; the others derive from
  // left, which must stay declared first. With no rectangle it stays inside out and would pass
  // every bound in the test, hence the check there that the page fills something.
  double left = std::numeric_limits<double>::infinity(), bottom = left, right = -left, top = -left;
};

// Where the page's filled rectangles lie: the code's dark modules.
Extent CodeExtent(const testsupport::PageReadBack& page) {
  Extent extent;
  for (const auto& re : testsupport::OperationsNamed(page.operations, "re")) {
    // The operands are x, y, width and height, used as they stand: this holds only while no cm
    // moves the modules and no size is negative.
    const double x = re.operands[0].number, y = re.operands[1].number;
    extent.left = std::min(extent.left, x);
    extent.bottom = std::min(extent.bottom, y);
    extent.right = std::max(extent.right, x + re.operands[2].number);
    extent.top = std::max(extent.top, y + re.operands[3].number);
  }
  return extent;
}

class PageCodeMark : public ::testing::TestWithParam<MarkCase> {};

// The layout is checked first, in points from the content stream; only then is the file rendered
// and each page's image decoded.
TEST_P(PageCodeMark, ZbarimgReadsEachPagesTextFromA300DpiRender) {
  const MarkCase& c = GetParam();
  testsupport::TempFolder folder;
  PageSetup setup = c.setup;
  setup.outputPath = folder.File("code.pdf").string();
  RecordingMessages messages;
  std::ostringstream standardOutput;
  ASSERT_EQ(WriteFramePages(setup, messages, standardOutput), WriteOutcome::Written) << standardOutput.str();

  const testsupport::PdfReadBack pdf = testsupport::ReadPdf(setup.outputPath);
  EXPECT_FALSE(pdf.anyWarnings);
  // Asserted so that each expected text has its page, and its image further down.
  ASSERT_EQ(pdf.pages.size(), c.texts.size());
  // Bleed and slug are added on every side: the default 230 mm page with a 20 mm slug becomes 270
  // mm wide.
  const double margin = Pt(setup.bleed + c.slugMm);
  for (const testsupport::PageReadBack& page : pdf.pages) {
    EXPECT_NEAR(page.mediaBox[2], Pt(setup.outerWidth) + 2 * margin, 1e-6);
    ASSERT_FALSE(testsupport::OperationsNamed(page.operations, "f").empty());
    const Extent code = CodeExtent(page);
    // The dark modules keep the 4-module (2 mm) quiet zone clear of the frames and the trim.
    const double quiet = Pt(2.0);
    // The slug is the outermost band, so its corner is the page's origin. With 20 mm the modules
    // must lie between 2 and 18 mm, room enough for a version 3 code of 29 modules at 0.5 mm, or
    // 14.5 mm.
    if (c.inSlug) {
      EXPECT_GE(code.left, quiet);
      EXPECT_GE(code.bottom, quiet);
      EXPECT_LE(code.right, Pt(c.slugMm) - quiet);
      EXPECT_LE(code.top, Pt(c.slugMm) - quiet);
    } else {
      const double innerLeft = margin + Pt(setup.offsetX);
      // offsetY counts down from the top while PDF's y runs up: 279.4 - 7.25 - 260 leaves 12.15 mm
      // below the frame, and 3 mm of bleed make it 15.15.
      const double innerBottom = margin + Pt(setup.outerHeight - setup.offsetY - setup.innerHeight);
      EXPECT_GE(code.left, innerLeft + quiet);
      EXPECT_GE(code.bottom, innerBottom + quiet);
      // The info line starts to the right of the code.
      for (const auto& td : testsupport::OperationsNamed(page.operations, "Td")) {
        // Only text starting lower than the code's top edge can run into it. Td moves relative to
        // the line's start, so its operands are a place on the page only for the first Td after
        // BT.
        if (td.operands[1].number < code.top) {
          EXPECT_GE(td.operands[0].number, code.right + quiet);
        }
      }
    }
  }

  // Ghostscript puts the page number, counted from 1, in place of %d. At 300 dpi a 0.5 mm module
  // is about 6 pixels wide.
  const testsupport::ToolResult render =
      testsupport::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r300",
                               "-sOutputFile=" + folder.File("page-%d.png").string(), setup.outputPath});
  ASSERT_EQ(render.exitStatus, 0) << render.standardError;
  for (std::size_t i = 0; i < c.texts.size(); ++i) {
    // The order matters: -Sdisable turns every code type off, then QR alone is turned on, so
    // ladders and bars cannot be read as some other barcode. With --raw the text comes without its
    // type in front.
    const testsupport::ToolResult read =
        testsupport::RunProgram({"zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable",
                                 folder.File("page-" + std::to_string(i + 1) + ".png").string()});
    EXPECT_EQ(read.exitStatus, 0) << read.standardError;
    // zbarimg ends each code it finds with a newline, so equality also rules out a second code on
    // the page.
    EXPECT_EQ(read.standardOutput, c.texts[i] + "\n") << "page " << i + 1;
  }
}

// The designators follow the order in which PageSetup declares its fields, as C++20 requires,
// hence innerWidth before outerHeight. A 12 mm slug leaves 8 mm between its quiet zones, too
// little for 14.5 mm of modules, so the code moves into the frame; its text stays the same, as the
// slug is not part of it.
INSTANTIATE_TEST_SUITE_P(Layouts, PageCodeMark,
                         ::testing::Values(MarkCase{"InTheDefaultSlug",
                                                    PageSetup{.pageCount = 2, .marks = {.code = true}},
                                                    {"VARNHOLT1 P1/2 T230X317 O10/10 I210X297 B0",
                                                     "VARNHOLT1 P2/2 T230X317 O10/10 I210X297 B0"},
                                                    20.0,
                                                    true},
                                           MarkCase{"InTheInnerFrameBesideTheInfoLine",
                                                    PageSetup{.outerWidth = 215.9,
                                                              .innerWidth = 190,
                                                              .innerHeight = 260,
                                                              .outerHeight = 279.4,
                                                              .offsetX = 12.5,
                                                              .offsetY = 7.25,
                                                              .bleed = 3,
                                                              .slug = 0.0,
                                                              .marks = {.info = true, .code = true}},
                                                    {"VARNHOLT1 P1/1 T215.9X279.4 O12.5/7.25 I190X260 B3"},
                                                    0.0,
                                                    false},
                                           MarkCase{"InTheFrameWhenTheSlugIsTooSmall",
                                                    PageSetup{.slug = 12.0,
                                                              .marks = {.trim = true, .scale = true, .code = true}},
                                                    {"VARNHOLT1 P1/1 T230X317 O10/10 I210X297 B0"},
                                                    12.0,
                                                    false}),
                         CaseName);

}  // namespace
