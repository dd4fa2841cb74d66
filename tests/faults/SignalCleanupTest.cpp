// framepages ended by SIGINT, SIGTERM, SIGHUP or SIGQUIT: the folder holds the
// older file or the new one and nothing else, wherever the signal lands. On a
// folder without unnamed files (a FUSE mount) the temporary file has a name
// for the whole run; on a normal folder only between naming and renaming.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PdfReadBack.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kOlderContent = "an older file that must survive\n";
constexpr std::array kSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void WriteFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts framepages with its output thrown away; the caller waits for it.
pid_t StartFramePages(const fs::path& output, int pages) {
  const std::string path = output.string();
  const std::string count = std::to_string(pages);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    // The test runner's own signal mask must not reach the child.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execl(FRAMEPAGES_PATH, FRAMEPAGES_PATH, "--pages", count.c_str(), "-o", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

int WaitFor(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

bool AnyHiddenFile(const testsupport::TempFolder& folder) {
  for (const auto& name : folder.FileNames()) {
    if (name.front() == '.') return true;
  }
  return false;
}

// Runs a program with its output thrown away and answers its exit code (127:
// not found). Not RunProgram: bindfs stays behind as the mount's daemon and
// would hold the output pipes open.
int Quietly(std::vector<const char*> argv) {
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  const int status = WaitFor(child);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// A folder on a bindfs FUSE mount, which takes no unnamed (O_TMPFILE) files.
class FuseFolder {
 public:
  FuseFolder() {
    fs::create_directory(Backing());
    fs::create_directory(mountPoint_);
    if (access("/dev/fuse", R_OK | W_OK) != 0) {
      whyNot_ = "/dev/fuse is missing or not usable";
      return;
    }
    const std::string backing = Backing().string();
    if (Quietly({"bindfs", backing.c_str(), mountPoint_.c_str()}) != 0) whyNot_ = "bindfs could not mount the folder";
  }
  ~FuseFolder() {
    if (whyNot_.empty()) Quietly({"fusermount3", "-u", mountPoint_.c_str()});
  }
  FuseFolder(const FuseFolder&) = delete;
  FuseFolder& operator=(const FuseFolder&) = delete;

  // Empty when mounted.
  const std::string& WhyNot() const { return whyNot_; }
  const fs::path& MountPoint() const { return mountPoint_; }
  fs::path Backing() const { return backing_.File("files"); }

 private:
  testsupport::TempFolder backing_;
  fs::path mountPoint_ = backing_.File("mnt");
  std::string whyNot_;
};

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SignalCleanup, OnAFolderWithoutUnnamedFilesEachSignalRemovesTheTemporaryFile) {
  if (Quietly({"bindfs", "--version"}) == 127) GTEST_SKIP() << "bindfs is not installed (scripts/setup.sh installs it)";
  FuseFolder fuse;
  if (!fuse.WhyNot().empty()) GTEST_SKIP() << fuse.WhyNot();
  const fs::path output = fuse.MountPoint() / "out.pdf";
  WriteFile(output, kOlderContent);

  for (const int signal : kSignals) {
    SCOPED_TRACE(strsignal(signal));
    const pid_t child = StartFramePages(output, 2000000);
    // Until the temporary file shows and has grown: the run is well under way.
    bool seen = false;
    for (int wait = 0; wait < 400 && !seen; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      for (const auto& name : NamesIn(fuse.Backing())) {
        if (name.front() == '.' && fs::file_size(fuse.Backing() / name) > 1000000) seen = true;
      }
    }
    EXPECT_TRUE(seen) << "no growing temporary file beside the target";
    kill(child, signal);
    const int status = WaitFor(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    // FUSE's own ".fuse_hidden" stand-in for a file removed while open goes
    // once the mount has seen the file released, which it learns a moment later.
    for (int wait = 0; wait < 200 && NamesIn(fuse.Backing()).size() > 1; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(NamesIn(fuse.Backing()), std::vector<std::string>{"out.pdf"});
    EXPECT_EQ(ReadFile(output), kOlderContent);
  }
}

// Signals at random moments of short runs, so that some land while the file
// is named and renamed. The seed is printed to repeat a failing run.
TEST(SignalCleanup, ASignalAtAnyMomentLeavesTheOlderOrTheNewFile) {
  testsupport::TempFolder folder;
  const fs::path output = folder.File("out.pdf");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> microseconds(0, 60000);

  int replaced = 0;
  for (int run = 0; run < 100; ++run) {
    WriteFile(output, kOlderContent);
    const int signal = kSignals[static_cast<std::size_t>(run) % kSignals.size()];
    const pid_t child = StartFramePages(output, 300);
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
    kill(child, signal);
    const int status = WaitFor(child);
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == signal))
        << "run " << run << ": status " << status;
    ASSERT_FALSE(AnyHiddenFile(folder)) << "run " << run << " left a temporary file";
    ASSERT_EQ(folder.FileNames(), std::vector<std::string>{"out.pdf"}) << "run " << run;
    if (ReadFile(output) != kOlderContent) {
      ++replaced;
      // A replaced file is whole: libqpdf reads all 300 pages without recovery.
      const auto pdf = testsupport::ReadPdf(output);
      ASSERT_FALSE(pdf.anyWarnings) << "run " << run;
      ASSERT_EQ(pdf.pages.size(), 300u) << "run " << run;
    }
  }
  RecordProperty("replaced", replaced);
}

}  // namespace
