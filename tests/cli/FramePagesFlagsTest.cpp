// framepages in-process: each flag's effect on the page setup, the exact line
// and exit status of every refusal, the information flags, and the whole run
// through the page writer with its exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <functional>
#include <array>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "CaseTables.h"
#include "ParsedFlags.h"
#include "ExternalTools.h"
#include "FailingPageCodeEncoder.h"
#include "FramePages.h"
#include "FramePath.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "PrintSettings.h"
#include "TempFolder.h"

// A setup that differs prints field by field.
static void PrintTo(const PageSetup& s, std::ostream* out) {
  *out << std::setprecision(17);
  *out << "{outer " << s.outerWidth << " x " << s.outerHeight << ", inner " << s.innerWidth << " x " << s.innerHeight
       << " at " << s.offsetX << ", " << s.offsetY << ", line " << s.lineWidth << ", text \"" << s.pageText
       << "\", output \"" << s.outputPath << "\", chop " << s.chopDecimals << ", pages " << s.pageCount << ", bleed "
       << s.bleed << ", slug " << (s.slug ? std::to_string(*s.slug) : "none") << ", boxes " << s.boxes << ", marks "
       << s.marks.trim << s.marks.registration << s.marks.ladders << s.marks.centre << s.marks.scale << s.marks.info
       << s.marks.code << ", actual size " << s.actualSize << ", pdfx " << s.pdfx << ", duplex "
       << static_cast<int>(s.duplex) << "}";
}

namespace {

namespace fs = std::filesystem;
using framepagetest::FramePath;
using framepagetest::Frames;
using framepagetest::PathDifference;
using framepagetest::StrokedPath;

using casetables::CaseName;
using casetables::PrintTo;
using parsedflags::Parse;
using parsedflags::Streams;

// --- flags that give a setup ---------------------------------------------------

struct SetupCase {
  // CaseName makes this part of the test's name, so it may hold only ASCII letters, digits and
  // underscores and must be unique within its table.
  const char* name;
  // The arguments as the program would receive them, without the program's name.
  std::vector<std::string> flags;
  // Fields a row leaves out keep the defaults of PageSetup, so a row also checks that its flags
  // change nothing else. C++ wants the named fields in the order the struct declares them, not in
  // the order of the flags.
  PageSetup expected;
};

// Adds nothing to the fixture but the type of its parameter; the name is what the test report
// shows.
class FlagsGiveTheSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(FlagsGiveTheSetup, EveryFieldAsGivenAndNothingPrinted) {
  Streams streams;
  const FlagsOutcome outcome = Parse(GetParam().flags, streams);

  // This has to be an ASSERT: std::get on the next line would throw if the flags had been refused
  // and the outcome held an exit status. The refusal's text is shown on failure to say why.
  ASSERT_TRUE(std::holds_alternative<PageSetup>(outcome)) << streams.standardError.str();
  // The whole setup is compared at once, so a flag that reaches the wrong field fails too. A
  // difference prints through the PrintTo for PageSetup above, with 17 digits so that doubles one
  // step apart look different.
  EXPECT_EQ(std::get<PageSetup>(outcome), GetParam().expected);
  EXPECT_EQ(streams.standardOutput.str(), "");
  EXPECT_EQ(streams.standardError.str(), "");
}

// Some rows sit exactly on an edge. 210.00000000000003 is the next double above 210, so any
// rounding on the way shows. A side of 5080 mm is 5080 * 72 / 25.4 = 14400 points, the largest
// page PDF allows, and 1.06 mm is just over the smallest, 3 points. With an offset of 1.19e38 and
// a width of -1.19e38 each value is at its limit, yet the frame's far edge is at 0. The rows with
// seven bare true values set the marks by position, so a new mark has to be added to them.
INSTANTIATE_TEST_SUITE_P(
    Flags, FlagsGiveTheSetup,
    ::testing::Values(
        SetupCase{"None", {}, PageSetup{}},
        SetupCase{"ShortOutputFlag", {"-o", "out.pdf"}, PageSetup{.outputPath = "out.pdf"}},
        SetupCase{
            "EveryFlag",
            {"--outer-width", "100", "--outer-height",  "150",      "--inner-width", "80",  "--inner-height", "120",
             "--offset-x",    "5",   "--offset-y",      "7.5",      "--line-width",  "0.5", "--text",         "Proof",
             "--pages",       "2",   "--chop-decimals", "--output", "a b.pdf"},
            PageSetup{.outerWidth = 100,
                      .innerWidth = 80,
                      .innerHeight = 120,
                      .outerHeight = 150,
                      .lineWidth = 0.5,
                      .pageText = "Proof",
                      .outputPath = "a b.pdf",
                      .offsetX = 5,
                      .offsetY = 7.5,
                      .chopDecimals = 1,
                      .pageCount = 2}},
        SetupCase{"NegativeExponentAndEqualsForms",
                  {"--offset-x", "-5", "--outer-width=2.5e2", "--offset-y=0", "--text", ""},
                  PageSetup{.outerWidth = 250, .pageText = "", .offsetX = -5, .offsetY = 0}},
        SetupCase{"ShortestDecimalsExactly",
                  {"--line-width", "0.1", "--inner-width", "210.00000000000003"},
                  PageSetup{.innerWidth = 210.00000000000003, .lineWidth = 0.1}},
        SetupCase{"Zeros", {"--line-width", "0", "--offset-x", "-0"}, PageSetup{.lineWidth = 0, .offsetX = 0}},
        SetupCase{"PageSideLimits",
                  {"--outer-width", "1.06", "--outer-height", "5080"},
                  PageSetup{.outerWidth = 1.06, .outerHeight = 5080}},
        SetupCase{"EmptyTextAfterEquals", {"--text="}, PageSetup{.pageText = ""}},
        SetupCase{"LargestPageCount", {"--pages", "2147483647"}, PageSetup{.pageCount = 2147483647}},
        SetupCase{"SmallestPageCount", {"--pages=1"}, PageSetup{.pageCount = 1}},
        SetupCase{"InnerFrameJustWithinReach",
                  {"--offset-x", "1.19e38", "--inner-width", "-1.19e38"},
                  PageSetup{.innerWidth = -1.19e38, .offsetX = 1.19e38}},
        // Trim marks need 3 mm of slug: a slug of 0 is refused (see SlugTooNarrowForTheMarks).
        SetupCase{
            "PrintProduction",
            {"--bleed", "3", "--slug", "3", "--boxes", "--marks", "trim,ladders", "--actual-size"},
            PageSetup{
                .bleed = 3, .slug = 3.0, .boxes = true, .marks = {.trim = true, .ladders = true}, .actualSize = true}},
        SetupCase{"RepeatedMarksAddUp",
                  {"--marks", "trim", "--marks=info,scale", "--marks", "trim"},
                  PageSetup{.marks = {.trim = true, .scale = true, .info = true}}},
        SetupCase{"LadderMarksNeedNoSlug",
                  {"--bleed", "2", "--slug", "0", "--marks", "ladders,scale,info"},
                  PageSetup{.bleed = 2, .slug = 0.0, .marks = {.ladders = true, .scale = true, .info = true}}},
        SetupCase{"PdfX4",
                  {"--pdfx", "--bleed", "3", "--marks", "all"},
                  PageSetup{.bleed = 3, .marks = {true, true, true, true, true, true, true}, .pdfx = true}},
        SetupCase{"AllMarks", {"--marks", "all"}, PageSetup{.marks = {true, true, true, true, true, true, true}}},
        SetupCase{"EachMarkByName",
                  {"--marks=registration,centre,scale,info"},
                  PageSetup{.marks = {.registration = true, .centre = true, .scale = true, .info = true}}},
        SetupCase{"CodeMark", {"--marks", "code"}, PageSetup{.marks = {.code = true}}},
        SetupCase{"DuplexLongEdgeInAnyCase", {"--duplex", "Long"}, PageSetup{.duplex = DuplexBinding::LongEdge}},
        SetupCase{"DuplexShortEdge", {"--duplex=short"}, PageSetup{.duplex = DuplexBinding::ShortEdge}}),
    CaseName);

// --- refusals: one line, exit status 2 ------------------------------------------

struct RefusalCase {
  const char* name;
  std::vector<std::string> flags;
  std::string line;  // on standard error, without "framepages: " and the newline
};

// Refusals have their own fixture because they check the other kind of outcome: an exit status
// instead of a setup.
class BadFlagsAreRefused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BadFlagsAreRefused, WithTheirLineAndExitTwo) {
  Streams streams;
  const FlagsOutcome outcome = Parse(GetParam().flags, streams);

  // A parse ends either in a PageSetup or in an exit status, and the status alone does not mean
  // failure: --help and --version end in one too. That is why its value is checked next.
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), kExitBadFlags);
  // The whole of standard error is compared, so a second line, a usage text or a missing newline
  // fails as well.
  EXPECT_EQ(streams.standardError.str(), "framepages: " + GetParam().line + "\n");
  EXPECT_EQ(streams.standardOutput.str(), "");
}

// The message quotes the value exactly as typed, so a leading blank, as in " 210", or an empty
// value stays visible between the quotes.
std::string NotMillimetres(const std::string& flag, const std::string& value) {
  return flag + ": \"" + value + "\" is not a number of millimetres, such as 210.5";
}

// For text that does not read as a plain whole number: "1.5", "1e3", "x", and also "+5", since a
// plus sign is not taken.
std::string NotAPageCount(const std::string& value) {
  return "--pages: \"" + value + "\" is not a whole number from 1 to 2147483647";
}

// For whole numbers that fit in 32 bits but are below 1. The lowest of them is -2147483648; one
// less, -2147483649, gets the message of PageCountOutOfRange instead.
std::string NoPage(const std::string& value) {
  return "--pages " + value + ": a file needs at least one page; give a whole number from 1 to 2147483647";
}

// Starts with the colon because each row puts the flags concerned in front of it. The limit
// follows from the largest PDF coordinate, 3.4e38 points: 1.19e38 mm is about 3.37e38 points and
// fits, while 1.2e38 mm is about 3.402e38 and does not.
constexpr const char* kBeyondReach =
    ": the inner frame would reach beyond the 1.19e38 mm from the page's corner that a PDF coordinate can hold; "
    "give a smaller offset or size";

// For whole numbers outside 32 bits, on either side: 2147483648 is "too large" and -2147483649
// "too small". The row with 23 digits shows that the answer does not depend on the number fitting
// a wider integer type.
std::string PageCountOutOfRange(const std::string& value, const std::string& largeOrSmall) {
  return "--pages " + value + ": a whole number, but too " + largeOrSmall +
         " for a page count, which lies between 1 and 2147483647";
}

INSTANTIATE_TEST_SUITE_P(
    Flags, BadFlagsAreRefused,
    ::testing::Values(
        RefusalCase{"UnknownMark",
                    {"--marks", "trim,crop"},
                    "--marks: \"crop\" is not a mark; the marks are trim, registration, ladders, centre, scale, "
                    "info, code or all"},
        RefusalCase{
            "UnknownBindingEdge", {"--duplex", "left"}, "--duplex: \"left\" is not a binding edge; give long or short"},
        RefusalCase{"EmptyMarkInList",
                    {"--marks", "trim,,scale"},
                    "--marks: \"\" is not a mark; the marks are trim, registration, ladders, centre, scale, "
                    "info, code or all"},
        RefusalCase{"UnknownMarkInASecondList",
                    {"--marks", "trim", "--marks", "crop"},
                    "--marks: \"crop\" is not a mark; the marks are trim, registration, ladders, centre, scale, "
                    "info, code or all"},
        // Print production that cannot fit, named with the flags that decide it, before anything is written.
        RefusalCase{"SlugTooNarrowForTheMarks",
                    {"--bleed", "2", "--slug", "0", "--marks", "trim,registration,centre"},
                    "--bleed 2 --slug 0 --marks trim,registration,centre: trim, registration and centre marks lie in "
                    "the slug beyond the bleed and need at least 3 mm of it, and the slug is 0.00 mm: give --slug 3 "
                    "or more, or leave --slug out for the slug the marks need"},
        RefusalCase{"SlugJustTooNarrow",
                    {"--slug", "2.99", "--marks", "centre"},
                    "--slug 2.99 --marks centre: centre marks lie in the slug beyond the bleed and need at least 3 mm "
                    "of it, and the slug is 2.99 mm: give --slug 3 or more, or leave --slug out for the slug the "
                    "marks need"},
        RefusalCase{"SheetTooLargeWithBleedAndSlug",
                    {"--outer-width", "5000", "--outer-height", "5000", "--bleed", "30", "--marks", "trim"},
                    "--outer-width 5000 --outer-height 5000 --bleed 30 --marks trim: the sheet would be 5084.00 x "
                    "5084.00 mm (the page's 5000.00 x 5000.00 mm with 30.00 mm of bleed and 12.00 mm of slug on every "
                    "side), and a sheet side must lie between 1.06 and 5080 mm"},
        RefusalCase{"SheetTooWideWithBleedOnly",
                    {"--outer-width", "5075", "--bleed", "3"},
                    "--outer-width 5075 --bleed 3: the sheet would be 5081.00 x 323.00 mm (the page's 5075.00 x "
                    "317.00 mm with 3.00 mm of bleed and 0.00 mm of slug on every side), and a sheet side must lie "
                    "between 1.06 and 5080 mm"},
        RefusalCase{"NoRoomForTheInfoLine",
                    {"--outer-width", "10", "--outer-height", "10", "--inner-width", "6", "--inner-height", "6",
                     "--offset-x", "2", "--offset-y", "2", "--slug", "0", "--marks", "info"},
                    "--outer-width 10 --outer-height 10 --slug 0 --inner-width 6 --inner-height 6 --offset-x 2 "
                    "--offset-y 2 --marks info: the info line fits neither in the slug clear of the marks nor inside "
                    "the inner frame on the 10.00 x 10.00 mm page, even at 3.00 pt; a wider slug or a larger inner "
                    "frame makes room"},
        RefusalCase{"NegativeBleed",
                    {"--bleed", "-1"},
                    "--bleed: \"-1\" is not a number of millimetres of 0 or more, such as 3"},
        RefusalCase{"SlugWithUnit",
                    {"--slug", "5mm"},
                    "--slug: \"5mm\" is not a number of millimetres of 0 or more, such as 3"},
        RefusalCase{"UnitAfterNumber", {"--outer-width", "12mm"}, NotMillimetres("--outer-width", "12mm")},
        RefusalCase{"DecimalComma", {"--inner-height", "1,5"}, NotMillimetres("--inner-height", "1,5")},
        RefusalCase{"Letters", {"--offset-x", "abc"}, NotMillimetres("--offset-x", "abc")},
        RefusalCase{"NotANumber", {"--line-width", "nan"}, NotMillimetres("--line-width", "nan")},
        RefusalCase{"Infinity", {"--offset-y", "inf"}, NotMillimetres("--offset-y", "inf")},
        RefusalCase{"BeyondDouble", {"--outer-height", "1e999"}, NotMillimetres("--outer-height", "1e999")},
        RefusalCase{"LeadingBlank", {"--inner-width", " 210"}, NotMillimetres("--inner-width", " 210")},
        RefusalCase{"Empty", {"--outer-width", ""}, NotMillimetres("--outer-width", "")},
        RefusalCase{"PagesAbove32Bits", {"--pages", "2147483648"}, PageCountOutOfRange("2147483648", "large")},
        RefusalCase{"PagesFarAbove",
                    {"--pages", "99999999999999999999999"},
                    PageCountOutOfRange("99999999999999999999999", "large")},
        RefusalCase{"PagesBelow32Bits", {"--pages=-2147483649"}, PageCountOutOfRange("-2147483649", "small")},
        RefusalCase{"PagesPlusSign", {"--pages", "+5"}, NotAPageCount("+5")},
        // What the PDF library would refuse only when the file ends or a line is drawn, refused here.
        RefusalCase{"NoPages", {"--pages", "0"}, NoPage("0")},
        RefusalCase{"NegativePages", {"--pages", "-1"}, NoPage("-1")},
        RefusalCase{"SmallestThirtyTwoBitPages", {"--pages=-2147483648"}, NoPage("-2147483648")},
        RefusalCase{"InnerFrameBeyondFloat",
                    {"--offset-x", "1e38", "--inner-width", "1e38"},
                    "--offset-x 1e38 --inner-width 1e38" + std::string(kBeyondReach)},
        RefusalCase{"InnerFrameBelowFloat",
                    {"--offset-y", "-1e38", "--inner-height", "-1e38", "--outer-height", "100"},
                    "--outer-height 100 --offset-y -1e38 --inner-height -1e38" + std::string(kBeyondReach)},
        RefusalCase{"InnerFrameJustBeyondFloat",
                    {"--offset-x", "1.1e38", "--inner-width", "1e37"},
                    "--offset-x 1.1e38 --inner-width 1e37" + std::string(kBeyondReach)},
        // Values that read as numbers but cannot make a page: named as typed, in mm.
        RefusalCase{"PageSideOneMillimetre",
                    {"--outer-width", "1"},
                    "--outer-width 1 mm: a page side must lie between 1.06 and 5080 mm"},
        RefusalCase{"PageSideZero",
                    {"--outer-width", "0"},
                    "--outer-width 0 mm: a page side must lie between 1.06 and 5080 mm"},
        RefusalCase{"PageSideJustTooTall",
                    {"--outer-height=5080.001"},
                    "--outer-height 5080.001 mm: a page side must lie between 1.06 and 5080 mm"},
        RefusalCase{"PageSideNegative",
                    {"--outer-height", "-2.97e2"},
                    "--outer-height -2.97e2 mm: a page side must lie between 1.06 and 5080 mm"},
        RefusalCase{
            "NegativeLineWidth", {"--line-width", "-1"}, "--line-width -1 mm: a line width must be 0 mm or more"},
        RefusalCase{"HugeLineWidth",
                    {"--line-width", "2e38"},
                    "--line-width 2e38 mm: a length must lie between -1.19e38 and 1.19e38 mm"},
        RefusalCase{"OffsetBeyondFloat",
                    {"--offset-x", "-1.2e38"},
                    "--offset-x -1.2e38 mm: a length must lie between -1.19e38 and 1.19e38 mm"},
        RefusalCase{"InnerSizeBeyondFloat",
                    {"--inner-height", "1e300"},
                    "--inner-height 1e300 mm: a length must lie between -1.19e38 and 1.19e38 mm"},
        RefusalCase{"PagesFraction", {"--pages", "1.5"}, NotAPageCount("1.5")},
        RefusalCase{"PagesExponent", {"--pages", "1e3"}, NotAPageCount("1e3")},
        RefusalCase{"UnknownFlag", {"--colour", "red"}, "The following arguments were not expected: red --colour"},
        RefusalCase{"StrayArgument", {"extra.pdf"}, "The following argument was not expected: extra.pdf"},
        RefusalCase{"MissingPageCount", {"--pages"}, "--pages: 1 required N missing"},
        RefusalCase{"MissingText", {"--text"}, "--text: 1 required TEXT missing"},
        RefusalCase{"MissingPath", {"-o"}, "--output: 1 required PATH missing"},
        RefusalCase{"FlagTwice", {"--pages", "2", "--pages", "3"}, "--pages: At Most 1 required but received 2"},
        // A refused value wins over --help: nothing is printed but the refusal.
        RefusalCase{"RefusalBeforeHelp", {"--help", "--pages", "x"}, NotAPageCount("x")}),
    CaseName);

// The print flags start from the print settings' own defaults, the ones the
// window starts from, and refuse by their rule, which the window's message quotes.
TEST(PrintFlags, StartFromThePrintSettingsDefaultsAndRefuseByTheirRule) {
  Streams streams;
  const FlagsOutcome none = Parse({}, streams);
  ASSERT_TRUE(std::holds_alternative<PageSetup>(none));
  // PrintSettings::Of takes the print part out of the page setup, which is then compared with a
  // PrintSettings nobody has changed. A default changed in only one of the two types fails here.
  EXPECT_TRUE(PrintSettings::Of(std::get<PageSetup>(none)) == PrintSettings{});

  PrintSettings negative;
  negative.bleed = -1.0;
  // The rule is given the flags' names where the window would give its own, so that both texts can
  // be compared word for word.
  const std::string windowMessage = PrintSettingsProblem(negative, "--bleed", "--slug");
  // A second pair of streams keeps the first parse's output out of the text searched below.
  Streams refused;
  const FlagsOutcome flags = Parse({"--bleed", "-1"}, refused);
  EXPECT_FALSE(std::holds_alternative<PageSetup>(flags));
  // Searched for rather than compared, because the command line puts "framepages: " in front and a
  // newline after it.
  EXPECT_NE(refused.standardError.str().find(windowMessage), std::string::npos)
      << refused.standardError.str() << " against " << windowMessage;
}

// --- information flags --------------------------------------------------------

// As GNU tools answer it: the program, its package and version on the first
// line, then the copyright and the licence, as debian/copyright states them.
TEST(FramePagesInformation, VersionNamesTheProgramTheVersionAndTheLicence) {
  Streams streams;
  // The valid --pages beside --version shows that the information flag decides the outcome: an
  // exit status comes back, not a setup.
  const FlagsOutcome outcome = Parse({"--version", "--pages", "2"}, streams);
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), kExitOk);
  const std::string text = streams.standardOutput.str();
  // Only the text up to the first newline is compared exactly; the lines after it are searched
  // for, each with the newline before it, so they must start a line.
  EXPECT_EQ(text.substr(0, text.find('\n')), "framepages (Varnholt) 1.0.0.1");
  EXPECT_NE(text.find("\nCopyright (C) 2026 Varnholt. All rights reserved.\n"), std::string::npos) << text;
  // Only the start of the licence line is fixed here, so its remaining words can change without
  // touching the test.
  EXPECT_NE(text.find("\nLicence: proprietary; no licence to copy, modify or distribute"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(streams.standardError.str(), "");
}

TEST(FramePagesInformation, HelpNamesEveryFlagWithItsDefault) {
  Streams streams;
  // The path is given only to show that --help wins over an otherwise valid flag; the outcome is
  // an exit status, so there is no setup to write a page from.
  const FlagsOutcome outcome = Parse({"--help", "--output", "never.pdf"}, streams);
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), kExitOk);
  const std::string help = streams.standardOutput.str();
  // rfind with position 0 can match only at the very start, so this asks whether the help begins
  // with these two lines without searching the rest.
  EXPECT_EQ(help.rfind("Writes a PDF test page file with an outer and an inner frame.\n"
                       "Usage: framepages [OPTIONS] [SUBCOMMAND]\n",
                       0),
            0u)
      << help;
  // Each entry is a flag, its unit and its default as one piece, so a changed default fails as
  // surely as a missing flag. The sizes agree with each other: 10 + 210 + 10 = 230 mm across and
  // 10 + 297 + 10 = 317 mm down. The output path is asked for at run time because it depends on
  // the environment.
  const std::vector<std::string> shownDefaults{"-h,--help",
                                               "--version",
                                               "-o,--output PATH=" + DefaultOutputPath(),
                                               "--outer-width MM=230",
                                               "--outer-height MM=317",
                                               "--inner-width MM=210",
                                               "--inner-height MM=297",
                                               "--offset-x MM=10",
                                               "--offset-y MM=10",
                                               "--line-width MM=0.1",
                                               "--text TEXT=Test page",
                                               "--pages N=1",
                                               "--chop-decimals",
                                               "measure"};
  for (const std::string& shown : shownDefaults) {
    EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
  }
  EXPECT_EQ(streams.standardError.str(), "");
}

// --- whole runs through the page writer -----------------------------------------

class FramePagesRun : public ::testing::Test {
 protected:
  // Runs the program in-process with the test's flags and collects what it prints. The arguments
  // are taken by value, so adding to them leaves the caller's list alone.
  int Run(std::vector<std::string> arguments) {
    // The output path is added here for every test that uses Run, so such a test leaves --output
    // out of its own flags.
    arguments.insert(arguments.end(), {"--output", output_.string()});
    return RunFramePages(arguments, streams_.standardOutput, streams_.standardError);
  }

  // Must be declared before output_, whose initial value asks this folder for a path; members are
  // initialized in the order of their declaration.
  testsupport::TempFolder folder_;
  fs::path output_ = folder_.File("page.pdf");
  Streams streams_;
};

TEST_F(FramePagesRun, EveryFlagReachesThePdf) {
  // 100 x 150.5 mm; the inner frame from 5 to 85 mm across and from
  // 150.5 - 7.5 = 143 mm down to 143 - 120 = 23 mm; at 72/25.4 points a millimetre.
  const Frames frames{283.46456692913387, 426.61417322834643, 14.173228346456693,
                      405.35433070866139, 240.94488188976379, 65.196850393700785};
  // Given with ASSERT because without a file the reading below would have nothing to look at.
  ASSERT_EQ(Run({"--outer-width", "100", "--outer-height", "150.5", "--inner-width", "80", "--inner-height", "120",
                 "--offset-x", "5", "--offset-y", "7.5", "--line-width", "0.5", "--text", "Proof", "--pages", "2",
                 "--chop-decimals"}),
            kExitOk)
      << streams_.standardError.str();

  // Success is reported on standard error as well, and standard output stays empty. The line does
  // not repeat the path, since the caller gave it; the test of the default path below expects it
  // to be named.
  EXPECT_EQ(streams_.standardError.str(), "framepages: PDF file generated\n");
  EXPECT_EQ(streams_.standardOutput.str(), "");
  const auto pdf = testsupport::ReadPdf(output_);
  EXPECT_FALSE(pdf.anyWarnings);
  ASSERT_EQ(pdf.pages.size(), 2u);
  for (const auto& page : pdf.pages) {
    // 100 mm = 283.46 pt and 150.5 mm = 426.61 pt, cut to whole points.
    EXPECT_EQ(page.mediaBox, (std::array<double, 4>{0.0, 0.0, 283.0, 426.0}));
    // --chop-decimals cuts the page box only: the box is 283 x 426 points while the frames are
    // still expected at 283.46 x 426.61. PathDifference answers with an empty text when the paths
    // agree and otherwise with what differs, which the failure then prints.
    EXPECT_EQ(PathDifference(StrokedPath(page.operations), FramePath(frames)), "");
    const auto lineWidths = testsupport::OperationsNamed(page.operations, "w");
    // One "w" operator is expected on a page, so both frames are stroked with the same width.
    ASSERT_EQ(lineWidths.size(), 1u);
    EXPECT_NEAR(lineWidths[0].operands.at(0).number, 1.4173228346456692, 1e-12);  // 0.5 mm
  }
  const std::string text = testsupport::PdfToText(output_).standardOutput;
  // The page number follows the text given with --text. Looking for page 2 shows that the second
  // page has its own label and is not a copy of the first.
  EXPECT_NE(text.find("Proof Page 2"), std::string::npos) << text;
  // The printed size is the size asked for, with two decimals, and not that of the cut page box,
  // which would be a little smaller than 150.50 mm.
  EXPECT_NE(text.find("100.00 x 150.50"), std::string::npos) << text;
  // An independent reader looks at the file's structure: qpdf ends its check with 0 only when it
  // finds neither errors nor warnings.
  EXPECT_EQ(testsupport::QpdfCheck(output_).exitStatus, 0);
}

TEST_F(FramePagesRun, UnopenablePathExitsOneWithTheLibraryMessage) {
  // The folder "missing" is never created, so no file can be made in it. The test calls
  // RunFramePages itself because Run would add a second --output.
  const fs::path path = folder_.File("missing") / "page.pdf";
  EXPECT_EQ(RunFramePages({"--output", path.string()}, streams_.standardOutput, streams_.standardError),
            kExitWriteFailed);
  EXPECT_EQ(streams_.standardOutput.str(), "");
  const std::string error = streams_.standardError.str();
  EXPECT_EQ(error.rfind("framepages: PDF error: ", 0), 0u) << error;
  // Only the start of the line and the quoted path are fixed; the system's reason, which can
  // differ between systems, is left open.
  EXPECT_NE(error.find("'" + path.string() + "'"), std::string::npos) << error;
  // One newline means that the library's message reached the user as a single line, with nothing
  // printed after it.
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_TRUE(folder_.FileNames().empty());
}

// --- paths and the temporary folder: the line names the cause -------------------

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
 public:
  // The old value is copied into old_ before setenv runs, because the pointer from getenv may no
  // longer be valid once the variable changes. The name is kept as a pointer and not copied, so it
  // has to outlive the object; the callers pass literals.
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    hadOld_ = old != nullptr;
    setenv(name, value.c_str(), 1);
  }
  // Restores even when an ASSERT leaves the test early, since that is an ordinary return. The
  // change holds for the whole process, so without this the next test would still see this one's
  // folder.
  ~ScopedEnvironment() {
    if (hadOld_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would put the old value back a second time, perhaps after another object had set a new
  // one.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  std::string old_;
  // Tells a variable that was not set from one set to an empty text; old_ is empty in both cases,
  // but the first has to be removed again and the second put back.
  bool hadOld_ = false;
};

// One way in which the output path or the temporary folder cannot be used. The folder's name is
// known only when the test runs, so the flags come from a function and the message holds a
// placeholder.
struct PathCase {
  const char* name;
  // Puts whatever the case needs into the folder, such as a pipe or a plain file, before it
  // returns the flags.
  std::function<std::vector<std::string>(const fs::path& folder)> prepare;  // gives the flags
  std::string tmpdir;  // relative to the folder; empty: the folder itself
  std::string line;    // on standard error, with "{}" for the folder
};

class PathsAreRefusedWithTheirCause : public ::testing::TestWithParam<PathCase> {};

// The order matters. The folder comes first and TMPDIR second, so the variable is restored before
// the folder object goes. The files are listed after prepare, so what the case itself made counts
// as already there, and the last check finds only what the run added or removed.
TEST_P(PathsAreRefusedWithTheirCause, OneLineExitOne) {
  testsupport::TempFolder folder;
  const ScopedEnvironment tmpdir("TMPDIR", (folder.Path() / GetParam().tmpdir).string());
  const auto flags = GetParam().prepare(folder.Path());
  const auto before = folder.FileNames();
  Streams streams;

  EXPECT_EQ(RunFramePages(flags, streams.standardOutput, streams.standardError), kExitWriteFailed);

  std::string expected = GetParam().line;
  // Replaces the first "{}" only, which is enough because no row holds more than one. The row for
  // /proc/version has none, hence the test for npos.
  if (const auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, folder.Path().string());
  EXPECT_EQ(streams.standardError.str(), "framepages: " + expected + "\n");
  EXPECT_EQ(streams.standardOutput.str(), "");
  // A refusal may neither leave a temporary file behind nor remove the pipe or file that was in
  // the way.
  EXPECT_EQ(folder.FileNames(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathsAreRefusedWithTheirCause,
    ::testing::Values(
        PathCase{"Pipe",
                 [](const fs::path& f) {
                   // Opening a pipe for writing normally waits until somebody reads from it, and
                   // nobody does here. The program has to recognise the pipe beforehand; a plain
                   // open would make this test hang instead of fail.
                   mkfifo((f / "pipe.pdf").c_str(), 0600);
                   return std::vector<std::string>{"-o", (f / "pipe.pdf").string()};
                 },
                 "",
                 "PDF error: Couldn't open the PDF file '{}/pipe.pdf': it is not a regular file but a pipe; give the "
                 "path of a file."},
        PathCase{"SystemState",
                 [](const fs::path&) {
                   // The system reports this path as a regular file, so a check of the file type
                   // alone would let it through. Its message therefore differs from the pipe's.
                   return std::vector<std::string>{"-o", "/proc/version"};
                 },
                 "",
                 "PDF error: Couldn't open the PDF file '/proc/version': it is not a regular file but a view of the "
                 "system's state; give the path of a file."},
        PathCase{"MissingTemporaryFolder", [](const fs::path&) { return std::vector<std::string>{}; }, "gone",
                 "TMPDIR is '{}/gone', which is not a folder a file can be written to (No such file or directory); "
                 "set TMPDIR to one, or give the file with -o PATH."},
        PathCase{"TemporaryFolderIsAFile",
                 [](const fs::path& f) {
                   // The stream is a temporary object, so the file is written and closed at the
                   // end of this statement. No -o is given, since TMPDIR matters only when the
                   // program picks the path itself.
                   std::ofstream(f / "plain") << "x";
                   return std::vector<std::string>{"--pages", "2"};
                 },
                 "plain",
                 "TMPDIR is '{}/plain', which is not a folder a file can be written to (Not a directory); set TMPDIR "
                 "to one, or give the file with -o PATH."}),
    CaseName);

// The page code's encoder failing is a file not written, whichever flags laid the
// code out: one line, exit 1, an older file untouched, and no abort.
class PageCodeEncoderFailure : public ::testing::TestWithParam<std::vector<std::string>> {};

// Starts from a finished older file at the output path, so the test can tell a run that failed
// before replacing it from one that destroyed it first.
TEST_P(PageCodeEncoderFailure, IsOneLineAndExitOne) {
  testsupport::TempFolder folder;
  const fs::path path = folder.File("older.pdf");
  std::ofstream(path) << "older bytes";
  std::vector<std::string> flags = GetParam();
  flags.insert(flags.end(), {"-o", path.string()});
  // Nothing reads this object again; it works by existing while RunFramePages runs, so it has to
  // be created before that call and stay in scope until after it.
  const testsupport::FailingPageCodeEncoder failing;
  Streams streams;

  EXPECT_EQ(RunFramePages(flags, streams.standardOutput, streams.standardError), kExitWriteFailed);

  const std::string line = streams.standardError.str();
  // The message quotes the text meant for the code. Only its beginning is compared, because this
  // one check serves every row and the rows ask for different pages.
  EXPECT_EQ(line.rfind("framepages: Couldn't write the PDF file '" + path.string() +
                           "': the page's QR code cannot hold \"VARNHOLT1 P",
                       0),
            0u)
      << line;
  EXPECT_NE(line.find("at error correction level M: "), std::string::npos) << line;
  // The encoder's own reason stands between the two fixed parts and is not compared. The line
  // still has to end by saying that no file was written, which the last two checks confirm.
  EXPECT_TRUE(line.ends_with(". No file was written.\n")) << line;
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
  EXPECT_EQ(streams.standardOutput.str(), "");
  EXPECT_EQ(testsupport::ReadFileBytes(path), "older bytes");
  // The older file must be the only one in the folder, so a temporary file left beside it fails
  // the test.
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
}

// The rows reach the page code in different ways: alone, with all marks in a PDF/X-4 file, next to
// the info line without a slug, with --geometry, and on two duplex pages. They have no names, so
// the test report numbers them from 0 to 4.
INSTANTIATE_TEST_SUITE_P(Flags, PageCodeEncoderFailure,
                         ::testing::Values(std::vector<std::string>{"--marks", "code"},
                                           std::vector<std::string>{"--marks", "all", "--pdfx", "--bleed", "3"},
                                           std::vector<std::string>{"--marks", "code,info", "--slug", "0"},
                                           std::vector<std::string>{"--geometry", "all", "--marks", "code"},
                                           std::vector<std::string>{"--duplex", "long", "--pages", "2", "--marks",
                                                                    "code"}));

TEST(FramePagesDefaultPath, TheSuccessLineNamesTheFileWrittenWhenNoPathWasGiven) {
  testsupport::TempFolder folder;
  // Without -o the file goes to the temporary folder. Pointing TMPDIR at the test's own folder
  // keeps it away from the real one and makes the full path known.
  const ScopedEnvironment tmpdir("TMPDIR", folder.Path().string());
  Streams streams;
  EXPECT_EQ(RunFramePages({"--pages", "2"}, streams.standardOutput, streams.standardError), kExitOk);
  const fs::path written = folder.File("testpage.pdf");
  // Here the line ends with the path, as the user did not choose it and could not otherwise tell
  // where the file went.
  EXPECT_EQ(streams.standardError.str(), "framepages: PDF file generated: " + written.string() + "\n");
  // Reading the file back shows that the path in the message is where the pages really are, and
  // that --pages took effect.
  EXPECT_EQ(testsupport::ReadPdf(written).pages.size(), 2u);
}

}  // namespace
