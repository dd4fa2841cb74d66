// framepages measure given several files at once, or standard input: each
// file's report in turn, the worst exit status, and the CSV read back with
// Python's csv module against the JSON it is made from.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExternalTools.h"
#include "MustRun.h"
#include "TempFolder.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::ToolResult;

ToolResult FramePages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FRAMEPAGES_PATH);
  return testsupport::RunProgram(arguments);
}

std::vector<std::string> Joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A page of 10 x 13 inches inside a 3 mm bleed, so that a render's pixels fall
// on its frames at every resolution (as in RasterMeasureToolTest), and the
// page's own values to judge it against.
const std::vector<std::string> kPageFlags{"--outer-width", "248", "--outer-height", "324.2", "--bleed", "3"};
const std::vector<std::string> kNominalFlags{"--outer-width",  "248", "--outer-height", "324.2", "--inner-width", "210",
                                             "--inner-height", "297", "--offset-x",     "10",    "--offset-y",    "10",
                                             "--tolerance",    "0.1"};

class MeasureBatch : public ::testing::Test {
 protected:
  fs::path Pdf(const std::string& name, const std::vector<std::string>& flags) {
    const fs::path pdf = folder_.File(name);
    MustRun(Joined({FRAMEPAGES_PATH, "--output", pdf.string()}, flags));
    return pdf;
  }

  // Ghostscript's render of pages first..last of `pdf`.
  fs::path Render(const fs::path& pdf, const std::string& device, int dpi, int first, int last,
                  const std::string& name) {
    const fs::path out = folder_.File(name);
    MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + device, "-r" + std::to_string(dpi),
             "-dFirstPage=" + std::to_string(first), "-dLastPage=" + std::to_string(last),
             "-sOutputFile=" + out.string(), pdf.string()});
    return out;
  }

  testsupport::TempFolder folder_;
};

// Python's csv module reads the rows back as a list of {column: cell}.
json ReadCsvWithPython(const std::string& csv) {
  const ToolResult read = testsupport::RunProgramWithInput({"python3", "-c",
                                                            "import csv, json, sys\n"
                                                            "rows = list(csv.DictReader(sys.stdin, strict=True))\n"
                                                            "json.dump(rows, sys.stdout)\n"},
                                                           csv);
  EXPECT_EQ(read.exitStatus, 0) << read.standardError;
  return json::parse(read.standardOutput);
}

// The cell as the JSON value it was made from: a number read as one, null as "".
void ExpectCellHolds(const std::string& cell, const json& value, const std::string& where) {
  if (value.is_null()) {
    EXPECT_EQ(cell, "") << where;
  } else if (value.is_number()) {
    EXPECT_EQ(std::stod(cell), value.get<double>()) << where;
  } else if (value.is_boolean()) {
    EXPECT_EQ(cell, value.get<bool>() ? "true" : "false") << where;
  } else {
    EXPECT_EQ(cell, value.get<std::string>()) << where;
  }
}

// Columns and the page's JSON members they hold, nested ones among them.
const std::pair<std::string, std::string> kColumnsRead[] = {
    {"sheet", "/sheet"},
    {"page", "/page"},
    {"x", "/x"},
    {"y", "/y"},
    {"width", "/width"},
    {"height", "/height"},
    {"scale_x", "/scale_x"},
    {"scale_y", "/scale_y"},
    {"rotation", "/rotation"},
    {"mirrored", "/mirrored"},
    {"verdict", "/verdict"},
    {"not_judged_because", "/not_judged_because"},
    {"inner_width", "/inner/width"},
    {"trim_cut_left", "/trim_cut/left"},
    {"diagnosis_text", "/diagnosis/text"},
};

TEST_F(MeasureBatch, ThreeRastersAndAPdfGiveOneCsvRowPerTestPageWithTheJsonsValues) {
  const fs::path pdf = Pdf("pages.pdf", Joined(kPageFlags, {"--pages", "2"}));
  const std::vector<fs::path> files{Render(pdf, "tiffg4", 600, 1, 2, "both.tif"),
                                    Render(pdf, "pnggray", 300, 1, 1, "first.png"),
                                    Render(pdf, "tiffgray", 300, 2, 2, "second.tif"), pdf};
  std::vector<std::string> arguments{"measure", "--csv"};
  for (const fs::path& file : files) arguments.push_back(file.string());
  const ToolResult run = FramePages(Joined(arguments, kNominalFlags));
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;

  // Each row against the file's own JSON document, measured on its own.
  const json rows = ReadCsvWithPython(run.standardOutput);
  std::size_t row = 0;
  for (const fs::path& file : files) {
    const ToolResult alone = FramePages(Joined({"measure", "--json", file.string()}, kNominalFlags));
    ASSERT_EQ(alone.exitStatus, 0) << alone.standardError;
    const json document = json::parse(alone.standardOutput);
    for (const json& page : document["pages"]) {
      ASSERT_LT(row, rows.size()) << "no row for page " << page["page"] << " of " << file;
      const json& cells = rows[row++];
      const std::string where = file.filename().string() + " page " + page["page"].dump();
      EXPECT_EQ(cells["file"], file.string()) << where;
      for (const auto& [column, pointer] : kColumnsRead) {
        ExpectCellHolds(cells[column], page[json::json_pointer(pointer)], where + " " + column);
      }
      EXPECT_EQ(cells["verdict"], "matches") << where;
    }
  }
  EXPECT_EQ(row, rows.size());
  EXPECT_EQ(rows.size(), 6u);  // two pages, one, one, two
}

// With --against, the rows are the comparison's, its columns named as its JSON.
TEST_F(MeasureBatch, AgainstTheOriginalGivesTheComparisonsRows) {
  const fs::path original = Pdf("original.pdf", Joined(kPageFlags, {"--pages", "2"}));
  const std::vector<fs::path> files{original, Render(original, "tiffg4", 600, 1, 2, "both.tif")};
  const ToolResult run = FramePages(
      {"measure", "--csv", files[0].string(), files[1].string(), "--against", original.string(), "--tolerance", "0.1"});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  const json rows = ReadCsvWithPython(run.standardOutput);
  std::size_t row = 0;
  for (const fs::path& file : files) {
    const ToolResult alone =
        FramePages({"measure", "--json", file.string(), "--against", original.string(), "--tolerance", "0.1"});
    const json document = json::parse(alone.standardOutput);
    for (const json& page : document["pages"]) {
      ASSERT_LT(row, rows.size());
      const json& cells = rows[row++];
      const std::string where = file.filename().string() + " page " + page["page"].dump();
      EXPECT_EQ(cells["file"], file.string()) << where;
      EXPECT_EQ(cells["against"], original.string()) << where;
      for (const auto& [column, pointer] :
           std::vector<std::pair<std::string, std::string>>{{"page", "/page"},
                                                            {"x", "/x"},
                                                            {"scale_y", "/scale_y"},
                                                            {"rotation", "/rotation"},
                                                            {"cut_left", "/cut/left"},
                                                            {"processed_width", "/processed/width"},
                                                            {"original_height", "/original/height"},
                                                            {"matches", "/matches"}}) {
        ExpectCellHolds(cells[column], page[json::json_pointer(pointer)], where + " " + column);
      }
    }
  }
  EXPECT_EQ(row, rows.size());
  EXPECT_EQ(rows.size(), 4u);  // two pages in each file
}

struct WorstCase {
  std::vector<std::string> files;  // "match", "differ", "missing": made in the test
  int exitStatus;
};

void PrintTo(const WorstCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.files); }

class WorstStatus : public MeasureBatch, public ::testing::WithParamInterface<WorstCase> {};

// The exit status is the worst of the files', and a file that cannot be read
// does not stop the others from being reported, in the order given.
TEST_P(WorstStatus, IsTheWorstOfTheFilesAndEveryOtherFileIsStillReported) {
  const fs::path match = Pdf("match.pdf", kPageFlags);
  const fs::path differ = Pdf("differ.pdf", {"--outer-width", "250", "--outer-height", "324.2", "--bleed", "3"});
  std::vector<std::string> arguments{"measure", "--json"}, measured;
  for (const std::string& kind : GetParam().files) {
    const std::string path = kind == "match"    ? match.string()
                             : kind == "differ" ? differ.string()
                                                : folder_.File("gone.pdf").string();
    arguments.push_back(path);
    if (kind != "missing") measured.push_back(path);
  }
  const ToolResult run = FramePages(Joined(arguments, kNominalFlags));
  EXPECT_EQ(run.exitStatus, GetParam().exitStatus) << run.standardError;
  const json documents = json::parse(run.standardOutput);
  std::vector<std::string> reported;
  if (GetParam().files.size() == 1) {
    reported.push_back(documents["file"]);
  } else {
    for (const json& document : documents) reported.push_back(document["file"]);
  }
  EXPECT_EQ(reported, measured);
  const bool anyMissing = measured.size() < GetParam().files.size();
  EXPECT_EQ(run.standardError.find("cannot measure '" + folder_.File("gone.pdf").string() + "'") != std::string::npos,
            anyMissing)
      << run.standardError;
}

INSTANTIATE_TEST_SUITE_P(Files, WorstStatus,
                         ::testing::Values(WorstCase{{"match", "match"}, 0}, WorstCase{{"match", "differ"}, 1},
                                           WorstCase{{"differ", "match"}, 1}, WorstCase{{"differ", "missing"}, 2},
                                           WorstCase{{"missing", "match"}, 2},
                                           WorstCase{{"match", "missing", "differ"}, 2}));

TEST_F(MeasureBatch, MissingFilesOnlyGiveAnEmptyArray) {
  const ToolResult run =
      FramePages({"measure", "--json", folder_.File("a.pdf").string(), folder_.File("b.pdf").string()});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(json::parse(run.standardOutput), json::array());
}

// JSON Lines: each line is the file's document, the same as the array's member.
TEST_F(MeasureBatch, JsonLinesHoldTheArraysDocumentsOneALine) {
  const fs::path match = Pdf("match.pdf", kPageFlags);
  const fs::path differ = Pdf("differ.pdf", {"--outer-width", "250", "--outer-height", "324.2", "--pages", "2"});
  const std::vector<std::string> files{match.string(), differ.string()};
  const ToolResult array = FramePages(Joined(Joined({"measure", "--json"}, files), kNominalFlags));
  const ToolResult lines = FramePages(Joined(Joined({"measure", "--json-lines"}, files), kNominalFlags));
  EXPECT_EQ(array.exitStatus, 1);
  EXPECT_EQ(lines.exitStatus, 1);
  const json documents = json::parse(array.standardOutput);
  std::istringstream in(lines.standardOutput);
  std::size_t index = 0;
  for (std::string line; std::getline(in, line); ++index) {
    ASSERT_LT(index, documents.size()) << line;
    EXPECT_EQ(json::parse(line), documents[index]);
  }
  EXPECT_EQ(index, files.size());
}

// The tables follow each other, each the one the file gets alone.
TEST_F(MeasureBatch, TablesFollowEachOtherAsEachFileGetsItsOwn) {
  const fs::path first = Pdf("first.pdf", kPageFlags);
  const fs::path second = Pdf("second.pdf", {"--size", "a5"});
  const ToolResult both = FramePages({"measure", first.string(), second.string()});
  const ToolResult one = FramePages({"measure", first.string()});
  const ToolResult two = FramePages({"measure", second.string()});
  EXPECT_EQ(both.standardOutput, one.standardOutput + "\n" + two.standardOutput);
  EXPECT_EQ(both.exitStatus, std::max(one.exitStatus, two.exitStatus));
}

// Standard input through a pipe, which cannot be seeked in: the report names it
// "-", holds what the file gives by its name, and no copy is left behind.
TEST_F(MeasureBatch, StandardInputIsMeasuredAsTheFileAndNoCopyIsLeft) {
  const fs::path pdf = Pdf("page.pdf", kPageFlags);
  const fs::path png = Render(pdf, "pnggray", 300, 1, 1, "page.png");
  testsupport::TempFolder temporary;
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  setenv("TMPDIR", temporary.Path().c_str(), 1);
  for (const fs::path& file : {pdf, png}) {
    const ToolResult piped = testsupport::RunProgramWithInput(
        Joined({FRAMEPAGES_PATH, "measure", "--json", "-"}, kNominalFlags), Contents(file));
    const ToolResult named = FramePages(Joined({"measure", "--json", file.string()}, kNominalFlags));
    EXPECT_EQ(piped.exitStatus, 0) << piped.standardError;
    json fromPipe = json::parse(piped.standardOutput);
    json fromName = json::parse(named.standardOutput);
    EXPECT_EQ(fromPipe["file"], "-");
    fromPipe.erase("file");
    fromName.erase("file");
    EXPECT_EQ(fromPipe, fromName) << file;
    EXPECT_TRUE(temporary.FileNames().empty()) << ::testing::PrintToString(temporary.FileNames());
  }
  if (old != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

// Whether `child` holds a file in `folder` open (named or not: a removed
// file's link reads as its old place).
bool HoldsAFileIn(pid_t child, const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error)) {
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (!error && target.string().rfind(folder.string() + "/", 0) == 0) return true;
  }
  return false;
}

// Killed while it copies standard input, where no handler can run, framepages
// leaves no copy behind: the copy never had a name, or lost it at once.
TEST_F(MeasureBatch, AKillWhileStandardInputIsCopiedLeavesNoFile) {
  testsupport::TempFolder temporary;
  std::array<int, 2> input{};
  ASSERT_EQ(pipe(input.data()), 0);
  const std::string tmpdir = "TMPDIR=" + temporary.Path().string();
  const pid_t child = fork();
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    close(input[1]);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const char* environment[] = {tmpdir.c_str(), nullptr};
    execle(FRAMEPAGES_PATH, FRAMEPAGES_PATH, "measure", "-", static_cast<char*>(nullptr), environment);
    _exit(127);
  }
  close(input[0]);
  ASSERT_EQ(write(input[1], "%PDF-1.7\n", 9), 9);
  // The copy has begun once the file is open; standard input stays open, so it goes on waiting.
  bool copying = false;
  for (int tries = 0; tries < 1000 && !(copying = HoldsAFileIn(child, temporary.Path())); ++tries) usleep(10000);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(input[1]);
  EXPECT_TRUE(copying) << "framepages never opened a copy in " << temporary.Path();
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(temporary.FileNames().empty()) << ::testing::PrintToString(temporary.FileNames());
}

// Refused before any file is read: exit 2, one line, nothing on standard output.
TEST_F(MeasureBatch, CombinationsThatCannotBeReportedAreRefused) {
  const fs::path pdf = Pdf("page.pdf", kPageFlags);
  const std::string file = pdf.string();
  const struct {
    std::vector<std::string> arguments;
    std::string says;
  } cases[] = {
      {{"measure", "-", "-"}, "- is given more than once"},
      {{"measure", file, file, "--overlay", folder_.File("o.png").string()}, "--overlay draws one file's sheets"},
      {{"measure", file, "--csv", "--json"}, "give one of them"},
      {{"measure", file, "--json-lines", "--json"}, "give one of them"},
      {{"measure", file, "--csv", "--json-lines"}, "give one of them"},
      {{"measure", file, "--csv", "--json-lines", "--json"}, "give one of them"},
  };
  for (const auto& c : cases) {
    const ToolResult run = FramePages(c.arguments);
    EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.standardOutput, "") << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(run.standardError.rfind("framepages: ", 0), 0u) << run.standardError;
    EXPECT_NE(run.standardError.find(c.says), std::string::npos) << run.standardError;
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
  }
  EXPECT_FALSE(fs::exists(folder_.File("o.png")));
}

// A raster flag with a file that cannot be opened says so, with the system's
// reason, rather than calling it a PDF.
TEST_F(MeasureBatch, ARasterFlagOnAFileThatCannotBeOpenedNamesTheReason) {
  fs::create_directory(folder_.File("folder.tif"));
  const struct {
    std::string file;
    int error;
  } cases[] = {{folder_.File("missing.tif").string(), ENOENT}, {folder_.File("folder.tif").string(), EISDIR}};
  for (const auto& c : cases) {
    const ToolResult run = FramePages({"measure", c.file, "--dpi", "300"});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError,
              "framepages: cannot open '" + c.file + "': " + std::generic_category().message(c.error) + "\n");
    EXPECT_EQ(run.standardOutput, "");
  }
}

}  // namespace
