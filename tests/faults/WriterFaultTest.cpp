// Faults injected under the frame page writer: a folder even root cannot
// write, a disk that fills up, the folder removed mid-document, the process killed.
// Each must give its report, leave an older file byte for byte, and leave no
// temporary file behind when the process lives to report.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FaultChecks.h"

namespace {

namespace fs = std::filesystem;
using namespace faulttest;
using framepagetest::RecordingMessages;
using testsupport::ReadFileBytes;

constexpr std::int32_t kLargestPageCount = std::numeric_limits<std::int32_t>::max();

PageSetup SetupFor(const fs::path& path, std::int32_t pages = 1) {
  PageSetup setup;
  setup.outputPath = path.string();
  setup.pageCount = pages;
  return setup;
}

// --- a path the writer cannot open -----------------------------------------
// (Paths that cannot be opened, one case each, are the PDF library's table in
// tests/pdf/OutputFileTest.cpp; how the writer reports one, in
// tests/pages/WriteFramePagesTest.cpp.)

// A folder that no one, root included, may create files in.
TEST(UnwritableSystemFolder, WarnsEvenForRoot) {
  const fs::path path = "/sys/kernel/varnholt-test.pdf";
  if (!fs::is_directory(path.parent_path())) GTEST_SKIP() << "no /sys/kernel here";
  RecordingMessages messages;
  std::ostringstream standardOutput;
  EXPECT_EQ(WriteFramePages(SetupFor(path), messages, standardOutput), WriteOutcome::Failed);
  ASSERT_EQ(messages.shown.size(), 1u);
  const std::string& text = messages.shown[0].text;
  EXPECT_TRUE(text.find("Permission denied") != std::string::npos ||
              text.find("Read-only file system") != std::string::npos)
      << text;
  ExpectOpeningRefused(messages.shown, standardOutput.str(), path.string(), "");
  EXPECT_FALSE(fs::exists(path));
}

// --- faults while the document is written ------------------------------------

class MidDocumentFault : public ::testing::Test {
 protected:
  testsupport::TempFolder folder_;
  fs::path output_ = folder_.File("out.pdf");
};

// (A file size limit, which raises SIGXFSZ, is the library's case in
// tests/pdf/OutputFileTest.cpp; here the disk is full for real.)

// A truly full disk: a small tmpfs in a private mount namespace of the child,
// which checks what is left on it itself (the parent cannot see that mount).
TEST_F(MidDocumentFault, FullFileSystemIsReportedAndTheOlderFileStays) {
  const fs::path small = folder_.File("small");
  fs::create_directory(small);
  const fs::path output = small / "out.pdf";
  const auto child = RunInChild(
      [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", small.c_str(), "tmpfs", 0, "size=512k") != 0) {
          std::_Exit(kCannotPrepare);
        }
      },
      [&] {
        PlaceOlderFile(output);
        StandardErrorBoxes boxes;
        WriteFramePages(SetupFor(output, kLargestPageCount), boxes, std::cout);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(small)) names.push_back(entry.path().filename().string());
        const bool untouched = names == std::vector<std::string>{"out.pdf"} && ReadFileBytes(output) == kOlderContent;
        std::cerr << (untouched ? "" : "the older file or the folder changed\n");
        return untouched ? 0 : 1;
      });
  if (child.exitCode == kCannotPrepare) GTEST_SKIP() << "cannot mount a small tmpfs in a private namespace here";
  ASSERT_EQ(child.exitCode, 0) << child.standardError;
  const std::string box = child.standardError.substr(std::string("warning: ").size());
  ExpectLibraryFailure(child.standardOutput, box.substr(0, box.size() - 1), "PDF_end_page_ext",
                       "Couldn't write the PDF file '" + output.string() + "': No space left on device.");
}

TEST_F(MidDocumentFault, FolderRemovedBeforeTheEndIsReported) {
  const fs::path sub = folder_.File("sub");
  fs::create_directory(sub);
  const fs::path output = sub / "out.pdf";
  RecordingMessages messages;
  std::ostringstream standardOutput;
  const WriteOutcome outcome =
      WriteFramePages(SetupFor(output, 3), messages, standardOutput, [&](std::int32_t written, std::int32_t) {
        if (written == 2) fs::remove_all(sub);
        return true;
      });
  EXPECT_EQ(outcome, WriteOutcome::Failed);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].icon, MessageIcon::Warning);
  ExpectLibraryFailure(standardOutput.str(), messages.shown[0].text, "PDF_end_document",
                       "Couldn't put the PDF file in place at '" + output.string() + "': No such file or directory.");
  EXPECT_TRUE(folder_.FileNames().empty());
}

bool FolderTakesUnnamedFiles(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST_F(MidDocumentFault, KilledWriterLeavesTheOlderFile) {
  PlaceOlderFile(output_);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    framepagetest::RecordingMessages ignored;
    std::ostringstream standardOutput;
    WriteFramePages(SetupFor(output_, kLargestPageCount), ignored, standardOutput,
                    [&](std::int32_t written, std::int32_t) {
                      if (written == 3000) (void)!write(ready[1], "k", 1);  // well past the first buffer: bytes on disk
                      return true;
                    });
    std::_Exit(3);  // never reached in time
  }
  close(ready[1]);
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  EXPECT_EQ(ReadFileBytes(output_), kOlderContent);
  auto names = folder_.FileNames();
  if (!FolderTakesUnnamedFiles(folder_.Path())) {
    // A named temporary file cannot be removed by a killed process; it is hidden.
    std::erase_if(names, [](const std::string& name) { return name.front() == '.'; });
  }
  EXPECT_EQ(names, std::vector<std::string>{"out.pdf"});
}

}  // namespace
