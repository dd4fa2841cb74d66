// The PDF library's output file and the page writer on Windows: the file is
// written beside the target and takes its place whole at the end; a refusal, a
// failure, a cancel or a killed writer leave an older file as it was and no
// temporary file; non-ASCII and long paths work.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WideText.h"
#include "WindowsTestSupport.h"
#include "WriteFramePages.h"
#include "pdflib.h"

namespace {

namespace fs = std::filesystem;
using wintests::TempFolder;

const std::string kOlder = "an older file that must survive\r\n";

struct Recorded {
  std::string text;
  MessageIcon icon;
};

// Keeps each message in order instead of opening a box, so a run ends without anyone pressing OK.
class RecordingMessages : public MessageBoxService {
 public:
  void ShowMessage(const std::string& text, MessageIcon icon) override { shown.push_back({text, icon}); }
  std::vector<Recorded> shown;
};

struct WriterRun {
  std::vector<Recorded> messages;
  std::string standardOutput;
};

// Runs the page writer in this process and hands back both ways it reports: the messages for a box
// and the text for standard output. Without `progress` an empty function is passed on.
WriterRun WritePages(PageSetup setup, const PageProgress& progress = {}) {
  RecordingMessages messages;
  std::ostringstream out;
  WriteFramePages(setup, messages, out, progress);
  return {messages.shown, out.str()};
}

PageSetup SetupFor(const fs::path& path) {
  PageSetup setup;
  setup.outputPath = wintests::Utf8FromPath(path);
  return setup;
}

// The end marker has five characters and one line end follows it, so in a file of 1000 bytes it
// must start at 994. find() gives the first marker, so a second one fails as well. The size test
// comes before the subtraction, which would wrap around for fewer than 6 bytes.
bool LooksLikeWholePdf(const std::string& bytes) {
  return bytes.rfind("%PDF-1.", 0) == 0 && bytes.size() > 200 && bytes.find("%%EOF") == bytes.size() - 6;
}

TEST(OutputFileWindows, ReplacesAnOlderFileWholeAndLeavesNothingElse) {
  TempFolder folder;
  const fs::path path = folder.File("testpage.pdf");
  wintests::WriteBytes(path, kOlder);

  const WriterRun run = WritePages(SetupFor(path));

  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "PDF file generated");
  EXPECT_EQ(run.messages[0].icon, MessageIcon::Information);
  EXPECT_TRUE(LooksLikeWholePdf(wintests::ReadBytes(path)));
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"testpage.pdf"});
}

TEST(OutputFileWindows, WritesBesideTheTargetWhileTheOlderFileStays) {
  TempFolder folder;
  const fs::path path = folder.File("testpage.pdf");
  wintests::WriteBytes(path, kOlder);
  std::vector<std::string> namesDuringRun;
  std::string contentDuringRun;

  PageSetup setup = SetupFor(path);
  setup.pageCount = 3;
  const WriterRun run = WritePages(setup, [&](std::int32_t page, std::int32_t) {
    // Page 2 of 3 lies inside the run: the folder and the target are read here while the writer is
    // still at work, and compared after it has ended.
    if (page == 2) {
      namesDuringRun = folder.FileNames();
      contentDuringRun = wintests::ReadBytes(path);
    }
    return true;
  });

  // ASSERT, not EXPECT: the next two lines index the vector and need both names. They expect the
  // name with the leading dot first.
  ASSERT_EQ(namesDuringRun.size(), 2u) << "one temporary file beside the target";
  EXPECT_EQ(namesDuringRun[0].front(), '.');
  EXPECT_EQ(namesDuringRun[1], "testpage.pdf");
  EXPECT_EQ(contentDuringRun, kOlder);
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"testpage.pdf"});
}

TEST(OutputFileWindows, CancelLeavesTheOlderFileAndNothingElse) {
  TempFolder folder;
  const fs::path path = folder.File("testpage.pdf");
  wintests::WriteBytes(path, kOlder);
  PageSetup setup = SetupFor(path);
  setup.pageCount = 5;

  // Answers true below page 3 and false from there on, so a run of 5 pages is cancelled part of
  // the way through.
  const WriterRun run = WritePages(setup, [](std::int32_t page, std::int32_t) { return page < 3; });

  // A cancel is the user's own wish and gives no message, neither a success nor an error.
  EXPECT_TRUE(run.messages.empty());
  EXPECT_EQ(wintests::ReadBytes(path), kOlder);
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"testpage.pdf"});
}

// A refusal inside the library after the file was opened: the two lines on
// standard output, the box, and the older file untouched.
TEST(OutputFileWindows, LibraryFailureLeavesTheOlderFileAndNothingElse) {
  TempFolder folder;
  const fs::path path = folder.File("testpage.pdf");
  wintests::WriteBytes(path, kOlder);
  PageSetup setup = SetupFor(path);
  setup.outerWidth = 1e9;  // beyond the largest page size

  const WriterRun run = WritePages(setup);

  ASSERT_EQ(run.messages.size(), 1u);
  // The start alone is compared, as the rest is the library's own wording.
  EXPECT_EQ(run.messages[0].text.rfind("PDF error: ", 0), 0u) << run.messages[0].text;
  EXPECT_NE(run.standardOutput.find("PDFlib exception occurred in invoice sample:\n"), std::string::npos);
  EXPECT_EQ(wintests::ReadBytes(path), kOlder);
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"testpage.pdf"});
}

struct RefusedPath {
  const char* name;
  // Makes the folder's contents and answers the path to write.
  fs::path (*prepare)(const TempFolder& folder);
  unsigned long error;  // the system's error whose text the message carries; 0: `reason`
  const char* reason;
};

// Each row builds its own obstacle in a fresh folder. A row with a system error leaves `reason`
// empty; the row with error 0 gives the words itself.
const RefusedPath kRefusedPaths[] = {
    {"MissingFolder", [](const TempFolder& f) { return f.File("missing\\testpage.pdf"); }, ERROR_PATH_NOT_FOUND, ""},
    {"FolderAtPath",
     [](const TempFolder& f) {
       fs::create_directory(f.File("testpage.pdf"));
       return f.File("testpage.pdf");
     },
     0, "a folder has that name"},
    {"ReadOnlyFile",
     [](const TempFolder& f) {
       const fs::path path = f.File("testpage.pdf");
       wintests::WriteBytes(path, kOlder);
       SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
       return path;
     },
     ERROR_ACCESS_DENIED, ""},
    {"FileInUse",
     [](const TempFolder& f) {
       // This row makes just the file. The handle that keeps it in use is opened in the test body,
       // because it must stay open during the run and be closed after it.
       const fs::path path = f.File("testpage.pdf");
       wintests::WriteBytes(path, kOlder);
       return path;
     },
     ERROR_SHARING_VIOLATION, ""},
};

class RefusedPathTest : public testing::TestWithParam<RefusedPath> {};

TEST_P(RefusedPathTest, AnswersWithTheSystemsReasonAndLeavesTheFolderAsItWas) {
  TempFolder folder;
  const fs::path path = GetParam().prepare(folder);
  const std::vector<std::string> namesBefore = folder.FileNames();
  // Stays empty where no regular file is at the path (the missing folder, and the folder with the
  // file's name); the comparison of contents at the end is then skipped.
  const std::string contentBefore = fs::is_regular_file(path) ? wintests::ReadBytes(path) : std::string();
  // Open without sharing write or delete: as a viewer that locks the file.
  HANDLE lock = std::string(GetParam().name) == "FileInUse"
                    ? CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                    : INVALID_HANDLE_VALUE;

  const WriterRun run = WritePages(SetupFor(path));
  // Closed before the first ASSERT, which would leave the test at once and keep the file locked.
  if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);

  ASSERT_EQ(run.messages.size(), 1u);
  const std::string& message = run.messages[0].text;
  EXPECT_EQ(message.rfind("PDF error: Couldn't open the PDF file '" + wintests::Utf8FromPath(path) + "': ", 0), 0u)
      << message;
  const std::string reason =
      GetParam().error != 0 ? varnholt::win32::SystemErrorText(GetParam().error) : GetParam().reason;
  // Skips the three characters "': " after the path: from "...testpage.pdf': a folder has that
  // name." this leaves "a folder has that name.", the reason with its full stop.
  EXPECT_EQ(message.substr(message.find("': ") + 3), reason + ".");
  // The refusal comes as a message alone. The lines about an exception on standard output belong
  // to a failure after the file was opened.
  EXPECT_TRUE(run.standardOutput.empty());
  EXPECT_EQ(folder.FileNames(), namesBefore);
  if (!contentBefore.empty()) {
    EXPECT_EQ(wintests::ReadBytes(path), contentBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, RefusedPathTest, testing::ValuesIn(kRefusedPaths),
                         [](const testing::TestParamInfo<RefusedPath>& tested) {
                           // The row's name becomes part of the test's name, where googletest
                           // takes letters, digits and underscores, so a new row needs a name
                           // without spaces.
                           return std::string(tested.param.name);
                         });

TEST(OutputFileWindows, NonAsciiAndLongPathsWork) {
  TempFolder folder;
  // Past MAX_PATH (260) in all, each name within the 255 a name may have.
  fs::path deep = folder.Path() / wintests::PathFromUtf8("Prüfdruck Ωmega 日本");
  ASSERT_TRUE(wintests::MakeFolder(deep));
  for (int level = 0; level < 3; ++level) {
    // Three names of 100 characters, all "a", then "b", then "c", make 303 with their separators,
    // so the path passes 300 wherever the temporary folder lies.
    deep /= std::wstring(100, static_cast<wchar_t>(L'a' + level));
    ASSERT_TRUE(wintests::MakeFolder(deep));
  }
  const fs::path path = deep / wintests::PathFromUtf8("Größe €.pdf");
  ASSERT_GT(path.native().size(), 300u);

  const WriterRun run = WritePages(SetupFor(path));

  ASSERT_EQ(run.messages.size(), 1u);
  EXPECT_EQ(run.messages[0].text, "PDF file generated");
  EXPECT_TRUE(LooksLikeWholePdf(wintests::ReadBytes(path)));
  EXPECT_EQ(wintests::TempFolder::NamesIn(deep), std::vector<std::string>{"Größe €.pdf"});
}

// The system removes the temporary file of a writer that is ended by force.
TEST(OutputFileWindows, AKilledWriterLeavesTheOlderFileAndNothingElse) {
  TempFolder folder;
  const fs::path path = folder.File("testpage.pdf");
  wintests::WriteBytes(path, kOlder);
  // The empty wide literal joins the macro's narrow one and makes the whole a wide string. With
  // 2147483647 pages, the largest 32-bit count, the writer is still busy when it is killed.
  wintests::ChildProcess writer(wintests::ProgramBeside(L"" FRAMEPAGES_EXE),
                                {"--pages", "2147483647", "-o", wintests::Utf8FromPath(path)});

  // Until the temporary file has taken some pages.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool writing = false;
  // Also ends when the writer has stopped by itself or 60 seconds are over, so a writer that fails
  // to start gives a failed assertion and not an endless wait.
  while (!writing && std::chrono::steady_clock::now() < deadline && writer.Running()) {
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      std::error_code error;
      if (entry.path().filename() != L"testpage.pdf" && fs::file_size(entry.path(), error) > 300000) writing = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(writing) << "the writer never got going";
  writer.Kill();

  // The removal follows the end of the process; give the system a moment.
  for (int wait = 0; wait < 250 && folder.FileNames().size() > 1; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"testpage.pdf"});
  EXPECT_EQ(wintests::ReadBytes(path), kOlder);
}

}  // namespace
