// The main window's core through a view of the test's own: Generate's outcomes
// and what the window shows around them, a close and a second click during a
// run, the print settings' checks, and the window menu's commands. What is
// written is read back with libqpdf.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FakeView.h"
#include "PaperSizeMenu.h"
#include "PdfReadBack.h"
#include "ResourceIds.h"
#include "TempFolder.h"

namespace {

using Events = std::vector<std::string>;

// Compared as a whole with the message box, so it has to change together with the core's wording.
constexpr const char* kGenerated = "PDF file generated";

// Joins a real core to a fake window and a fake clock. The order of the members matters: core is
// built from view and standardOutput, and the function it gets from clock holds a pointer to that
// clock, so core comes last and is destroyed first.
class FramePagesCoreTest : public testing::Test {
 protected:
  // With no delay, progress is due from the first report on. The clock advances 100 ms per
  // reading, so no test has to wait in real time.
  FramePagesCoreTest() {
    core.SetClock(clock.Clock());
    core.SetProgressDelay(std::chrono::milliseconds(0));
  }

  // The content is no PDF, so a run that replaced or touched the file would show in its bytes.
  void WriteOlderFile(const std::filesystem::path& path) { std::ofstream(path, std::ios::binary) << "older bytes"; }

  testsupport::TempFolder folder;
  FakeView view;
  std::ostringstream standardOutput;
  SteppingClock clock{std::chrono::milliseconds(100)};
  FramePagesCore core{view, standardOutput};
};

TEST_F(FramePagesCoreTest, SuccessWritesTheFileAndSaysSoOnceTheWindowIsNoLongerBusy) {
  core.Values().outputPath = folder.File("page.pdf").string();
  core.Values().pageCount = 2;
  core.Generate();

  EXPECT_EQ(view.fieldReads, 1);
  // An assertion rather than an expectation, because back() on an empty vector is undefined.
  ASSERT_FALSE(view.boxes.empty());
  EXPECT_EQ(view.boxes.back().icon, MessageIcon::Information);
  EXPECT_EQ(view.events.front(), "busy");
  EXPECT_EQ(view.events.back(), std::string("message ") + kGenerated);
  // The box must come directly after "idle". The progress events in between are left open here.
  EXPECT_EQ(view.events[view.events.size() - 2], "idle");
  EXPECT_FALSE(core.Generating());
  const testsupport::PdfReadBack pdf = testsupport::ReadPdf(folder.File("page.pdf"));
  EXPECT_FALSE(pdf.anyWarnings);
  EXPECT_EQ(pdf.pages.size(), 2u);
}

TEST_F(FramePagesCoreTest, ALibraryFailureIsReportedAndLeavesNoFile) {
  // The parent folder does not exist, so creating the file fails.
  const std::filesystem::path path = folder.File("no such folder") / "page.pdf";
  core.Values().outputPath = path.string();
  core.Generate();

  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, MessageIcon::Warning);
  // rfind from position 0 returns 0 only when the text starts with this prefix; what follows it is
  // not pinned down.
  EXPECT_EQ(view.boxes[0].text.rfind("PDF error: Couldn't create the PDF file '" + path.string() + "'", 0), 0u)
      << view.boxes[0].text;
  // No "progress" event: the run failed before the progress display was opened, so there is
  // nothing to hide either.
  EXPECT_EQ(view.events, (Events{"busy", "idle", "message " + view.boxes[0].text}));
  EXPECT_TRUE(folder.FileNames().empty());
  EXPECT_FALSE(core.Generating());
}

TEST_F(FramePagesCoreTest, CancelStopsTheRunSilentlyAndLeavesTheOlderFile) {
  const std::filesystem::path path = folder.File("older.pdf");
  WriteOlderFile(path);
  core.Values().outputPath = path.string();
  // Far more pages than the run gets to write, so it can only end through the cancel.
  core.Values().pageCount = 1000000;
  // Cancels from inside the first progress line. FakeView records the line after this callback
  // returns, which is why "line Writing page 1" still appears among the events.
  view.onProgressLine = [&](const std::string&) { core.RequestCancel(); };
  core.Generate();

  EXPECT_EQ(view.events, (Events{"busy", "progress 1000000", "line Writing page 1 of 1000000", "hidden", "idle"}));
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(testsupport::ReadFileBytes(path), "older bytes");
  // The older file must be alone in the folder, so a cancelled run may leave no partial file
  // beside it.
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
  EXPECT_FALSE(core.Generating());
}

TEST_F(FramePagesCoreTest, CloseDuringARunCancelsItAndClosesTheWindowOnceItIsOver) {
  EXPECT_TRUE(core.RequestClose()) << "no run: the window may close at once";
  const std::filesystem::path path = folder.File("older.pdf");
  WriteOlderFile(path);
  core.Values().outputPath = path.string();
  core.Values().pageCount = 1000000;
  // At 100 ms per reading an hour takes 36,000 clock readings, far beyond the single round of
  // input this run gets.
  core.SetProgressDelay(std::chrono::hours(1));  // closed before the progress dialog shows
  // Starts as true, so the false expected below can only come from the callback.
  bool mayClose = true;
  view.onInput = [&] { mayClose = core.RequestClose(); };
  core.Generate();

  EXPECT_FALSE(mayClose);
  // One round of input is enough: the run stops at the request instead of going on to another
  // page.
  EXPECT_EQ(view.inputRounds, 1);
  // "close" follows "idle", so the window is asked to close only after the run has been wound up.
  // Neither "progress" nor "hidden" appears, as the dialog was never shown.
  EXPECT_EQ(view.events, (Events{"busy", "idle", "close"}));
  EXPECT_TRUE(view.boxes.empty());
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"older.pdf"});
  EXPECT_TRUE(core.RequestClose());
}

TEST_F(FramePagesCoreTest, AnExceptionWhileAPageLineIsBuiltFailsTheRunWhichTheNextClickCanRepeat) {
  const std::filesystem::path path = folder.File("page.pdf");
  core.Values().outputPath = path.string();
  core.Values().pageCount = 1000;
  // Thrown before FakeView records the line, so the expected events hold "progress" and "hidden"
  // but no "line".
  view.onProgressLine = [](const std::string&) { throw std::length_error("no room for the line"); };
  core.Generate();

  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, MessageIcon::Warning);
  EXPECT_EQ(view.boxes[0].text, "Couldn't write the PDF file '" + path.string() +
                                    "': no room for the line in the progress report after page 1 of 1000. "
                                    "No file was written.");
  // The display is hidden and the window idle again before the message, just as after a run that
  // ends normally.
  EXPECT_EQ(view.events, (Events{"busy", "progress 1000", "hidden", "idle", "message " + view.boxes[0].text}));
  EXPECT_TRUE(folder.FileNames().empty());
  EXPECT_FALSE(core.Generating());

  // An empty callback lets the lines through again. The second run uses the same core, so it
  // succeeds only if the failed one left no busy state behind.
  view.onProgressLine = {};
  core.Values().pageCount = 3;
  core.Generate();
  EXPECT_EQ(view.boxes.back().text, kGenerated);
  EXPECT_EQ(testsupport::ReadPdf(path).pages.size(), 3u);
}

TEST_F(FramePagesCoreTest, ASecondClickDuringARunStartsNoSecondRun) {
  core.Values().outputPath = folder.File("page.pdf").string();
  core.Values().pageCount = 5;
  core.SetProgressDelay(std::chrono::hours(1));
  // Calls Generate from within the running Generate, as a click handled between two pages would.
  view.onInput = [&] { core.Generate(); };
  core.Generate();

  // Makes sure the second click really happened; without a round of input the checks below would
  // prove nothing.
  EXPECT_GE(view.inputRounds, 1);
  // A single read shows that the nested call returned before it even asked the view for its
  // fields.
  EXPECT_EQ(view.fieldReads, 1);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].text, kGenerated);
}

TEST_F(FramePagesCoreTest, AFieldThatDoesNotParseStopsGenerateBeforeTheWindowIsBusy) {
  core.Values().outputPath = folder.File("page.pdf").string();
  // The view answers that a field is bad. Generate then stops without any event, so the core shows
  // no message box of its own for this case.
  view.onReadFields = [] { return false; };
  core.Generate();

  EXPECT_TRUE(view.events.empty());
  EXPECT_TRUE(folder.FileNames().empty());
}

// One refused setting. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores; the message is the complete text of the box.
struct RefusedSettings {
  const char* name;
  double bleed;
  std::optional<double> slug;
  const char* message;
};

class RefusedPrintSettingsTest : public FramePagesCoreTest, public testing::WithParamInterface<RefusedSettings> {};

// The rule and the words are framepages' for --bleed and --slug; nothing is written.
TEST_P(RefusedPrintSettingsTest, AreRefusedAsFramepagesRefusesThemAndNothingIsWritten) {
  const std::filesystem::path path = folder.File("older.pdf");
  WriteOlderFile(path);
  core.Values().outputPath = path.string();
  core.Values().print.bleed = GetParam().bleed;
  core.Values().print.slug = GetParam().slug;
  core.Values().print.marks.trim = true;
  core.Generate();

  // The message is the only event: the settings are checked before the window turns busy.
  EXPECT_EQ(view.events, Events{std::string("message ") + GetParam().message});
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, MessageIcon::Warning);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "older bytes");
}

// The last case has two bad lengths, -0.5 for the bleed and -5 for the slug, and expects only the
// bleed's message, which fixes the order of the checks.
INSTANTIATE_TEST_SUITE_P(
    NegativeLengths, RefusedPrintSettingsTest,
    testing::Values(RefusedSettings{"Bleed", -3.0, std::nullopt,
                                    "Bleed: \"-3\" is not a number of millimetres of 0 or more, such as 3"},
                    RefusedSettings{"Slug", 0.0, -5.0,
                                    "Slug: \"-5\" is not a number of millimetres of 0 or more, such as 3"},
                    RefusedSettings{"BleedFirst", -0.5, -5.0,
                                    "Bleed: \"-0.5\" is not a number of millimetres of 0 or more, such as 3"}),
    [](const testing::TestParamInfo<RefusedSettings>& tested) { return std::string(tested.param.name); });

// The slug comes with the marks that need one: the ladders alone leave the sheet the page's size.
TEST_F(FramePagesCoreTest, EdgeLaddersAloneLeaveTheSheetThePagesSize) {
  const std::filesystem::path path = folder.File("ladders.pdf");
  core.Values().outputPath = path.string();
  core.Values().print.marks.ladders = true;
  EXPECT_FALSE(core.Setup().slug.has_value());
  core.Generate();

  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].text, kGenerated);
  const testsupport::PdfReadBack pdf = testsupport::ReadPdf(path);
  ASSERT_EQ(pdf.pages.size(), 1u);
  // A media box holds left, bottom, right and top in points. The test sets no size, so the core's
  // initial page of 230 by 317 mm is expected: 230 * 72 / 25.4 is about 651.97 points and 317 * 72
  // / 25.4 about 898.58.
  EXPECT_NEAR(pdf.pages[0].mediaBox[2] - pdf.pages[0].mediaBox[0], 230 * 72 / 25.4, 1e-6);
  EXPECT_NEAR(pdf.pages[0].mediaBox[3] - pdf.pages[0].mediaBox[1], 317 * 72 / 25.4, 1e-6);
}

TEST_F(FramePagesCoreTest, TheMenuCommandsOpenTheAboutBoxAndThePrintMarksDialogAndSetAPaperSize) {
  EXPECT_TRUE(core.Command(IDM_ABOUT));
  // Windows uses the low four bits of a system command for itself, so the core has to ignore them
  // when it compares; the second About box proves it.
  EXPECT_TRUE(core.Command(IDM_ABOUT | 0x3)) << "the system's low four bits";
  EXPECT_EQ(view.aboutShows, 2);

  view.onEditPrintSettings = [](PrintSettings& settings) {
    settings.bleed = 3.0;
    settings.marks.trim = true;
    return true;
  };
  EXPECT_TRUE(core.Command(IDM_PRINT_MARKS));
  EXPECT_EQ(core.Setup().bleed, 3.0);
  EXPECT_TRUE(core.Setup().marks.trim);
  // Changes the settings and then answers false, so the bleed of 3 must survive: edits count only
  // when the view returns true.
  view.onEditPrintSettings = [](PrintSettings& settings) {
    settings.bleed = 9.0;
    return false;  // Cancel
  };
  EXPECT_TRUE(core.Command(IDM_PRINT_MARKS));
  EXPECT_EQ(core.Setup().bleed, 3.0);

  // Looks the size up by name, so the test does not depend on its place in the menu. The search
  // relies on A4 being in the table.
  std::size_t a4 = 0;
  while (PaperSizes()[a4].name != "A4") ++a4;
  EXPECT_TRUE(core.Command(PaperSizeCommand(a4)));
  EXPECT_EQ(view.frameShows, 1);
  const PageSetup setup = core.Setup();
  // A4 is 210 by 297 mm. With an offset of 10 on each side the inner frame is 210 - 20 = 190 by
  // 297 - 20 = 277.
  EXPECT_EQ((std::vector<double>{setup.outerWidth, setup.outerHeight, setup.innerWidth, setup.innerHeight,
                                 setup.offsetX, setup.offsetY}),
            (std::vector<double>{210, 297, 190, 277, 10, 10}));

  // A command that is not one of the core's own: it must answer false and leave both counters as
  // they were.
  constexpr int kSystemClose = 0xF060;
  EXPECT_FALSE(core.Command(kSystemClose));
  EXPECT_EQ(view.aboutShows, 2);
  EXPECT_EQ(view.frameShows, 1);
}

}  // namespace
