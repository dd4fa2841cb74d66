// Named paper sizes: the table against the standards' own numbers, the --size
// and --margin flags with their refusals, and the files they write, read back
// with libqpdf and pdftotext.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExternalTools.h"
#include "FramePages.h"
#include "PaperSizes.h"
#include "PdfReadBack.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// The parser and the program both take their two output streams as arguments, so a test hands in
// these buffers and compares what was printed as plain strings, standard output apart from
// standard error.
struct Streams {
  std::ostringstream standardOutput;
  std::ostringstream standardError;
};

// Width x height in mm as the standards give them (ISO 216, 217 and 269 in
// mm; the North American sizes in inches, here times 25.4 by hand).
const std::map<std::string, std::pair<double, double>> kStandardSizes = {
    {"A0", {841, 1189}},
    {"A1", {594, 841}},
    {"A2", {420, 594}},
    {"A3", {297, 420}},
    {"A4", {210, 297}},
    {"A5", {148, 210}},
    {"A6", {105, 148}},
    {"A7", {74, 105}},
    {"A8", {52, 74}},
    {"A9", {37, 52}},
    {"A10", {26, 37}},
    {"B0", {1000, 1414}},
    {"B1", {707, 1000}},
    {"B2", {500, 707}},
    {"B3", {353, 500}},
    {"B4", {250, 353}},
    {"B5", {176, 250}},
    {"B6", {125, 176}},
    {"B7", {88, 125}},
    {"B8", {62, 88}},
    {"B9", {44, 62}},
    {"B10", {31, 44}},
    {"C4", {229, 324}},
    {"C5", {162, 229}},
    {"C6", {114, 162}},
    {"DL", {110, 220}},
    {"RA0", {860, 1220}},
    {"RA1", {610, 860}},
    {"RA2", {430, 610}},
    {"RA3", {305, 430}},
    {"RA4", {215, 305}},
    {"SRA0", {900, 1280}},
    {"SRA1", {640, 900}},
    {"SRA2", {450, 640}},
    {"SRA3", {320, 450}},
    {"SRA4", {225, 320}},
    {"Letter", {215.9, 279.4}},
    {"Legal", {215.9, 355.6}},
    {"Tabloid", {279.4, 431.8}},
    {"Executive", {184.15, 266.7}},
    {"ANSI-A", {215.9, 279.4}},
    {"ANSI-B", {279.4, 431.8}},
    {"ANSI-C", {431.8, 558.8}},
    {"ANSI-D", {558.8, 863.6}},
    {"ANSI-E", {863.6, 1117.6}},
};

// Compares the two tables by name. The equal counts together with the lookup of each expected name
// mean that neither side holds a name the other lacks, so a size added to the program's table
// needs its row in kStandardSizes too.
TEST(PaperSizes, EverySizeIsItsStandardsAndNoneIsMissing) {
  std::map<std::string, std::pair<double, double>> listed;
  for (const PaperSize& size : PaperSizes()) listed[std::string(size.name)] = {size.width, size.height};
  ASSERT_EQ(listed.size(), kStandardSizes.size());
  for (const auto& [name, sides] : kStandardSizes) {
    // Has to stop the test here: listed[name] on a missing name would insert a 0 x 0 entry, and
    // the lines below would then report a wrong size instead of a missing one.
    ASSERT_EQ(listed.count(name), 1u) << name;
    EXPECT_NEAR(listed[name].first, sides.first, 1e-9) << name;
    EXPECT_NEAR(listed[name].second, sides.second, 1e-9) << name;
  }
}

// Names are matched without regard to case, and the suffix -landscape swaps the sides: 210 x 297
// becomes 297 x 210. Ledger is Tabloid already turned, 431.8 x 279.4. It is found here although
// kStandardSizes has no row for it, so it is a name the lookup knows outside the listed sizes.
TEST(PaperSizes, NamesAnyCaseTurnedByTheSuffix) {
  struct Case {
    const char* asked;
    double width, height;
  };
  for (const Case& c : {Case{"a4", 210, 297}, Case{"A4-LANDSCAPE", 297, 210}, Case{"letter", 215.9, 279.4},
                        Case{"Ledger", 431.8, 279.4}, Case{"sra3-landscape", 450, 320}, Case{"dl", 110, 220}}) {
    const auto size = FindPaperSize(c.asked);
    // The lines below dereference the optional, which is undefined when it is empty, hence an
    // ASSERT.
    ASSERT_TRUE(size.has_value()) << c.asked;
    EXPECT_NEAR(size->width, c.width, 1e-9) << c.asked;
    EXPECT_NEAR(size->height, c.height, 1e-9) << c.asked;
  }
  // Near misses that must not be taken for a size: nothing at all, a number past the series, the
  // suffix twice, the suffix with no name before it, a trailing blank, and the suffix on Ledger,
  // which is landscape by itself.
  for (const char* unknown : {"", "a11", "a4-landscape-landscape", "-landscape", "a4 ", "ledger-landscape"}) {
    EXPECT_FALSE(FindPaperSize(unknown).has_value()) << '"' << unknown << '"';
  }
}

TEST(PaperSizes, ListSizesPrintsMillimetresAndPoints) {
  Streams streams;
  const FlagsOutcome outcome = ParseFramePagesFlags({"--list-sizes"}, streams.standardOutput, streams.standardError);
  // An int in the outcome is an exit status: the flags were answered or refused during parsing and
  // there is no page to make. A PageSetup in its place means the parser accepted a page.
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), kExitOk);
  const std::string table = streams.standardOutput.str();
  // Points are millimetres times 72 / 25.4, so 210 mm gives 595.2756 and 297 mm gives 841.8898.
  // The blanks between the columns and the line end are part of the match, so a change of column
  // width fails here as well.
  EXPECT_NE(table.find("A4            210.00     297.00   595.2756   841.8898  ISO 216\n"), std::string::npos) << table;
  EXPECT_NE(table.find("Letter        215.90     279.40   612.0000   792.0000  North American\n"), std::string::npos)
      << table;
  EXPECT_EQ(streams.standardError.str(), "");
}

// --- the flags ------------------------------------------------------------------

PageSetup Typed(double outerWidth, double outerHeight, double innerWidth, double innerHeight, double offsetX,
                double offsetY) {
  // Whatever is not set here keeps PageSetup's defaults. That is what lets GiveTheFrames demand
  // that the size flags leave the rest of the setup alone.
  PageSetup setup;
  setup.outerWidth = outerWidth;
  setup.outerHeight = outerHeight;
  setup.innerWidth = innerWidth;
  setup.innerHeight = innerHeight;
  setup.offsetX = offsetX;
  setup.offsetY = offsetY;
  return setup;
}

// One command line and the whole setup it must parse to, not just the fields its flags name.
struct SizeCase {
  const char* name;
  std::vector<std::string> flags;
  PageSetup expected;
};

class SizeFlags : public ::testing::TestWithParam<SizeCase> {};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter in its
// messages; without it a failing case would be shown as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

// Inch sizes are products of 25.4: compared to a nanometre, not to the last bit.
void ExpectSameFrames(const PageGeometry& actual, const PageGeometry& expected, const std::string& where) {
  // Works on a PageGeometry so that the page's own fields and each entry of sizeCycle go through
  // the same comparison. The field number in a failure message follows this order, 0 for
  // outerWidth up to 5 for offsetY.
  const std::array<std::pair<double, double>, 6> fields = {{{actual.outerWidth, expected.outerWidth},
                                                            {actual.outerHeight, expected.outerHeight},
                                                            {actual.innerWidth, expected.innerWidth},
                                                            {actual.innerHeight, expected.innerHeight},
                                                            {actual.offsetX, expected.offsetX},
                                                            {actual.offsetY, expected.offsetY}}};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    EXPECT_NEAR(fields[i].first, fields[i].second, 1e-9) << where << ", field " << i;
  }
}

TEST_P(SizeFlags, GiveTheFrames) {
  Streams streams;
  const FlagsOutcome outcome = ParseFramePagesFlags(GetParam().flags, streams.standardOutput, streams.standardError);
  // A refusal explains itself on standard error, so that text goes into the failure message.
  ASSERT_TRUE(std::holds_alternative<PageSetup>(outcome)) << streams.standardError.str();
  const PageSetup& setup = std::get<PageSetup>(outcome);
  const PageSetup& expected = GetParam().expected;
  ExpectSameFrames(GeometryOf(setup), GeometryOf(expected), "the page's fields");
  // The loop indexes both lists with one counter, so their lengths must agree before it starts.
  ASSERT_EQ(setup.sizeCycle.size(), expected.sizeCycle.size());
  for (std::size_t i = 0; i < setup.sizeCycle.size(); ++i) {
    ExpectSameFrames(setup.sizeCycle[i], expected.sizeCycle[i], "size " + std::to_string(i + 1));
  }
  // Nothing but the frames changed.
  PageSetup rest = setup, expectedRest = expected;
  // The frames were compared with a tolerance above. Setting them to the same values on both sides
  // lets the exact == judge the remaining members without tripping over a last bit.
  for (PageSetup* each : {&rest, &expectedRest}) {
    each->sizeCycle.clear();
    each->outerWidth = each->outerHeight = each->innerWidth = each->innerHeight = each->offsetX = each->offsetY = 0;
  }
  EXPECT_TRUE(rest == expectedRest);
  EXPECT_EQ(streams.standardError.str(), "");
}

// What a list of sizes parses to: the first size stands in the page's own fields and again as the
// first entry of the cycle. Each inner frame is its outer frame less 10 mm on every side, so
// Letter's 215.9 x 279.4 gives 195.9 x 259.4.
PageSetup Mixed() {
  PageSetup setup = Typed(210, 297, 190, 277, 10, 10);
  setup.sizeCycle = {{210, 297, 190, 277, 10, 10}, {215.9, 279.4, 195.9, 259.4, 10, 10}, {420, 297, 400, 277, 10, 10}};
  return setup;
}

// With --inner-width given, the margin is not applied to any size in the list. Both entries keep
// the typed width of 100 and the inner height of 297 that no flag changed, while their outer
// frames follow A5 and A6.
PageSetup MixedKeepingTheInnerFrame() {
  PageSetup setup = Typed(148, 210, 100, 297, 10, 10);
  setup.sizeCycle = {{148, 210, 100, 297, 10, 10}, {105, 148, 100, 297, 10, 10}};
  return setup;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, SizeFlags,
    ::testing::Values(
        SizeCase{"SizeWithItsTenMillimetreMargin", {"--size", "A4"}, Typed(210, 297, 190, 277, 10, 10)},
        SizeCase{"SizeAndMargin", {"--size", "letter", "--margin", "5"}, Typed(215.9, 279.4, 205.9, 269.4, 5, 5)},
        SizeCase{"MarginAloneOnTheDefaultPage", {"--margin", "0"}, Typed(230, 317, 230, 317, 0, 0)},
        SizeCase{
            "InnerValuesGivenAreKept", {"--size", "a5", "--inner-width", "100"}, Typed(148, 210, 100, 297, 10, 10)},
        SizeCase{"ListCyclesPageByPage", {"--size", "a4,Letter,a3-landscape"}, Mixed()},
        SizeCase{"ListKeepsTheGivenInnerFrame", {"--size=a5,a6", "--inner-width", "100"}, MixedKeepingTheInnerFrame()}),
    [](const auto& test) { return std::string(test.param.name); });

// The whole of standard error is compared, prefix and line end included, so a reworded message
// must be changed here too. In a list, the message quotes the one name that failed. The margin of
// 13 mm sits exactly on the limit: 26 - 2 x 13 leaves a width of 0, which is already refused.
TEST(SizeFlagsRefused, WithTheirLineAndExitTwo) {
  struct Case {
    std::vector<std::string> flags;
    std::string line;
  };
  for (const Case& c : {
           Case{{"--size", "a4,letterr"},
                "--size: \"letterr\" is not a paper size; framepages --list-sizes shows them"},
           Case{{"--size", "a4", "--outer-height", "200"},
                "--size sets the outer frame; give either it or --outer-width and --outer-height, not both"},
           Case{{"--margin", "5", "--offset-y", "3"},
                "--margin sets the inner frame; give either it or --inner-width, --inner-height, --offset-x and "
                "--offset-y, not both"},
           Case{{"--size", "a10", "--margin", "13"},
                "--margin 13.00 mm leaves no inner frame on a 26.00 x 37.00 mm page: a margin must be under half the "
                "shorter side"},
           Case{{"--margin", "-1"}, "--margin: \"-1\" is not a number of millimetres of 0 or more"},
       }) {
    Streams streams;
    const FlagsOutcome outcome = ParseFramePagesFlags(c.flags, streams.standardOutput, streams.standardError);
    ASSERT_TRUE(std::holds_alternative<int>(outcome)) << c.line;
    EXPECT_EQ(std::get<int>(outcome), kExitBadFlags);
    EXPECT_EQ(streams.standardError.str(), "framepages: " + c.line + "\n");
  }
}

// --- the files ------------------------------------------------------------------

class SizedFiles : public ::testing::Test {
 protected:
  // Runs the program in-process and returns the path it wrote to. The check is an EXPECT because
  // GoogleTest's ASSERT macros return without a value and so cannot stand in a function that
  // returns a path; after a failure the caller carries on with the path.
  fs::path Write(std::vector<std::string> arguments, const std::string& name) {
    const fs::path path = folder_.File(name);
    arguments.insert(arguments.end(), {"--output", path.string()});
    Streams streams;
    EXPECT_EQ(RunFramePages(arguments, streams.standardOutput, streams.standardError), kExitOk)
        << streams.standardError.str();
    return path;
  }

  // Binary mode keeps line ends in the PDF from being translated on platforms that do so.
  static std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // GoogleTest builds a new fixture for each test, so file names need to differ only within one
  // test.
  testsupport::TempFolder folder_;
};

// Asks for equality byte for byte, so anything in the PDF that varied with the run or with the
// flags' spelling would fail it. The typed commands leave out the offsets, whose default of 10 mm
// is the margin that --size applies.
TEST_F(SizedFiles, OneSizeIsTheFileOfItsNumbersTyped) {
  const fs::path named = Write({"--size", "a4"}, "named.pdf");
  const fs::path typed = Write(
      {"--outer-width", "210", "--outer-height", "297", "--inner-width", "190", "--inner-height", "277"}, "typed.pdf");
  EXPECT_EQ(Bytes(named), Bytes(typed));
  // An inch size too: the millimetres as typed, not 8.5 x 25.4 one unit in the last place off.
  EXPECT_EQ(Bytes(Write({"--size", "letter-landscape"}, "letter.pdf")),
            Bytes(Write({"--outer-width", "279.4", "--outer-height", "215.9", "--inner-width", "259.4",
                         "--inner-height", "195.9"},
                        "letter-typed.pdf")));
  const auto pdf = testsupport::ReadPdf(named);
  ASSERT_EQ(pdf.pages.size(), 1u);
  // Entries 2 and 3 of a PDF box are its upper right corner, which is the page's width and height
  // when the box starts at 0. The expected figures are rounded to four decimals, hence the
  // tolerance of half a unit in the last one.
  EXPECT_NEAR(pdf.pages[0].mediaBox[2], 595.2756, 5e-5);
  EXPECT_NEAR(pdf.pages[0].mediaBox[3], 841.8898, 5e-5);
}

// Four pages over three sizes, so that the last page shows the cycle starting again with A4.
TEST_F(SizedFiles, AMixedJobCarriesItsSizesInOrderWithMarks) {
  const fs::path mixed =
      Write({"--size", "a4,letter,a3-landscape", "--pages", "4", "--marks", "trim", "--boxes"}, "mixed.pdf");
  const auto pdf = testsupport::ReadPdf(mixed);
  EXPECT_FALSE(pdf.anyWarnings);
  ASSERT_EQ(pdf.pages.size(), 4u);
  // Trim 210 x 297 mm, 8.5 x 11 in, 420 x 297 mm, then A4 again; 12 mm of slug around each.
  const double slug = 12 * 72 / 25.4;
  const std::array<std::pair<double, double>, 4> trims = {
      {{595.2756, 841.8898}, {612, 792}, {1190.5512, 841.8898}, {595.2756, 841.8898}}};
  for (std::size_t i = 0; i < trims.size(); ++i) {
    EXPECT_NEAR(pdf.pages[i].mediaBox[2], trims[i].first + 2 * slug, 1e-3) << "page " << i + 1;
    EXPECT_NEAR(pdf.pages[i].mediaBox[3], trims[i].second + 2 * slug, 1e-3) << "page " << i + 1;
  }
  const std::string text = testsupport::PdfToText(mixed).standardOutput;
  for (const char* line : {"210.00 x 297.00", "215.90 x 279.40", "420.00 x 297.00"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  // Looks at the first place each text occurs. A4 is left out because it stands on pages 1 and 4.
  EXPECT_LT(text.find("215.90 x 279.40"), text.find("420.00 x 297.00"));
  EXPECT_EQ(testsupport::QpdfCheck(mixed).exitStatus, 0);

  // Read back, each page is judged against the size its own line states.
  Streams measured;
  ASSERT_EQ(RunFramePages({"measure", "--json", mixed.string()}, measured.standardOutput, measured.standardError), 0)
      << measured.standardError.str();
  const auto report = nlohmann::json::parse(measured.standardOutput.str());
  // Checked before the loop below indexes the pages by number.
  ASSERT_EQ(report["pages"].size(), 4u);
  const std::array<std::pair<double, double>, 4> nominal = {{{210, 297}, {215.9, 279.4}, {420, 297}, {210, 297}}};
  for (std::size_t i = 0; i < nominal.size(); ++i) {
    EXPECT_NEAR(report["pages"][i]["nominal_width"].get<double>(), nominal[i].first, 1e-3) << "page " << i + 1;
    EXPECT_NEAR(report["pages"][i]["nominal_height"].get<double>(), nominal[i].second, 1e-3) << "page " << i + 1;
    EXPECT_TRUE(report["pages"][i]["matches"].get<bool>()) << "page " << i + 1;
  }
}

}  // namespace
