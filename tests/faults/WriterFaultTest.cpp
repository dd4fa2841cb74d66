// Faults injected under the frame page writer: paths that cannot be written,
// a disk that fills up, the folder removed mid-document, the process killed.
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
#include <functional>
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

// --- paths the writer cannot open --------------------------------------------

struct UnwritablePath {
  const char* name;
  std::function<fs::path(const fs::path& folder)> prepare;  // gives the path; may place an older file
  const char* reason;
  bool asNobody;  // root writes whatever the mode bits say
};

void PrintTo(const UnwritablePath& path, std::ostream* out) { *out << path.name; }

class UnwritablePathTest : public ::testing::TestWithParam<UnwritablePath> {
 protected:
  testsupport::TempFolder folder_;
};

TEST_P(UnwritablePathTest, WarnsNamingPathAndReasonAndTouchesNothing) {
  const UnwritablePath& unwritable = GetParam();
  fs::permissions(folder_.Path(), fs::perms::all);  // nobody may reach what is inside
  const fs::path path = unwritable.prepare(folder_.Path());
  const auto before = folder_.FileNames();
  const bool older = fs::is_regular_file(path);

  if (unwritable.asNobody) {
    const auto child = RunInChild(BecomeNobody, [&] {
      StandardErrorBoxes boxes;
      WriteFramePages(SetupFor(path), boxes, std::cout);
      return 0;
    });
    if (child.exitCode == kCannotPrepare) GTEST_SKIP() << "cannot become the user nobody here";
    ASSERT_EQ(child.exitCode, 0) << child.standardError;
    EXPECT_EQ(child.standardOutput, "");
    EXPECT_EQ(child.standardError.rfind("warning: PDF error: Couldn't ", 0), 0u) << child.standardError;
    EXPECT_NE(child.standardError.find("'" + path.string() + "': " + unwritable.reason + ".\n"), std::string::npos)
        << child.standardError;
  } else {
    RecordingMessages messages;
    std::ostringstream standardOutput;
    EXPECT_EQ(WriteFramePages(SetupFor(path), messages, standardOutput), WriteOutcome::Failed);
    ExpectOpeningRefused(messages.shown, standardOutput.str(), path.string(), unwritable.reason);
  }
  EXPECT_EQ(folder_.FileNames(), before);
  if (older) {
    EXPECT_EQ(ReadFileBytes(path), kOlderContent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnwritablePathTest,
    ::testing::Values(
        UnwritablePath{"MissingFolder", [](const fs::path& f) { return f / "missing" / "out.pdf"; },
                       "No such file or directory", false},
        UnwritablePath{"FolderAtPath",
                       [](const fs::path& f) {
                         fs::create_directory(f / "out.pdf");
                         return f / "out.pdf";
                       },
                       "Is a directory", false},
        UnwritablePath{"ReadOnlyFile",
                       [](const fs::path& f) {
                         PlaceOlderFile(f / "out.pdf");
                         fs::permissions(f / "out.pdf", fs::perms::owner_read | fs::perms::group_read |
                                                            fs::perms::others_read);
                         return f / "out.pdf";
                       },
                       "Permission denied", true},
        UnwritablePath{"ReadOnlyFolder",
                       [](const fs::path& f) {
                         fs::create_directory(f / "locked");
                         PlaceOlderFile(f / "locked" / "out.pdf");
                         fs::permissions(f / "locked" / "out.pdf", fs::perms::all);
                         fs::permissions(f / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                                           fs::perms::others_read | fs::perms::others_exec);
                         return f / "locked" / "out.pdf";
                       },
                       "the folder holding it must be writable too, as the new file is made there (Permission denied)",
                       true}),
    [](const auto& param) { return std::string(param.param.name); });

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

// The disk fills up: a file size limit stops the writes (SIGXFSZ must not end the process).
TEST_F(MidDocumentFault, FileSizeLimitIsReportedAndTheOlderFileStays) {
  PlaceOlderFile(output_);
  const auto child = RunInChild([] { LimitFileSize(256 * 1024); }, [&] {
    StandardErrorBoxes boxes;
    WriteFramePages(SetupFor(output_, kLargestPageCount), boxes, std::cout);
    return 0;
  });
  ASSERT_EQ(child.signal, 0) << "ended by signal " << child.signal;
  ASSERT_EQ(child.exitCode, 0) << child.standardError;
  const std::string box = child.standardError.substr(std::string("warning: ").size());
  ExpectLibraryFailure(child.standardOutput, box.substr(0, box.size() - 1), "PDF_end_page_ext",
                       "Couldn't write the PDF file '" + output_.string() + "': File too large.");
  EXPECT_EQ(ReadFileBytes(output_), kOlderContent);
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"out.pdf"});
}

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
    WriteFramePages(SetupFor(output_, kLargestPageCount), ignored, standardOutput, [&](std::int32_t written, std::int32_t) {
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
