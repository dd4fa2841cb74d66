// framepages run as a child process: flags reach the PDF, bad values are
// refused before anything is written, and every outcome has its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "FramePath.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using framepagetest::ExpectedFramePath;
using framepagetest::StrokedPath;
using testsupport::ToolResult;

constexpr int kExitOk = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitBadFlags = 2;

ToolResult RunFramePages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FRAMEPAGES_PATH);
  return testsupport::RunProgram(arguments);
}

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Names each case of a table after its row.
constexpr auto CaseName = [](const auto& test) { return std::string(test.param.name); };

// A failing case prints as its name, not as its bytes.
template <typename Case>
  requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class FramePagesTool : public ::testing::Test {
 protected:
  testsupport::TempFolder folder_;
  fs::path output_ = folder_.File("page.pdf");
};

// --- flags reach the PDF ----------------------------------------------------

struct FlagCase {
  const char* name;
  std::vector<std::string> flags;  // the output flag is added by the test
  PageSetup expected;              // what the file must show
  std::string sizeLine;
  const char* outputFlag = "--output";
};

class FlagsReachThePdf : public FramePagesTool, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagsReachThePdf, PagesShowTheFlagValues) {
  const FlagCase& c = GetParam();
  std::vector<std::string> arguments = c.flags;
  arguments.insert(arguments.end(), {c.outputFlag, output_.string()});

  const ToolResult run = RunFramePages(arguments);

  ASSERT_EQ(run.exitStatus, kExitOk) << run.standardError;
  EXPECT_EQ(run.standardError, "framepages: PDF file generated\n");
  EXPECT_EQ(run.standardOutput, "");
  const auto pdf = testsupport::ReadPdf(output_);
  EXPECT_FALSE(pdf.anyWarnings);
  const PageSetup& e = c.expected;
  ASSERT_EQ(pdf.pages.size(), static_cast<std::size_t>(e.pageCount));
  const double width = e.chopDecimals != 0 ? WholePoints(e.outerWidth) : e.outerWidth * kPointsPerMm;
  const double height = e.chopDecimals != 0 ? WholePoints(e.outerHeight) : e.outerHeight * kPointsPerMm;
  for (const auto& page : pdf.pages) {
    EXPECT_EQ(page.mediaBox, (std::array<double, 4>{0.0, 0.0, width, height}));
    EXPECT_EQ(StrokedPath(page.operations), ExpectedFramePath(e));
    const auto lineWidths = testsupport::OperationsNamed(page.operations, "w");
    ASSERT_EQ(lineWidths.size(), 1u);
    EXPECT_EQ(lineWidths[0].operands.at(0).number, e.lineWidth * kPointsPerMm);
  }
  const std::string text = testsupport::PdfToText(output_).standardOutput;
  EXPECT_NE(text.find(e.pageText + " Page " + std::to_string(e.pageCount)), std::string::npos) << text;
  EXPECT_NE(text.find(c.sizeLine), std::string::npos) << text;
  EXPECT_EQ(testsupport::QpdfCheck(output_).exitStatus, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, FlagsReachThePdf,
    ::testing::Values(
        FlagCase{"Defaults", {}, PageSetup{}, "230.00 x 317.00"},
        FlagCase{"ShortOutputFlag", {}, PageSetup{}, "230.00 x 317.00", "-o"},
        FlagCase{"EveryFlag",
                 {"--outer-width", "100", "--outer-height", "150", "--inner-width", "80", "--inner-height",
                  "120", "--offset-x", "5", "--offset-y", "7.5", "--line-width", "0.5", "--text", "Proof",
                  "--pages", "2"},
                 PageSetup{.outerWidth = 100,
                           .innerWidth = 80,
                           .innerHeight = 120,
                           .outerHeight = 150,
                           .lineWidth = 0.5,
                           .pageText = "Proof",
                           .offsetX = 5,
                           .offsetY = 7.5,
                           .pageCount = 2},
                 "100.00 x 150.00"},
        FlagCase{"ChopDecimals", {"--chop-decimals"}, PageSetup{.chopDecimals = 1}, "230.00 x 317.00"},
        FlagCase{"NegativeExponentAndEqualsForms",
                 {"--offset-x", "-5", "--outer-width=2.5e2", "--offset-y=0", "--text", ""},
                 PageSetup{.outerWidth = 250, .pageText = "", .offsetX = -5, .offsetY = 0},
                 "250.00 x 317.00"}),
    CaseName);

// --- values that are not wholly a number, and unknown flags ----------------

struct BadFlagCase {
  const char* name;
  std::vector<std::string> flags;
  std::string flag;   // named in the message
  std::string value;  // shown in the message
};

class BadFlagsAreRefused : public FramePagesTool, public ::testing::WithParamInterface<BadFlagCase> {};

TEST_P(BadFlagsAreRefused, OneLineExitTwoNoFile) {
  const BadFlagCase& c = GetParam();
  std::vector<std::string> arguments = c.flags;
  arguments.insert(arguments.end(), {"--output", output_.string()});

  const ToolResult run = RunFramePages(arguments);

  EXPECT_EQ(run.exitStatus, kExitBadFlags);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(LineCount(run.standardError), 1u) << run.standardError;
  EXPECT_EQ(run.standardError.rfind("framepages: ", 0), 0u) << run.standardError;
  EXPECT_NE(run.standardError.find(c.flag), std::string::npos) << run.standardError;
  EXPECT_NE(run.standardError.find(c.value), std::string::npos) << run.standardError;
  EXPECT_TRUE(folder_.FileNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Flags, BadFlagsAreRefused,
    ::testing::Values(
        BadFlagCase{"UnitAfterNumber", {"--outer-width", "12mm"}, "--outer-width", "\"12mm\""},
        BadFlagCase{"DecimalComma", {"--inner-height", "1,5"}, "--inner-height", "\"1,5\""},
        BadFlagCase{"Letters", {"--offset-x", "abc"}, "--offset-x", "\"abc\""},
        BadFlagCase{"NotANumber", {"--line-width", "nan"}, "--line-width", "\"nan\""},
        BadFlagCase{"Infinity", {"--offset-y", "inf"}, "--offset-y", "\"inf\""},
        BadFlagCase{"BeyondDouble", {"--outer-height", "1e999"}, "--outer-height", "\"1e999\""},
        BadFlagCase{"LeadingBlank", {"--inner-width", " 210"}, "--inner-width", "\" 210\""},
        BadFlagCase{"Empty", {"--outer-width", ""}, "--outer-width", "\"\""},
        BadFlagCase{"PagesAbove32Bits", {"--pages", "2147483648"}, "--pages", "\"2147483648\""},
        BadFlagCase{"PagesBelow32Bits", {"--pages=-2147483649"}, "--pages", "\"-2147483649\""},
        BadFlagCase{"PagesFraction", {"--pages", "1.5"}, "--pages", "\"1.5\""},
        BadFlagCase{"PagesExponent", {"--pages", "1e3"}, "--pages", "\"1e3\""},
        BadFlagCase{"UnknownFlag", {"--colour", "red"}, "--colour", "red"},
        BadFlagCase{"StrayArgument", {"extra.pdf"}, "extra.pdf", "extra.pdf"},
        BadFlagCase{"MissingValue", {"--pages"}, "--pages", ""}),
    CaseName);

// --- writing fails ------------------------------------------------------------

struct LibraryRefusalCase {
  const char* name;
  std::vector<std::string> flags;
  std::string apiName;
};

class LibraryRefusals : public FramePagesTool, public ::testing::WithParamInterface<LibraryRefusalCase> {};

TEST_P(LibraryRefusals, TwoStandardOutputLinesOneErrorLineExitOne) {
  const LibraryRefusalCase& c = GetParam();
  std::vector<std::string> arguments = c.flags;
  arguments.insert(arguments.end(), {"--output", output_.string()});

  const ToolResult run = RunFramePages(arguments);

  EXPECT_EQ(run.exitStatus, kExitWriteFailed);
  const std::string firstLine = "PDFlib exception occurred in invoice sample:\n";
  ASSERT_EQ(run.standardOutput.rfind(firstLine, 0), 0u) << run.standardOutput;
  const std::string secondLine = run.standardOutput.substr(firstLine.size());
  const std::string prefix = "] " + c.apiName + ": ";
  const auto prefixAt = secondLine.find(prefix);
  ASSERT_NE(prefixAt, std::string::npos) << secondLine;
  EXPECT_EQ(secondLine.front(), '[');
  ASSERT_EQ(LineCount(secondLine), 1u);
  const std::string message = secondLine.substr(prefixAt + prefix.size());  // ends with its newline
  EXPECT_GT(message.size(), 1u);
  EXPECT_EQ(run.standardError, "framepages: PDF error: " + message);
  EXPECT_TRUE(folder_.FileNames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Flags, LibraryRefusals,
    ::testing::Values(LibraryRefusalCase{"ZeroWidth", {"--outer-width", "0"}, "PDF_begin_page_ext"},
                      LibraryRefusalCase{"NegativeLineWidth", {"--line-width=-1"}, "PDF_setlinewidth"},
                      LibraryRefusalCase{"NoPages", {"--pages", "0"}, "PDF_end_document"}),
    CaseName);

TEST_F(FramePagesTool, UnopenablePathsExitOneWithTheLibraryMessage) {
  fs::create_directory(folder_.File("a-folder"));
  for (const fs::path& path : {folder_.File("missing") / "page.pdf", folder_.File("a-folder")}) {
    SCOPED_TRACE(path.string());
    const ToolResult run = RunFramePages({"--output", path.string()});

    EXPECT_EQ(run.exitStatus, kExitWriteFailed);
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(run.standardError.rfind("framepages: PDF error: ", 0), 0u) << run.standardError;
    EXPECT_EQ(LineCount(run.standardError), 1u) << run.standardError;
    EXPECT_NE(run.standardError.find(path.string()), std::string::npos) << run.standardError;
  }
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"a-folder"});
  EXPECT_TRUE(fs::is_empty(folder_.File("a-folder")));
}

// --- information flags --------------------------------------------------------

TEST_F(FramePagesTool, VersionPrintsTheProjectVersion) {
  const ToolResult run = RunFramePages({"--version"});
  EXPECT_EQ(run.exitStatus, kExitOk);
  EXPECT_EQ(run.standardOutput, "1.0.0.1\n");
  EXPECT_EQ(run.standardError, "");
}

TEST_F(FramePagesTool, HelpNamesEveryFlagAndWritesNothing) {
  const ToolResult run = RunFramePages({"--help", "--output", output_.string()});
  EXPECT_EQ(run.exitStatus, kExitOk);
  for (const char* flag : {"-o", "--output", "--outer-width", "--outer-height", "--inner-width", "--inner-height",
                           "--offset-x", "--offset-y", "--line-width", "--text", "--pages", "--chop-decimals",
                           "--help", "--version"}) {
    EXPECT_NE(run.standardOutput.find(flag), std::string::npos) << flag;
  }
  EXPECT_TRUE(folder_.FileNames().empty());
}

}  // namespace
