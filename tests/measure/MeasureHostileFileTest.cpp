// framepages measure on files made to hang it, crash it, exhaust its memory or
// get a false "ok" out of it: each ends with exit 2 and a message naming the
// limit, or with the correct result. The files are written here, object by
// object. How long each takes and how much memory it needs is in
// bench/measure-hostile; a hang shows here as the test's timeout.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExternalTools.h"
#include "HostileFiles.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ToolResult;

// Runs framepages as a child process, so a crash in it cannot take the test program down with it.
// The two output streams come back apart: the table or the JSON in standardOutput, the messages in
// standardError.
ToolResult Measure(const fs::path& file, bool json = false) {
  std::vector<std::string> arguments{FRAMEPAGES_PATH, "measure", file.string()};
  if (json) arguments.push_back("--json");
  return testsupport::RunProgram(arguments);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class MeasureHostileFile : public ::testing::Test {
 protected:
  // Takes a plain function pointer, so a lambda passed as `make` cannot capture anything: the page
  // tree tests write the depth inside the lambda for that reason. A name used again within one
  // test is the same path, so each round of a loop measures the file just made there.
  fs::path Make(const char* name, void (*make)(const fs::path&)) {
    const fs::path file = folder_.File(name);
    make(file);
    return file;
  }
  testsupport::TempFolder folder_;
};

// One font under 4,200 names, its map over the limit, selected 4.9 million
// times by names a cache of 4,096 names would miss: once took hours a sheet.
// Read once, the test page after it is found.
TEST_F(MeasureHostileFile, AFontUnderThousandsOfNamesIsReadOnce) {
  for (auto make : {hostile::FontWithLargeMapUnderManyNames, hostile::FontWithLongDifferencesUnderManyNames}) {
    const ToolResult run = Measure(Make("fonts.pdf", make));
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    // The line break belongs to the match: a verdict with more text behind the word does not pass.
    EXPECT_TRUE(Contains(run.standardOutput, "  matches\n")) << run.standardOutput;
  }
}

TEST_F(MeasureHostileFile, APageTreeTooDeepIsRefusedNotOverflowingTheStack) {
  const ToolResult deep = Measure(Make("deep.pdf", [](const fs::path& f) { hostile::DeepPageTree(f, 30'000); }));
  EXPECT_EQ(deep.exitStatus, 2);
  // Compared whole, not searched, so the refusal must be the only thing on standard error.
  EXPECT_EQ(deep.standardError, "framepages: cannot measure '" + folder_.File("deep.pdf").string() +
                                    "': its page tree is more than 1000 levels deep\n");
  // The counterpart just inside the limit: 999 levels must still be measured, so a limit set too
  // low fails here.
  const ToolResult deepButAllowed =
      Measure(Make("deep-enough.pdf", [](const fs::path& f) { hostile::DeepPageTree(f, 999); }));
  EXPECT_EQ(deepButAllowed.exitStatus, 0) << deepButAllowed.standardError;
}

// A million pages in a 10 MB file once took 4 GB: reading stops at the sheet limit.
TEST_F(MeasureHostileFile, AMillionPagesStopAtTheSheetLimit) {
  const ToolResult run = Measure(Make("million.pdf", hostile::MillionPagesSharingOneContent));
  // A file read only in part ends with 2, not with a verdict on the sheets that were read.
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_TRUE(Contains(run.standardError, "sheets from 100001 on not read: the file has more than 100000 sheets"))
      << run.standardError;
}

TEST_F(MeasureHostileFile, ManySheetsAtTheOperatorLimitStopAtTheWholeFileLimit) {
  const ToolResult run = Measure(Make("fan-out.pdf", hostile::SheetsSharingAFanOutForm));
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_TRUE(Contains(run.standardError, "sheet 1 refused: more than 5000000 content operators")) << run.standardError;
  // What stands before " on not read" is left open. With up to 5,000,000 operators counted for a
  // sheet, five such sheets use up the 25,000,000 of the whole file, so a file can reach the
  // second limit although each sheet keeps to the first.
  EXPECT_TRUE(Contains(run.standardError, " on not read: more than 25000000 content operators in the whole file"))
      << run.standardError;
}

TEST_F(MeasureHostileFile, DevicesAndPipesAreRefusedWithoutReadingThem) {
  const fs::path pipe = folder_.File("pipe.pdf");
  // Nothing ever writes to this pipe, so a plain blocking open for reading would wait without end,
  // just as reading /dev/zero would never reach an end of file. If the pipe were not made, its
  // case would test a missing file instead, hence the ASSERT.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const struct {
    fs::path file;
    const char* reason;
  } cases[] = {{"/dev/zero", "it is a device, not a file"}, {pipe, "it is a named pipe, not a file"}};
  for (const auto& c : cases) {
    const ToolResult run = Measure(c.file);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError, "framepages: cannot measure '" + c.file.string() + "': " + c.reason + "\n");
  }
}

TEST_F(MeasureHostileFile, ATokenOverTheLimitEndsItsStreamAndItsTailIsNotATestPage) {
  const ToolResult run = Measure(Make("long-string.pdf", hostile::TestPageInsideALongString));
  EXPECT_EQ(run.exitStatus, 2);
  // Reading must not start again inside the string after the cut at 4194304 bytes (4 x 1024 x
  // 1024): what follows would then count as drawing operators and give a test page that no viewer
  // shows.
  EXPECT_TRUE(Contains(run.standardError, "no test page found")) << run.standardError;
  EXPECT_TRUE(Contains(run.standardError, "a token over 4194304 bytes ends the reading of its content stream"))
      << run.standardError;
}

TEST_F(MeasureHostileFile, ARefusedSheetIsNoMatch) {
  const ToolResult run = Measure(Make("cycle.pdf", hostile::TestPageThenAFormCycle), true);
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_TRUE(Contains(run.standardError, "sheet 2 refused: Form XObject")) << run.standardError;
  // Standard output must hold complete JSON even when the exit status is 2.
  const auto doc = nlohmann::json::parse(run.standardOutput);
  // The verdict on the file covers its refused sheets too: the one test page found matches, yet
  // the file as a whole does not.
  EXPECT_FALSE(doc["matches"].get<bool>());
  EXPECT_TRUE(doc["pages"].at(0)["matches"].get<bool>());
}

TEST_F(MeasureHostileFile, CutAwayOuterFramesDiffer) {
  struct Case {
    const char* name;
    void (*make)(const fs::path&);
    nlohmann::json differences;
  };
  // The differences are compared as JSON arrays, so their order counts: left, top, right, bottom,
  // with uncut sides left out. In the first case the cuts equal the full 317 mm height and 230 mm
  // width, so nothing of the outer frame is left on the sheet.
  const Case cases[] = {
      {"wholly_outside", hostile::TestPageOutsideItsSheet,
       nlohmann::json::parse(R"([{"what":"cut top","by":317.0},{"what":"cut right","by":230.0}])")},
      {"cut_8_mm_each_side", hostile::TestPageCut8MmEachSide,
       nlohmann::json::parse(R"([{"what":"cut left","by":8.0},{"what":"cut top","by":8.0},)"
                             R"({"what":"cut right","by":8.0},{"what":"cut bottom","by":8.0}])")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult run = Measure(Make("cut.pdf", c.make), true);
    // Exit 1, not 2: the test page was found and measured, and it differs.
    EXPECT_EQ(run.exitStatus, 1) << run.standardError;
    const auto doc = nlohmann::json::parse(run.standardOutput);
    EXPECT_FALSE(doc["matches"].get<bool>());
    EXPECT_EQ(doc["pages"].at(0)["differences"], c.differences);
  }
}

TEST_F(MeasureHostileFile, WhatAViewerDoesNotShowIsNoTestPage) {
  const struct {
    const char* name;
    void (*make)(const fs::path&);
    const char* note;
  } cases[] = {
      {"invisible_text", hostile::TestPageWithInvisibleText, "text in render mode 3 or 7 is invisible"},
      {"clipped_to_nothing", hostile::TestPageClippedToNothing, "clipped away entirely"},
      {"optional_content_off", hostile::TestPageInOptionalContentThatIsOff, "optional content that is off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult run = Measure(Make("hidden.pdf", c.make));
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_TRUE(Contains(run.standardError, "no test page found")) << run.standardError;
    // The note tells a hidden test page from a file that never had one; "no test page found" alone
    // would not.
    EXPECT_TRUE(Contains(run.standardError, c.note)) << run.standardError;
  }
}

TEST_F(MeasureHostileFile, OddButReadableContentIsMeasured) {
  const struct {
    const char* name;
    void (*make)(const fs::path&);
  } cases[] = {
      {"inline_image_data_starting_with_EI", hostile::InlineImageDataStartingWithEI},
      {"type3_font_with_its_own_matrix", hostile::TestPageInAType3Font},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolResult run = Measure(Make("odd.pdf", c.make), true);
    // Must stop the test on failure: without a page in the output, the lookups below would throw.
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // Held by value, since the parsed document is a temporary that is gone after this statement; a
    // reference into it would dangle.
    const auto page = nlohmann::json::parse(run.standardOutput)["pages"].at(0);
    // 230 mm is the default outer width and 10 mm the default inner offset, so a font matrix or
    // image data misread as content would show in these figures or leave no page at all.
    EXPECT_NEAR(page["width"].get<double>(), 230.0, 0.01);
    EXPECT_NEAR(page["inner"]["offset_x"].get<double>(), 10.0, 0.01);
  }
}

TEST_F(MeasureHostileFile, APageObjectThatCannotBeReadIsNamed) {
  const ToolResult run = Measure(Make("rotate.pdf", hostile::RotateOfTwoToThe64));
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_TRUE(Contains(run.standardError, "sheet 1 refused: its page object 5 0 R cannot be read ("))
      << run.standardError;
  // Two to the power of 64, one more than the largest unsigned 64-bit integer. Only the number is
  // looked for, as the rest of the reason in brackets is not fixed by this test.
  EXPECT_TRUE(Contains(run.standardError, "18446744073709551616")) << run.standardError;
}

}  // namespace
