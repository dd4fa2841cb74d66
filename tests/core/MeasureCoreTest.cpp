// The Measure dialog's core through a view of the test's own: the fields
// checked as framepages measure checks its flags, the measure run in-process
// and its report held against what framepages measure prints for the same file
// and options, refusals, a page not judged, cancel and close during a run, and a
// save that fails without leaving half a file.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ClassicLocale.h"
#include "ExternalTools.h"
#include "FakeMeasureView.h"
#include "MeasureCore.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "ResourceIds.h"
#include "TempFolder.h"
#include "WindowValues.h"
#include "WriteFramePages.h"

namespace {

// Messages the page writer shows, kept out of the way.
class QuietMessages : public MessageBoxService {
 public:
  void ShowMessage(const std::string&, MessageIcon) override {}
};

// Writes a PDF of `pages` test pages with the default setup, apart from path and count. It returns
// a value, so gtest's ASSERT macros cannot be used in it; a failed write throws instead, which
// fails the calling test before it measures a file that is not there.
std::filesystem::path WriteTestPages(const testsupport::TempFolder& folder, const std::string& name, int pages) {
  PageSetup setup;
  setup.outputPath = folder.File(name).string();
  setup.pageCount = pages;
  QuietMessages messages;
  std::ostringstream ignored;
  if (WriteFramePages(setup, messages, ignored) != WriteOutcome::Written) {
    throw std::runtime_error("the test pages were not written to " + setup.outputPath);
  }
  return setup.outputPath;
}

// Sheet 1 rendered by Ghostscript, as a RIP would hand it back.
std::filesystem::path RenderPng(const std::filesystem::path& pdf, const std::filesystem::path& png) {
  // One sheet in 8-bit grey at 300 dpi. The measure is then given pixels only, without the
  // geometry or the text that the PDF holds.
  const testsupport::ToolResult gs =
      testsupport::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r300",
                               "-dFirstPage=1", "-dLastPage=1", "-sOutputFile=" + png.string(), pdf.string()});
  if (gs.exitStatus != 0) throw std::runtime_error("gs failed: " + gs.standardError);
  return png;
}

// Puts the program's path and the word measure before the given arguments and runs the real
// program. The exit status is handed back unchecked, because the tests expect different ones: 0
// where the page matches, 1 where it differs, 2 where it cannot be measured or judged.
testsupport::ToolResult Framepages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {FRAMEPAGES_PATH, "measure"});
  return testsupport::RunProgram(arguments);
}

// framepages measure's error lines, as the dialog shows them: without the program's name.
std::string WithoutProgramName(const std::string& lines) {
  std::string text;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // The prefix is 12 characters long and is erased only at the start of a line. The loop gives
    // back a newline after every line, so the result can be compared whole with what the core
    // says.
    if (line.rfind("framepages: ", 0) == 0) line.erase(0, 12);
    text += line + "\n";
  }
  return text;
}

class MeasureCoreTest : public testing::Test {
 protected:
  // With a delay of an hour no run here lasts long enough to show the progress dialog, so tests
  // can compare the view's whole list of events without progress lines among them.
  MeasureCoreTest() { core.SetProgressDelay(std::chrono::hours(1)); }

  // Measures `file` with the fields as typed; the report saved in both forms.
  void MeasureAndSave(const std::filesystem::path& file) {
    // The file field is overwritten here, so a test types its other fields first and passes the
    // file as the argument. The two reports always land in report.json and report.txt in the
    // test's folder, where the comparisons look for them.
    view.typed.file = file.string();
    ASSERT_TRUE(core.Measure());
    ASSERT_NE(core.Outcome(), nullptr);
    ASSERT_TRUE(core.SaveReportTo(folder.File("report.json").string(), ReportFormat::Json));
    ASSERT_TRUE(core.SaveReportTo(folder.File("report.txt").string(), ReportFormat::Table));
  }

  // The order of declaration matters: the core is built on the view, so the view has to come
  // before it, and on the way out the core is destroyed first, while the view and the folder still
  // exist.
  testsupport::TempFolder folder;
  FakeMeasureView view;
  MeasureCore core{view, MeasureFields{}};
};

// The same file goes through the core in this process and through the separate program, with the
// same tolerance typed and given as a flag. Comparing bytes means that a change in number format,
// order or line ends in just one of the two fails the test.
TEST_F(MeasureCoreTest, APdfsReportIsByteForByteWhatFramepagesMeasurePrints) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 3);
  view.typed.tolerance = "0.1";
  MeasureAndSave(pdf);

  const MeasureOutcome& outcome = *core.Outcome();
  ASSERT_EQ(outcome.rows.size(), 3u);
  for (std::size_t i = 0; i < outcome.rows.size(); ++i) {
    // Pages and sheets count from 1 while the rows are indexed from 0, so row 0 is page 1 on sheet
    // 1.
    EXPECT_EQ(outcome.rows[i].page, static_cast<long long>(i + 1));
    EXPECT_EQ(outcome.rows[i].sheet, static_cast<int>(i + 1));
    EXPECT_EQ(outcome.rows[i].state, measure::VerdictState::Matches) << outcome.rows[i].verdict;
    EXPECT_EQ(outcome.rows[i].verdict, "matches");
    EXPECT_EQ(outcome.rows[i].colour, kMatchesColour);
    EXPECT_NE(outcome.rows[i].values.find("outer 230.00 x 317.00 mm"), std::string::npos) << outcome.rows[i].values;
  }
  EXPECT_EQ(outcome.status, kMeasureMatches);
  EXPECT_EQ(outcome.summary, "3 test pages: every one matches.");

  const auto json = Framepages({"--json", "--tolerance", "0.1", pdf.string()});
  const auto table = Framepages({"--tolerance", "0.1", pdf.string()});
  EXPECT_EQ(json.exitStatus, 0);
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("report.json")), json.standardOutput);
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("report.txt")), table.standardOutput);

  // The first row's sheet is drawn from its geometry: the measured frames and the nominal ones.
  ASSERT_TRUE(view.picture && view.picture->drawing);
  EXPECT_TRUE(view.picture->overlayPath.empty());
  EXPECT_NEAR(view.picture->drawing->width, 230.0, 1e-6);
  EXPECT_NEAR(view.picture->drawing->height, 317.0, 1e-6);
  EXPECT_EQ(view.picture->drawing->measured.size(), 2u);  // outer and inner
  ASSERT_GE(view.picture->drawing->nominal.size(), 1u);
  // Corner 2 lies opposite the origin, so its coordinates are the full nominal width and height of
  // the outer frame, 230 x 317 mm.
  EXPECT_NEAR(view.picture->drawing->nominal[0][2].x, 230.0, 1e-6);
  EXPECT_NEAR(view.picture->drawing->nominal[0][2].y, 317.0, 1e-6);
  EXPECT_EQ(view.events.front(), "busy");
}

TEST_F(MeasureCoreTest, TypedNominalValuesJudgeAsTheFlagsDo) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  // Starts from the main window's defaults so that the five other nominal fields hold valid
  // values; only the outer width is then changed. With typed values 231 is held against the 230 on
  // the page, and the difference of 1 mm is far above the default tolerance of 0.05.
  view.typed = MeasureFields::Of(WindowValues{});
  view.typed.typedNominal = 1;
  view.typed.outerWidth = "231";  // a millimetre off what was written
  MeasureAndSave(pdf);

  const MeasureOutcome& outcome = *core.Outcome();
  ASSERT_EQ(outcome.rows.size(), 1u);
  EXPECT_EQ(outcome.rows[0].state, measure::VerdictState::Differs);
  EXPECT_EQ(outcome.rows[0].colour, kDiffersColour);
  EXPECT_EQ(outcome.rows[0].verdict.rfind("differs: ", 0), 0u) << outcome.rows[0].verdict;
  EXPECT_EQ(outcome.status, kMeasureDiffers);
  // The five nominal values left alone are passed as flags too, formatted from the same defaults
  // that filled the fields. Otherwise the command would not be judging by the same numbers as the
  // dialog.
  const WindowValues window;
  const auto json =
      Framepages({"--json", "--outer-width", "231", "--outer-height", framework::FormatNumber(window.outerHeight),
                  "--inner-width", framework::FormatNumber(window.innerWidth), "--inner-height",
                  framework::FormatNumber(window.innerHeight), "--offset-x", framework::FormatNumber(window.offsetX),
                  "--offset-y", framework::FormatNumber(window.offsetY), pdf.string()});
  // Exit status 1 says that the measure ran and found a difference; the report is still printed,
  // so it can be compared.
  EXPECT_EQ(json.exitStatus, 1);
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("report.json")), json.standardOutput);
}

// A raster differs from a PDF in two ways that show: its values carry a plus-minus part, and its
// picture is an overlay image on disk and not a drawing made from geometry.
TEST_F(MeasureCoreTest, ARastersReportAndOverlayAreWhatFramepagesMeasureWrites) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  const auto png = RenderPng(pdf, folder.File("sheet.png"));
  MeasureAndSave(png);

  const MeasureOutcome& outcome = *core.Outcome();
  ASSERT_EQ(outcome.rows.size(), 1u);
  EXPECT_TRUE(outcome.measured.raster);
  EXPECT_NE(outcome.rows[0].values.find(" \u00B1 "), std::string::npos) << outcome.rows[0].values;
  const auto overlay = folder.File("overlay.png");
  // One run gives both the JSON and the overlay. The report saved by the dialog has to equal this
  // output, so asking for an overlay must not change what is printed.
  const auto json = Framepages({"--json", "--overlay", overlay.string(), png.string()});
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("report.json")), json.standardOutput);
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("report.txt")), Framepages({png.string()}).standardOutput);

  ASSERT_TRUE(view.picture);
  EXPECT_FALSE(view.picture->drawing);
  // The path has to be there before the two images are read and compared byte for byte.
  ASSERT_FALSE(view.picture->overlayPath.empty());
  EXPECT_EQ(testsupport::ReadFileBytes(view.picture->overlayPath), testsupport::ReadFileBytes(overlay));
}

TEST_F(MeasureCoreTest, APageThatCannotBeJudgedSaysWhyAsTheCommandDoes) {
  // The size line made unreadable, byte for byte the same length: no nominal value is left.
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  std::string bytes = testsupport::ReadFileBytes(pdf);
  const std::size_t sizeLine = bytes.find("(230.00 x 317.00)");
  ASSERT_NE(sizeLine, std::string::npos);
  // Offset 8 in "(230.00 x 317.00)" is the x: one bracket, six characters for 230.00 and a space
  // come before it. Replacing one byte by another keeps the byte offsets in the PDF's
  // cross-reference table true, so the file still opens and only the size text is spoiled.
  bytes[sizeLine + 8] = 'y';
  std::ofstream(pdf, std::ios::binary | std::ios::trunc) << bytes;
  MeasureAndSave(pdf);

  const MeasureOutcome& outcome = *core.Outcome();
  ASSERT_EQ(outcome.rows.size(), 1u);
  EXPECT_EQ(outcome.rows[0].state, measure::VerdictState::NotJudged);
  EXPECT_EQ(outcome.rows[0].colour, kNotJudgedColour);
  EXPECT_EQ(outcome.rows[0].verdict.rfind("not judged: no nominal value", 0), 0u) << outcome.rows[0].verdict;
  EXPECT_EQ(outcome.status, kMeasureCannotMeasure);
  // A page that is not judged gives exit status 2 but still a report, unlike a refused file, which
  // prints none. The reason goes to standard error, and the dialog has to show the same words.
  const auto json = Framepages({"--json", pdf.string()});
  EXPECT_EQ(json.exitStatus, 2);
  EXPECT_EQ(outcome.said, WithoutProgramName(json.standardError));
  EXPECT_NE(outcome.said.find("is not judged"), std::string::npos) << outcome.said;
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("report.json")), json.standardOutput);
}

// The command runs in the C locale; the window's core words the system's
// reasons in the process's own (German in the de_DE pass).
std::string InThisLocale(std::string said) {
  for (const int error : {ENOENT, EISDIR}) {
    const std::string english = testsupport::EnglishReason(error), local = std::strerror(error);
    // The search goes on behind the inserted text. In an English locale the local wording equals
    // the English one, so searching again from the same place would find it for ever.
    for (std::size_t at = said.find(english); at != std::string::npos; at = said.find(english, at + local.size())) {
      said.replace(at, english.size(), local);
    }
  }
  return said;
}

// What is put at the path before measuring. With neither content nor `folder` nothing is made,
// which is the missing file; with `folder` a directory stands where the file should be.
struct RefusedFile {
  const char* name;
  std::string content;  // written as the file; empty: none is made
  bool folder = false;
};

// gtest finds this by name and uses it to print the parameter when a test fails; without it the
// output would show the bytes of the struct. The same holds for the two other PrintTo functions
// below.
void PrintTo(const RefusedFile& row, std::ostream* out) { *out << row.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class MeasureCoreRefusal : public MeasureCoreTest, public testing::WithParamInterface<RefusedFile> {};

TEST_P(MeasureCoreRefusal, IsSaidAsTheCommandSaysItAndLeavesNoReport) {
  const RefusedFile& refused = GetParam();
  const auto file = folder.File(std::string(refused.name) + ".pdf");
  if (refused.folder) std::filesystem::create_directory(file);
  if (!refused.content.empty()) std::ofstream(file, std::ios::binary) << refused.content;
  view.typed.file = file.string();

  // A refused file still counts as a finished run: Measure answers true and there is an outcome,
  // but one without rows and without a report. A refused field is different, as it answers false
  // and leaves no outcome.
  EXPECT_TRUE(core.Measure());
  ASSERT_NE(core.Outcome(), nullptr);
  EXPECT_FALSE(core.Outcome()->measured.reported);
  EXPECT_TRUE(core.Outcome()->rows.empty());
  EXPECT_EQ(core.Outcome()->summary, "Not measured: see the lines below.");
  const auto command = Framepages({"--json", file.string()});
  EXPECT_EQ(command.exitStatus, 2);
  EXPECT_TRUE(command.standardOutput.empty());
  EXPECT_FALSE(core.Outcome()->said.empty());
  EXPECT_EQ(core.Outcome()->said, InThisLocale(WithoutProgramName(command.standardError)));

  // Saving after a refusal must not create the file at all, not even an empty one, and has to tell
  // the user why.
  EXPECT_FALSE(core.SaveReportTo(folder.File("report.json").string(), ReportFormat::Json));
  EXPECT_FALSE(std::filesystem::exists(folder.File("report.json")));
  ASSERT_FALSE(view.boxes.empty());
  EXPECT_EQ(view.boxes.back().text, "There is no report to save: measure a file first.");
}

// The hostile file's catalog names itself as its page tree, so following the reference leads back
// to object 1. The last file has a sound page tree with one blank page of 200 x 200 points, so it
// is refused for having no test page and not for being damaged.
INSTANTIATE_TEST_SUITE_P(
    Files, MeasureCoreRefusal,
    testing::Values(RefusedFile{"missing", ""}, RefusedFile{"folder", "", true},
                    RefusedFile{"hostile",
                                "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 1 0 R >> endobj\ntrailer << "
                                "/Root 1 0 R /Size 1 >>\n%%EOF\n"},
                    RefusedFile{"not_a_pdf", "hello, this is text and no PDF\n"},
                    RefusedFile{"no_test_page",
                                "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                                "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                                "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
                                "trailer << /Root 1 0 R >>\n%%EOF\n"}),
    [](const testing::TestParamInfo<RefusedFile>& row) { return std::string(row.param.name); });

// Each field refused with the flag's own words, before anything runs.
struct RefusedField {
  const char* name;
  // Types the bad value into the fields. It is a plain function pointer, so the lambdas in the
  // table cannot capture anything.
  void (*type)(MeasureFields&);
  int id;
  // Empty where no flag corresponds to the field; the comparison with the command is then left
  // out.
  std::vector<std::string> flags;  // the same value given to framepages measure
  std::string problem;             // the check's words, in both
};

void PrintTo(const RefusedField& row, std::ostream* out) { *out << row.name; }

class MeasureCoreFieldCheck : public MeasureCoreTest, public testing::WithParamInterface<RefusedField> {};

TEST_P(MeasureCoreFieldCheck, RefusesAsTheFlagDoesAndFocusesTheField) {
  const RefusedField& refused = GetParam();
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  view.typed.file = pdf.string();
  refused.type(view.typed);

  EXPECT_FALSE(core.Measure());
  // No outcome at all shows that the check comes before the run. The list of events below confirms
  // it: the box, then the focus, and no busy.
  EXPECT_EQ(core.Outcome(), nullptr);
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, MessageIcon::Warning);
  EXPECT_NE(view.boxes[0].text.find(refused.problem), std::string::npos) << view.boxes[0].text;
  EXPECT_EQ(view.events,
            (std::vector<std::string>{"message " + view.boxes[0].text, "focus " + std::to_string(refused.id)}));
  if (!refused.flags.empty()) {
    std::vector<std::string> arguments = refused.flags;
    arguments.push_back(pdf.string());
    const auto command = Framepages(arguments);
    EXPECT_EQ(command.exitStatus, 2);
    EXPECT_NE(command.standardError.find(refused.problem), std::string::npos) << command.standardError;
  }
}

// Each row spoils one field and leaves the others at their defaults, so the refusal can only come
// from that field. A file name of two spaces counts as none, and a scale of 97 is refused because
// the field takes a factor from 0.95 to 1.05 and not a percentage.
INSTANTIATE_TEST_SUITE_P(
    Fields, MeasureCoreFieldCheck,
    testing::Values(
        RefusedField{
            "no_file", [](MeasureFields& f) { f.file = "  "; }, IDC_MEASURE_FILE, {}, "Choose the file to measure"},
        RefusedField{"negative_tolerance",
                     [](MeasureFields& f) { f.tolerance = "-1"; },
                     IDC_MEASURE_TOLERANCE,
                     {"--tolerance", "-1"},
                     "\"-1\" is below 0"},
        RefusedField{"tolerance_with_comma",
                     [](MeasureFields& f) { f.tolerance = "0,1"; },
                     IDC_MEASURE_TOLERANCE,
                     {"--tolerance", "0,1"},
                     "\"0,1\" is not a number of millimetres, such as 210.5"},
        RefusedField{"scanner_scale_as_percent",
                     [](MeasureFields& f) { f.scannerScale = "97"; },
                     IDC_MEASURE_SCANNER_SCALE,
                     {"--scanner-scale", "97"},
                     "\"97\" lies outside 0.95 to 1.05"},
        RefusedField{"dpi_word",
                     [](MeasureFields& f) { f.dpi = "high"; },
                     IDC_MEASURE_DPI,
                     {"--dpi", "high"},
                     "\"high\" is not a number or two numbers joined by a comma, such as 600 or 600,1200"},
        RefusedField{"duplex_edge",
                     [](MeasureFields& f) { f.duplex = "sideways"; },
                     IDC_MEASURE_DUPLEX,
                     {"--duplex", "sideways"},
                     "\"sideways\" is not a binding edge; give long or short"},
        RefusedField{"nominal_with_unit",
                     [](MeasureFields& f) {
                       f.typedNominal = 1;
                       f.offsetY = "12mm";
                     },
                     IDC_MEASURE_OFFSET_Y,
                     {"--offset-y", "12mm"},
                     "\"12mm\" is not a number of millimetres, such as 210.5"}),
    [](const testing::TestParamInfo<RefusedField>& row) { return std::string(row.param.name); });

TEST_F(MeasureCoreTest, NominalFieldsAreNotReadUnlessTypedValuesAreChosen) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  view.typed.offsetY = "12mm";  // would be refused, but the page's own values are used
  MeasureAndSave(pdf);
  EXPECT_EQ(core.Outcome()->rows.at(0).state, measure::VerdictState::Matches);
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("report.json")),
            Framepages({"--json", pdf.string()}).standardOutput);
}

TEST_F(MeasureCoreTest, FieldsArePrefilledFromTheMainWindow) {
  WindowValues window;
  window.outerWidth = 210.5;
  window.offsetY = 7.25;
  const MeasureFields fields = MeasureFields::Of(window);
  // Numbers are written without trailing zeros, so 210.5 stays 210.5 and does not become 210.50.
  EXPECT_EQ(fields.outerWidth, "210.5");
  EXPECT_EQ(fields.offsetY, "7.25");
  EXPECT_EQ(fields.tolerance, "0.05");
  EXPECT_EQ(fields.typedNominal, 0);
  EXPECT_EQ(fields.scan, 0);
}

TEST_F(MeasureCoreTest, CancelFreesTheDialogAtOnceAndShowsNothing) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  const auto png = RenderPng(pdf, folder.File("sheet.png"));
  view.typed.file = png.string();
  int rounds = 0;
  // The view calls this while the measure runs, which is how a click on Cancel arrives in the
  // middle of Measure.
  view.onInput = [&] {
    ++rounds;
    core.RequestCancel();
  };

  EXPECT_FALSE(core.Measure());
  EXPECT_FALSE(core.Measuring());
  // After the cancel no further round of input is handled: Measure returns at once, with idle as
  // the last event and no message box.
  EXPECT_EQ(rounds, 1);
  EXPECT_EQ(core.Outcome(), nullptr);
  EXPECT_EQ(view.events, (std::vector<std::string>{"busy", "idle"}));
  EXPECT_FALSE(core.SaveReportTo(folder.File("report.json").string(), ReportFormat::Json));
  EXPECT_FALSE(std::filesystem::exists(folder.File("report.json")));
}

// A PDF's measure says each sheet as it starts, so that the dialog shows how
// far a long file has come, and leaves at the sheet where the dialog has gone.
TEST_F(MeasureCoreTest, APdfsMeasureSaysEachSheetAndLeavesWhenTheDialogHasGone) {
  // A type local to this test, so the expected exception can only be the one thrown by the
  // callback below and not an error from the measure.
  struct Left {};
  const auto pdf = WriteTestPages(folder, "pages.pdf", 5);
  MeasureRequest request;
  request.files = {pdf.string()};
  std::vector<std::size_t> sheets;
  std::ostringstream said;
  const FileMeasure whole = MeasureInputFile(request, {pdf.string(), pdf.string()}, said,
                                             [&](const SheetProgress& at) { sheets.push_back(at.sheet); });
  EXPECT_EQ(whole.measured.measurement.pages.size(), 5u);
  EXPECT_EQ(sheets, (std::vector<std::size_t>{1, 2, 3, 4, 5, 0}));  // 0: the measure has ended

  sheets.clear();
  EXPECT_THROW(MeasureInputFile(request, {pdf.string(), pdf.string()}, said,
                                [&](const SheetProgress& at) {
                                  sheets.push_back(at.sheet);
                                  if (at.sheet == 2) throw Left{};
                                }),
               Left);
  // The exception leaves at sheet 2, so sheets 3 to 5 are never begun. The closing 0 is still
  // reported on the way out, as it is after a whole run.
  EXPECT_EQ(sheets, (std::vector<std::size_t>{1, 2, 0}));
}

TEST_F(MeasureCoreTest, ClosingDuringARunLeavesItAndClosesOnceLeft) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 2);
  view.typed.file = pdf.string();
  // Closing is refused while the run is on, but the request is remembered: once the run is left
  // the view is told to close, after idle. With nothing running, the same call answers true
  // directly.
  view.onInput = [&] { EXPECT_FALSE(core.RequestClose()); };

  EXPECT_FALSE(core.Measure());
  EXPECT_EQ(core.Outcome(), nullptr);
  EXPECT_EQ(view.events, (std::vector<std::string>{"busy", "idle", "close"}));
  EXPECT_TRUE(core.RequestClose());
}

TEST_F(MeasureCoreTest, AClickDuringARunStartsNoSecondOne) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  view.typed.file = pdf.string();
  // Starts as true so that the test also fails if the hook never runs during the measure; only a
  // refused second call sets it to false.
  bool second = true;
  view.onInput = [&] {
    if (core.Measuring()) second = core.Measure();
  };
  EXPECT_TRUE(core.Measure());
  EXPECT_FALSE(second);
  EXPECT_EQ(std::count(view.events.begin(), view.events.end(), "busy"), 1);
}

// A measure left running still ends; what it draws is removed, and a new one can start meanwhile.
TEST_F(MeasureCoreTest, ARunLeftBehindLeavesNoOverlayOnceTheDialogIsGone) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  const auto png = RenderPng(pdf, folder.File("sheet.png"));
  // Overlays go to a temporary folder of this test's own: other tests running beside it make theirs.
  const std::filesystem::path temporary = folder.File("tmp");
  std::filesystem::create_directory(temporary);
  const char* const previous = std::getenv("TMPDIR");
  // The value is copied before setenv, which may change the storage that getenv's pointer refers
  // to. The pointer itself is used afterwards only to tell whether the variable was set.
  const std::string previousValue = previous ? previous : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  struct Restore {
    const char* previous;
    const std::string& value;
    // A destructor restores the variable even when an ASSERT leaves the test early, so later tests
    // in this process do not inherit a folder that is gone. A variable that was not set is removed
    // and not set to an empty text.
    ~Restore() { previous ? setenv("TMPDIR", value.c_str(), 1) : unsetenv("TMPDIR"); }
  } restore{previous, previousValue};
  const auto overlaysNow = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temporary)) {
      if (entry.path().filename().string().rfind("varnholt-measure-", 0) == 0) names.push_back(entry.path());
    }
    return names;
  };
  const auto before = overlaysNow();
  {
    // The dialog has a scope of its own so that its destructor runs inside the test. The folder is
    // looked at straight afterwards, so by then the overlay of the cancelled run has to be gone as
    // well as that of the finished one.
    FakeMeasureView dialogView;
    MeasureCore dialog(dialogView, MeasureFields{});
    dialogView.typed.file = png.string();
    dialogView.onInput = [&] { dialog.RequestCancel(); };
    EXPECT_FALSE(dialog.Measure());
    // Without clearing the hook the second measure would be cancelled like the first.
    dialogView.onInput = {};
    EXPECT_TRUE(dialog.Measure());
    ASSERT_TRUE(dialogView.picture);
    EXPECT_TRUE(std::filesystem::is_regular_file(dialogView.picture->overlayPath));
  }
  EXPECT_EQ(overlaysNow(), before);
}

TEST_F(MeasureCoreTest, SavingReplacesAnOlderReportWholeAndLeavesNothingElse) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  std::ofstream(folder.File("report.json")) << "older";
  MeasureAndSave(pdf);
  // The exact list of names also shows that no temporary file stays behind from the saving.
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"pages.pdf", "report.json", "report.txt"}));
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("report.json")), core.Outcome()->jsonReport);
}

struct FailedSave {
  const char* name;
  // For example "@/gone/report.json" becomes the folder's path followed by /gone/report.json; a
  // path without the sign, such as /dev/full, is used as it stands.
  std::string path;  // "@" stands for the test's folder
  int error;         // the system's reason, as this process's locale words it; 0: the text below
  std::string why = {};
};

void PrintTo(const FailedSave& row, std::ostream* out) { *out << row.name; }

class MeasureCoreFailedSave : public MeasureCoreTest, public testing::WithParamInterface<FailedSave> {};

TEST_P(MeasureCoreFailedSave, SaysWhyAndLeavesNoHalfWrittenFile) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  std::filesystem::create_directory(folder.File("a folder"));
  std::string path = GetParam().path;
  if (path.rfind("@", 0) == 0) path = folder.Path().string() + path.substr(1);
  view.typed.file = pdf.string();
  ASSERT_TRUE(core.Measure());
  // Drops boxes from the measure, so that the one counted below belongs to the save.
  view.boxes.clear();

  EXPECT_FALSE(core.SaveReportTo(path, ReportFormat::Json));
  ASSERT_EQ(view.boxes.size(), 1u);
  EXPECT_EQ(view.boxes[0].icon, MessageIcon::Warning);
  // The system's reasons are given a full stop here; the texts in `why` bring their own.
  const std::string why = GetParam().error != 0 ? std::string(std::strerror(GetParam().error)) + "." : GetParam().why;
  EXPECT_EQ(view.boxes[0].text, "Could not save the report to '" + path + "': " + why);
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"a folder", "pages.pdf"}));
  // The folder at the target path must not have received a file either, which the list of names
  // above would not show.
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("a folder")));
}

// On Linux /dev/full can be opened but refuses writes with ENOSPC, so it stands in for a full disk
// without filling one. The second path fails earlier, as its parent folder was never made.
INSTANTIATE_TEST_SUITE_P(Paths, MeasureCoreFailedSave,
                         testing::Values(FailedSave{"disk_full", "/dev/full", ENOSPC},
                                         FailedSave{"folder_gone", "@/gone/report.json", ENOENT},
                                         FailedSave{"a_folder_at_the_path", "@/a folder", 0,
                                                    "it is a folder; give the path of a file."}),
                         [](const testing::TestParamInfo<FailedSave>& row) { return std::string(row.param.name); });

TEST_F(MeasureCoreTest, BrowseFillsTheFileFieldAndItsCancelChangesNothing) {
  view.typed.file = "typed.pdf";
  view.typed.tolerance = "0.2";
  // No file has been set as the view's choice yet, which is how the fake answers for a cancelled
  // file dialog.
  core.Browse();
  EXPECT_EQ(view.typed.file, "typed.pdf");
  view.chosenFile = "/tmp/chosen.tif";
  core.Browse();
  EXPECT_EQ(view.typed.file, "/tmp/chosen.tif");
  EXPECT_EQ(view.typed.tolerance, "0.2");  // what was typed elsewhere stays
  core.DropFile("/tmp/dropped.png");
  EXPECT_EQ(view.typed.file, "/tmp/dropped.png");
}

TEST_F(MeasureCoreTest, SaveReportAsksForTheFileAndWritesTheFormatChosen) {
  const auto pdf = WriteTestPages(folder, "pages.pdf", 1);
  view.typed.file = pdf.string();
  ASSERT_TRUE(core.Measure());
  core.SaveReport();  // the user cancels the file dialog
  EXPECT_EQ(folder.FileNames(), (std::vector<std::string>{"pages.pdf"}));
  // The choice is a path together with a format, and the table has to match the command's output
  // without --json.
  view.chosenReport = std::make_pair(folder.File("chosen.txt").string(), ReportFormat::Table);
  core.SaveReport();
  EXPECT_EQ(testsupport::ReadFileBytes(folder.File("chosen.txt")), Framepages({pdf.string()}).standardOutput);
}

}  // namespace
