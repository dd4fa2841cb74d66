// framepages as a real process, for what only a process shows: its exit
// status, what reaches its standard output and error, and the file it leaves.
// The flag table itself is tested in-process (FramePagesFlagsTest.cpp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "PdfReadBack.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ToolResult;

// Puts the program's path in front of the given flags, so a test lists only what a user would type
// after the name. The vector is taken by value because it is changed here. Tests that start a
// copied program call RunProgram directly, and those that choose the descriptors use
// RunWithDescriptors.
ToolResult RunFramePages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FRAMEPAGES_PATH);
  return testsupport::RunProgram(arguments);
}

// googletest builds a new fixture object for each test, so every listing of folder_ shows only
// what that one test left there.
class FramePagesProcess : public ::testing::Test {
 protected:
  testsupport::TempFolder folder_;
  // Must stay declared after folder_: members are initialised in declaration order, and this
  // initialiser calls folder_. It is only a path; the file exists once a run has written it, so
  // its absence after a refusal means something.
  fs::path output_ = folder_.File("page.pdf");
};

TEST_F(FramePagesProcess, WritesTheFileAndExitsZero) {
  const ToolResult run = RunFramePages({"--pages", "2", "-o", output_.string()});

  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  // The success message goes to standard error, which keeps standard output free for the PDF
  // itself when the output is "-".
  EXPECT_EQ(run.standardError, "framepages: PDF file generated\n");
  EXPECT_EQ(run.standardOutput, "");
  const auto pdf = testsupport::ReadPdf(output_);
  EXPECT_FALSE(pdf.anyWarnings);
  EXPECT_EQ(pdf.pages.size(), 2u);
  // Comparing the whole listing, not just asking for page.pdf, also fails on a leftover working
  // file.
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"page.pdf"});
}

TEST_F(FramePagesProcess, ARefusedFlagExitsTwoWithOneLineOnStandardError) {
  const ToolResult run = RunFramePages({"--outer-width", "12mm", "-o", output_.string()});

  // Status 2 stands for flags that are refused; a run that fails later, while the PDF is being
  // made, ends with 1.
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardError, "framepages: --outer-width: \"12mm\" is not a number of millimetres, such as 210.5\n");
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_TRUE(folder_.FileNames().empty());
}

// What the PDF library would refuse at the end is refused while the flags are
// read: one line, nothing on standard output, no file.
TEST_F(FramePagesProcess, NoPagesExitsTwoWithOneLineAndNothingOnStandardOutput) {
  const ToolResult run = RunFramePages({"--pages", "0", "-o", output_.string()});

  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(run.standardOutput, "");
  // rfind with position 0 can match only at the very start, so this is a "starts with" test; the
  // wording after the prefix stays free except for the range checked next.
  EXPECT_EQ(run.standardError.rfind("framepages: --pages 0: ", 0), 0u) << run.standardError;
  EXPECT_NE(run.standardError.find("from 1 to 2147483647"), std::string::npos) << run.standardError;
  EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1) << run.standardError;
  EXPECT_TRUE(folder_.FileNames().empty());
}

// The mode as a print shop gets it: the same SOURCE_DATE_EPOCH, the same
// bytes; the font embedded; a bad SOURCE_DATE_EPOCH refused with its name.
TEST_F(FramePagesProcess, PdfxWritesTheSameBytesForTheSameEpochAndRefusesABadOne) {
  const char* old = std::getenv("SOURCE_DATE_EPOCH");
  // Copied at once, because the setenv below may invalidate the pointer from getenv. The pointer
  // itself is still used later, but only to tell an unset variable from an empty one.
  const std::string saved = old != nullptr ? old : "";
  setenv("SOURCE_DATE_EPOCH", "1765800000", 1);
  const fs::path second = folder_.File("second.pdf");
  const ToolResult run = RunFramePages({"--pdfx", "--bleed", "3", "--marks", "all", "-o", output_.string()});
  const ToolResult again = RunFramePages({"--pdfx", "--bleed", "3", "--marks", "all", "-o", second.string()});
  setenv("SOURCE_DATE_EPOCH", "1765800000.5", 1);
  const fs::path refusedPath = folder_.File("refused.pdf");
  const ToolResult refused = RunFramePages({"--pdfx", "-o", refusedPath.string()});
  // Restored before the first assertion: a failing ASSERT leaves the test at once, and the bad
  // value would then stay in the environment for later tests in this process.
  if (old != nullptr)
    setenv("SOURCE_DATE_EPOCH", saved.c_str(), 1);
  else
    unsetenv("SOURCE_DATE_EPOCH");

  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  ASSERT_EQ(again.exitStatus, 0) << again.standardError;
  // The two runs differ only in their output path, so equal bytes also show that the file's name
  // does not get into the PDF.
  EXPECT_EQ(testsupport::ReadFileBytes(output_), testsupport::ReadFileBytes(second));
  const ToolResult check = testsupport::QpdfCheck(output_);
  EXPECT_EQ(check.exitStatus, 0) << check.standardOutput;
  const ToolResult fonts = testsupport::RunProgram({"pdffonts", output_.string()});
  // One row of the pdffonts table, matched with its column padding: name, type, encoding, and
  // "yes" in the embedded column. Any change to one of these, or to the padding, fails the match.
  EXPECT_NE(fonts.standardOutput.find("NimbusSans-Bold                      Type 1C           WinAnsi          yes"),
            std::string::npos)
      << fonts.standardOutput;

  // The flags are fine here, so the refusal comes from making the PDF and the status is 1, not 2.
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_NE(refused.standardOutput.find("] PDF_begin_document: SOURCE_DATE_EPOCH is '1765800000.5'"), std::string::npos)
      << refused.standardOutput;
  EXPECT_EQ(refused.standardError.rfind("framepages: PDF error: SOURCE_DATE_EPOCH is '1765800000.5'", 0), 0u)
      << refused.standardError;
  EXPECT_FALSE(fs::exists(refusedPath));
}

// NimbusSans-Bold beside the program wins over fonts-urw-base35's, as the
// Windows zip has it: a wrong font there is read and refused, the right one
// gives the same bytes as the installed one.
TEST_F(FramePagesProcess, PdfxReadsTheFontBesideTheProgramFirst) {
  const fs::path systemFonts = "/usr/share/fonts/opentype/urw-base35";
  const fs::path unpacked = folder_.File("unpacked");
  fs::create_directory(unpacked);
  // The program is copied so that a font can be put beside it without touching the folder it was
  // built in.
  fs::copy_file(FRAMEPAGES_PATH, unpacked / "framepages");
  const fs::path beside = unpacked / "NimbusSans-Bold.otf";
  // The Regular font under the Bold file name: only the name stored inside the font can give it
  // away.
  fs::copy_file(systemFonts / "NimbusSans-Regular.otf", beside);
  // All three runs below share this epoch; without it the byte comparison at the end could fail on
  // the time alone.
  setenv("SOURCE_DATE_EPOCH", "1765800000", 1);
  const std::string program = (unpacked / "framepages").string();
  const fs::path wrong = folder_.File("wrong.pdf");
  const ToolResult refused = testsupport::RunProgram({program, "--pdfx", "-o", wrong.string()});
  // The wrong font is still at this path, and copy_file reports an error for an existing target
  // unless told to overwrite it.
  fs::copy_file(systemFonts / "NimbusSans-Bold.otf", beside, fs::copy_options::overwrite_existing);
  const fs::path moved = folder_.File("moved.pdf");
  const ToolResult run = testsupport::RunProgram({program, "--pdfx", "-o", moved.string()});
  const ToolResult installed = RunFramePages({"--pdfx", "-o", output_.string()});
  unsetenv("SOURCE_DATE_EPOCH");

  EXPECT_EQ(refused.exitStatus, 1);
  // The message must hold the full path of the font beside the program, which proves that this
  // file was opened and not the installed one.
  EXPECT_NE(refused.standardError.find("The font file '" + beside.string() +
                                       "' holds the font 'NimbusSans-Regular', not 'NimbusSans-Bold'."),
            std::string::npos)
      << refused.standardError;
  EXPECT_FALSE(fs::exists(wrong));
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  ASSERT_EQ(installed.exitStatus, 0) << installed.standardError;
  EXPECT_EQ(testsupport::ReadFileBytes(moved), testsupport::ReadFileBytes(output_));
}

TEST_F(FramePagesProcess, VersionAndHelpExitZeroOnStandardOutput) {
  const ToolResult version = RunFramePages({"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.standardOutput.rfind("framepages (Varnholt) 1.0.0.1\n", 0), 0u) << version.standardOutput;
  EXPECT_EQ(version.standardError, "");

  // An output path is given on purpose: help wins over it, and the listing below must stay empty.
  const ToolResult help = RunFramePages({"--help", "-o", output_.string()});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.standardOutput.rfind("Writes a PDF test page file", 0), 0u) << help.standardOutput;
  EXPECT_EQ(help.standardError, "");
  EXPECT_TRUE(folder_.FileNames().empty());
}

// The examples --help ends with are runs that work: each is run, its files
// made in the test's folder first, and what it writes is read back.
TEST_F(FramePagesProcess, HelpEndsWithThreeExamplesThatRun) {
  const std::string help = RunFramePages({"--help"}).standardOutput;
  const std::size_t examplesAt = help.rfind("\nExamples:\n");
  ASSERT_NE(examplesAt, std::string::npos) << help;
  // 11 is the length of "\nExamples:\n", so reading starts on the first line after the heading.
  std::istringstream lines(help.substr(examplesAt + 11));
  std::vector<std::vector<std::string>> examples;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  framepages ", 0) != 0) continue;
    // 13 is the length of "  framepages ": two spaces, ten letters and a space. A line such as "
    // framepages --size a4 -o x.pdf" becomes the words --size, a4, -o, x.pdf.
    std::istringstream words(line.substr(13));
    examples.emplace_back();
    // No shell runs these examples, so a redirection must not reach the program as an argument;
    // reading stops at ">". Words are split at white space only, without regard to quotes.
    for (std::string word; words >> word && word != ">";) examples.back().push_back(word);
  }
  ASSERT_EQ(examples.size(), 3u) << help;
  // The files a measure example names, made as a user would have them.
  const fs::path pdf = folder_.File("made.pdf");
  ASSERT_EQ(RunFramePages({"--size", "a4", "-o", pdf.string()}).exitStatus, 0);
  const auto render = [&pdf](const std::string& device, const fs::path& out) {
    return testsupport::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + device, "-r300",
                                    "-sOutputFile=" + out.string(), pdf.string()});
  };
  // Taken by reference because the file names are replaced by full paths inside the test's folder
  // before the run.
  for (std::vector<std::string>& example : examples) {
    std::size_t files = 0;
    const bool measuring = example.front() == "measure";
    for (std::size_t i = 0; i < example.size(); ++i) {
      std::string& word = example[i];
      // The word after -o is an output: it gets its full path and is skipped, so it is never made
      // beforehand as an input.
      if (word == "-o" && i + 1 < example.size()) {
        example[i + 1] = folder_.File(example[i + 1]).string();
        ++i;
      } else if (measuring && word.front() != '-' && word != "measure") {
        // In a measure example, each remaining word without a leading dash counts as an input
        // file, so an option's separate value would too. The pattern is not expanded by any shell,
        // so one plain name takes its place.
        const fs::path file = folder_.File(word == "plate-*.tif" ? "plate-1.tif" : word);
        const std::string ending = file.extension().string();
        // A PDF is made by framepages itself, a .png is rendered in grey, and any other ending as
        // a black-and-white TIFF, both from made.pdf.
        ASSERT_EQ((ending == ".pdf" ? RunFramePages({"--size", "a4", "-o", file.string()})
                                    : render(ending == ".png" ? "pnggray" : "tiffg4", file))
                      .exitStatus,
                  0)
            << word;
        word = file.string();
        ++files;
      }
    }
    const ToolResult run = RunFramePages(example);
    const std::string shown = ::testing::PrintToString(example);
    if (measuring) {
      // Renders of a page without its nominal values may not be judged (exit 2), but each is reported.
      EXPECT_EQ(run.standardError.find("framepages: --"), std::string::npos) << shown << run.standardError;
      // One line per input file and one more: an example with two files must print three lines.
      EXPECT_EQ(std::count(run.standardOutput.begin(), run.standardOutput.end(), '\n'), files + 1)
          << shown << run.standardOutput << run.standardError;
    } else {
      EXPECT_EQ(run.exitStatus, 0) << shown << run.standardError;
      // The words were rewritten above, so the one after -o is already the full path of the
      // written file.
      const auto written = std::find(example.begin(), example.end(), "-o");
      ASSERT_NE(written, example.end()) << shown;
      EXPECT_EQ(testsupport::QpdfCheck(*std::next(written)).exitStatus, 0) << shown;
    }
  }
}

// Runs framepages with its standard output into `out` (or closed, -1) and its
// standard error into `err` (or closed, -1); answers the wait status.
int RunWithDescriptors(const std::vector<std::string>& arguments, int out, int err) {
  // Holds pointers into the caller's strings, which outlive the call. It is filled before fork, so
  // the child only has to set up its descriptors and call execv.
  std::vector<const char*> argv{FRAMEPAGES_PATH};
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  // execv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (out >= 0)
      dup2(out, 1);
    else
      close(1);
    if (err >= 0)
      dup2(err, 2);
    else
      close(2);
    execv(FRAMEPAGES_PATH, const_cast<char* const*>(argv.data()));
    // Reached only if execv failed. _exit skips the exit handlers and buffered output inherited
    // from the test process, and 127 differs from the statuses the callers expect.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST_F(FramePagesProcess, DashWritesThePdfAloneToStandardOutput) {
  const ToolResult run = RunFramePages({"--pages", "3", "-o", "-"});

  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "framepages: PDF file generated\n");
  const fs::path received = folder_.File("received.pdf");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read back. Any message mixed into standard output would be part of it.
  std::ofstream(received, std::ios::binary) << run.standardOutput;
  const auto pdf = testsupport::ReadPdf(received);
  EXPECT_FALSE(pdf.anyWarnings);
  EXPECT_EQ(pdf.pages.size(), 3u);
  EXPECT_EQ(testsupport::QpdfCheck(received).exitStatus, 0);
}

TEST_F(FramePagesProcess, AReaderThatGoesAwayEndsTheRunQuietlyWithStatusOne) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  close(pipeEnds[0]);  // nobody reads: the first write meets a broken pipe
  const fs::path errors = folder_.File("errors.txt");
  // A file rather than a second pipe: RunWithDescriptors reads nothing while it waits, and a full
  // pipe would block the child.
  const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int status = RunWithDescriptors({"--pages", "1000", "-o", "-"}, pipeEnds[1], err);
  close(pipeEnds[1]);
  close(err);

  // By default a write to a broken pipe kills the process with SIGPIPE. WIFEXITED demands an
  // ordinary exit, so death by signal fails here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_EQ(fs::file_size(errors), 0u);
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"errors.txt"});
}

TEST_F(FramePagesProcess, AClosedStandardErrorLeavesAWrittenFileASuccess) {
  // With 1 and 2 closed, the next files the child opens may get those numbers, the PDF among them.
  // Reading the pages back shows that the file still came out whole.
  const int status = RunWithDescriptors({"--pages", "2", "-o", output_.string()}, -1, -1);

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(testsupport::ReadPdf(output_).pages.size(), 2u);
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"page.pdf"});
}

}  // namespace
