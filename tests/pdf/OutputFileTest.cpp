// The output file: refused paths answer -1, a failure or an early PDF_delete
// leaves an older file untouched and nothing else behind, and pages reach the
// disk as they end.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "LibraryRun.h"
#include "TestCaseName.h"
#include "PdfReadBack.h"
#include "TempFolder.h"
#include "pdflib.h"

namespace {

using pdftests::CaseName;

namespace fs = std::filesystem;
using namespace std::string_literals;

// Plain text and no PDF, so anything the library puts at the path shows up when the bytes are
// compared.
const std::string kOlderContent = "an older file that must survive\n";

// The temporary stream dies at the end of the statement, so the content is flushed and the file
// closed before the caller goes on to change its permissions or hand its path to the library.
void WriteFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

// Draws a page big enough that a few hundred of them pass the writer's buffer.
void DrawBusyPage(PDF* p, int font, int number) {
  PDF_begin_page_ext(p, 595.0, 842.0, "");
  // Chosen again on each page, as a PDF page starts with a fresh graphics state and no font.
  PDF_setfont(p, font, 10.0);
  for (int line = 0; line < 20; ++line) {
    const std::string text = "Page " + std::to_string(number) + " line " + std::to_string(line);
    PDF_fit_textline(p, text.c_str(), 0, 30.5, 800.25 - line * 12.0, "");
  }
  PDF_end_page_ext(p, "");
}

// The size of the file the library is writing beside `folder`, found among
// this process's open descriptors (the file may have no name yet).
long long SizeOfFileBeingWritten(const fs::path& folder) {
  // Linux lists a process's open descriptors here as links, which also reaches a file that no
  // folder listing shows.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const auto target = fs::read_symlink(entry.path(), error).string();
    // rfind with position 0 is a prefix test. The added slash keeps a folder "/tmp/a" from
    // matching files in "/tmp/ab". A link that can't be read is passed over.
    if (error || target.rfind(folder.string() + "/", 0) != 0) continue;
    struct stat status {};
    // stat follows the /proc link to the open file itself, so it works without a name in the
    // folder; S_ISREG leaves out an open directory.
    if (stat(entry.path().c_str(), &status) == 0 && S_ISREG(status.st_mode)) return status.st_size;
  }
  // -1 rather than 0, so that "no such file open" differs from a file that is still empty.
  return -1;
}

// Support for O_TMPFILE depends on the file system, so the answer comes from trying it in this
// very folder. The probe never gets a name and is gone once closed.
bool FolderTakesUnnamedFiles(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Writes pages and ends the process without PDF_delete or destructors, as if killed.
[[noreturn]] void WriteUntilKilled(const fs::path& path) {
  PDF* p = PDF_new();
  PDF_TRY(p) {
    const int font = pdftests::BeginDocumentWithFont(p, path);
    // There is no PDF_end_document after the loop: the document is still open when the process
    // ends.
    for (int page = 1; page <= 300; ++page) DrawBusyPage(p, font, page);
  }
  PDF_CATCH(p) {}
  // _Exit runs no destructors and no atexit handlers, so the kernel alone cleans up.
  // AKilledWriterLeavesNothingBehind expects status 3.
  std::_Exit(3);
}

// Writes under a 64 KiB file size limit; exits 0 when the library reported it
// as a file error naming the path.
[[noreturn]] void WriteUnderSizeLimit(const fs::path& path) {
  // Soft and hard limit are the same, 65536 bytes for any file this process writes. The 1000 pages
  // below are meant to run into it long before PDF_end_document.
  const rlimit limit{64 * 1024, 64 * 1024};
  setrlimit(RLIMIT_FSIZE, &limit);
  const auto outcome = pdftests::RunWithNewObject([&](PDF* p) {
    const int font = pdftests::BeginDocumentWithFont(p, path);
    for (int page = 1; page <= 1000; ++page) DrawBusyPage(p, font, page);
    PDF_end_document(p, "");
  });
  // All of it must hold: a caught failure, the file error number, the path in the message, and the
  // system's text for EFBIG.
  const bool reported = outcome.caught && outcome.errorNumber == kPdfErrorFile &&
                        outcome.message.find(path.string()) != std::string::npos &&
                        outcome.message.find("File too large") != std::string::npos;
  // EXPECT_EXIT matches its pattern against the child's stderr, so this line is how the parent
  // learns which call failed; keep the "name: message" form.
  std::fprintf(stderr, "%s: %s\n", outcome.apiName.c_str(), outcome.message.c_str());
  std::_Exit(reported ? 0 : 1);
}

// As the user nobody, PDF_begin_document must answer -1 with `reason`; exits 0 if so.
[[noreturn]] void RefuseAsNobody(const std::string& path, const std::string& reason) {
  constexpr uid_t kNobody = 65534;
  // The order matters: setgroups and setgid need root's rights, which setuid gives up. Status 2
  // keeps a failed switch of user apart from a wrong answer, which exits 1.
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    std::fprintf(stderr, "cannot become nobody\n");
    std::_Exit(2);
  }
  // Starts as 0, so a call that ends in the catch block without returning is not taken for a -1
  // answer.
  int answer = 0;
  const auto outcome = pdftests::RunWithNewObject([&](PDF* p) { answer = PDF_begin_document(p, path.c_str(), 0, ""); });
  const bool refused = answer == -1 && outcome.errorNumber == kPdfErrorFile &&
                       outcome.message.find(path) != std::string::npos &&
                       outcome.message.find(reason) != std::string::npos;
  if (!refused) std::fprintf(stderr, "answer %d: %s\n", answer, outcome.message.c_str());
  std::_Exit(refused ? 0 : 1);
}

// --- PDF_begin_document answers -1 -----------------------------------------

struct UnopenablePath {
  const char* name;
  // Runs inside the test, since the folder exists only then. It may also create what stands in the
  // way at the path: a folder, a pipe, a locked file.
  std::function<std::string(const testsupport::TempFolder&)> prepare;  // gives the path to try
  // Searched for within the message, so a part of the text is enough.
  const char* reason;
  // True for cases that are refused through mode bits alone. Where the bits are ignored, as for
  // root, such a case runs in a child process as another user.
  bool needsPermissionBits;
};

void PrintTo(const UnopenablePath& path, std::ostream* out) { *out << path.name; }

class UnopenablePathTest : public ::testing::TestWithParam<UnopenablePath> {
 protected:
  testsupport::TempFolder folder_;
};

TEST_P(UnopenablePathTest, AnswersMinusOneNamingPathAndReason) {
  const UnopenablePath& unopenable = GetParam();
  if (unopenable.needsPermissionBits && testsupport::PermissionBitsAreIgnored()) {
    // Root writes whatever the bits say: try it as nobody in a child process.
    if (geteuid() != 0) GTEST_SKIP() << "permission bits are ignored and there is no other user to become";
    // Opened to everyone before prepare runs, so that nobody gets as far as the prepared path and
    // is refused there, not at the folder around it.
    fs::permissions(folder_.Path(), fs::perms::all);
    const std::string path = unopenable.prepare(folder_);
    const auto before = folder_.FileNames();
    const bool older = fs::is_regular_file(path);
    // The child alone becomes nobody. This process keeps its rights and can list the folder and
    // read the older file afterwards.
    EXPECT_EXIT(RefuseAsNobody(path, unopenable.reason), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(folder_.FileNames(), before);
    if (older) {
      EXPECT_EQ(testsupport::ReadFileBytes(path), kOlderContent);
    }
    // The rest of the test would make the same call with root's rights, where the bits refuse
    // nothing.
    return;
  }
  const std::string path = unopenable.prepare(folder_);
  const auto before = folder_.FileNames();
  // An older file of the test's own, which must keep its bytes.
  std::error_code notAFile;
  // The prefix test also keeps /proc/version out: the system gives it the type of a regular file,
  // yet it doesn't hold kOlderContent. The error_code overload answers false instead of throwing.
  const bool older = path.rfind(folder_.Path().string(), 0) == 0 && fs::is_regular_file(fs::path(path), notAFile);

  PDF* p = PDF_new();
  ASSERT_NE(p, nullptr);
  int answer = 0;
  const auto outcome = pdftests::RunInTry(p, [&](PDF* q) {
    // With length 0 the path ends at its first NUL, so NulInPath has to pass its real size for the
    // library to see the byte inside.
    const int length = path.find('\0') == std::string::npos ? 0 : static_cast<int>(path.size());
    answer = PDF_begin_document(q, path.c_str(), length, "");
  });
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(outcome.completed) << "a -1 answer is not a failure of the try block";
  EXPECT_FALSE(outcome.caught);
  // The error state is filled in although nothing was caught: after a -1 the caller learns the
  // cause by asking for it.
  EXPECT_EQ(outcome.errorNumber, kPdfErrorFile);
  EXPECT_EQ(outcome.apiName, "PDF_begin_document");
  // For NulInPath this looks for the part before the NUL; without a NUL, substr takes the whole
  // path. Just the opening quote is matched, so the text after the path is left free.
  EXPECT_NE(outcome.message.find("'" + path.substr(0, path.find('\0'))), std::string::npos) << outcome.message;
  EXPECT_NE(outcome.message.find(unopenable.reason), std::string::npos) << outcome.message;

  // The object stays usable: the next document opens.
  const auto good = folder_.File("good.pdf");
  const auto retry = pdftests::RunInTry(p, [&](PDF* q) {
    // A failed ASSERT_ in a lambda leaves the lambda and not the test, so PDF_delete below still
    // runs.
    ASSERT_EQ(PDF_begin_document(q, good.c_str(), 0, ""), 1);
    PDF_begin_page_ext(q, 100.0, 100.0, "");
    PDF_end_page_ext(q, "");
    PDF_end_document(q, "");
  });
  EXPECT_TRUE(retry.completed) << retry.message;
  PDF_delete(p);
  auto after = folder_.FileNames();
  // The retry's own file is taken out, so the list must equal the one from before the refused
  // call: no temporary file may remain.
  std::erase(after, "good.pdf");
  EXPECT_EQ(after, before);
  if (older) {
    EXPECT_EQ(testsupport::ReadFileBytes(path), kOlderContent);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UnopenablePathTest,
    ::testing::Values(
        UnopenablePath{"MissingFolder", [](const auto& f) { return f.File("missing/out.pdf").string(); },
                       "No such file or directory", false},
        UnopenablePath{"FolderAtPath",
                       [](const auto& f) {
                         fs::create_directory(f.File("folder.pdf"));
                         return f.File("folder.pdf").string();
                       },
                       "Is a directory", false},
        UnopenablePath{"TrailingSlash", [](const auto& f) { return f.File("out.pdf").string() + "/"; },
                       "Is a directory", false},
        UnopenablePath{"FileAsFolder",
                       [](const auto& f) {
                         WriteFile(f.File("plain"), "x");
                         return f.File("plain/out.pdf").string();
                       },
                       "Not a directory", false},
        UnopenablePath{"NotARegularFile",
                       [](const auto& f) {
                         // A plain open of a pipe for writing waits for a reader, and none comes
                         // here, so the library has to notice the pipe without such an open.
                         mkfifo(f.File("pipe.pdf").c_str(), 0600);
                         return f.File("pipe.pdf").string();
                       },
                       "it is not a regular file but a pipe; give the path of a file", false},
        UnopenablePath{"LinkToAPipe",
                       [](const auto& f) {
                         mkfifo(f.File("pipe").c_str(), 0600);
                         // The check has to look at what the link leads to, as the link itself is
                         // neither a pipe nor a regular file.
                         fs::create_symlink(f.File("pipe"), f.File("link.pdf"));
                         return f.File("link.pdf").string();
                       },
                       "it is not a regular file but a pipe", false},
        UnopenablePath{"CharacterDevice", [](const auto&) { return "/dev/null"s; },
                       "it is not a regular file but a character device", false},
        UnopenablePath{"SystemStateFile", [](const auto&) { return "/proc/version"s; },
                       "it is not a regular file but a view of the system's state", false},
        UnopenablePath{"EmptyPath", [](const auto&) { return std::string(); }, "the path is empty", false},
        UnopenablePath{"NulInPath", [](const auto& f) { return f.File("a").string() + "\0b.pdf"s; }, "NUL byte", false},
        UnopenablePath{"ReadOnlyFile",
                       [](const auto& f) {
                         WriteFile(f.File("locked.pdf"), kOlderContent);
                         // Locked after the content is written; the other way round WriteFile
                         // could not open it.
                         fs::permissions(f.File("locked.pdf"), fs::perms::owner_read);
                         return f.File("locked.pdf").string();
                       },
                       "Permission denied", true},
        UnopenablePath{"ReadOnlyFolder",
                       [](const auto& f) {
                         fs::create_directory(f.File("locked"));
                         // Read and search are left to the owner but not write, so the folder can
                         // be entered while no new file can be made in it.
                         fs::permissions(f.File("locked"), fs::perms::owner_read | fs::perms::owner_exec);
                         return f.File("locked/out.pdf").string();
                       },
                       "Permission denied", true},
        UnopenablePath{
            "ReadOnlyFolderWithWritableFile",
            [](const auto& f) {
              fs::create_directory(f.File("locked"));
              WriteFile(f.File("locked/out.pdf"), kOlderContent);
              // The file is writable for everyone, which leaves the folder as the one obstacle and
              // calls for the longer message.
              fs::permissions(f.File("locked/out.pdf"), fs::perms::all);
              // Takes write from all three classes and keeps read and search, so that nobody, who
              // falls under "others", can still reach the file inside.
              fs::permissions(f.File("locked"), fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write |
                                                                   fs::perms::others_write));
              return f.File("locked/out.pdf").string();
            },
            "the folder holding it must be writable too, as the new file is made there (Permission denied)", true}),
    CaseName<UnopenablePath>);

// --- an older file and the temporary file ----------------------------------

class OutputFileTest : public ::testing::Test {
 protected:
  // Comes before path_, which is built from it.
  testsupport::TempFolder folder_;
  fs::path path_ = folder_.File("out.pdf");
};

TEST_F(OutputFileTest, OlderFileSurvivesAFailureMidDocument) {
  WriteFile(path_, kOlderContent);
  const auto outcome = pdftests::RunWithNewObject([&](PDF* p) {
    const int font = pdftests::BeginDocumentWithFont(p, path_);
    for (int page = 1; page <= 300; ++page) DrawBusyPage(p, font, page);  // past the buffer: bytes on disk
    PDF_begin_page_ext(p, 100.0, 100.0, "");
    // A lineto with no moveto before it has no current point to start from; this is the failure
    // the test relies on.
    PDF_lineto(p, 1.0, 1.0);
  });
  ASSERT_TRUE(outcome.caught);
  EXPECT_EQ(testsupport::ReadFileBytes(path_), kOlderContent);
  // The exact list also shows that the unfinished output left no temporary file beside the older
  // one.
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"out.pdf"});
}

TEST_F(OutputFileTest, OlderFileSurvivesDeleteBeforeTheEnd) {
  WriteFile(path_, kOlderContent);
  PDF* p = PDF_new();
  ASSERT_NE(p, nullptr);
  const auto outcome = pdftests::RunInTry(p, [&](PDF* q) {
    const int font = pdftests::BeginDocumentWithFont(q, path_);
    // The block ends normally with the document still open, so here it is PDF_delete, not an
    // error, that has to discard the pages already written.
    for (int page = 1; page <= 300; ++page) DrawBusyPage(q, font, page);
  });
  ASSERT_TRUE(outcome.completed) << outcome.message;
  PDF_delete(p);
  EXPECT_EQ(testsupport::ReadFileBytes(path_), kOlderContent);
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"out.pdf"});
}

TEST_F(OutputFileTest, ZeroPagesAreRefusedAndLeaveNoFile) {
  const auto outcome = pdftests::RunWithNewObject([&](PDF* p) {
    ASSERT_EQ(PDF_begin_document(p, path_.c_str(), 0, ""), 1);
    PDF_set_info(p, "Title", "empty");
    // The call that must fail: no page was begun. The title is there to show that document info
    // alone doesn't make a document.
    PDF_end_document(p, "");
  });
  EXPECT_TRUE(outcome.caught);
  EXPECT_EQ(outcome.apiName, "PDF_end_document");
  EXPECT_TRUE(folder_.FileNames().empty());
}

TEST_F(OutputFileTest, SuccessReplacesTheOlderFileKeepingItsPermissions) {
  WriteFile(path_, kOlderContent);
  // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so a mode that was
  // not carried over would show.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(pdftests::WriteOnePage(path_, 100.0, 100.0, [](PDF*, int) {}).completed);
  EXPECT_EQ(testsupport::ReadPdf(path_).pages.size(), 1u);
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"out.pdf"});
}

TEST_F(OutputFileTest, ReplacingASetUserIdFileGivesAPlainOne) {
  WriteFile(path_, kOlderContent);
  // Replacing must drop the special bits and keep the rest: 04755 becomes 0755, and below 03777,
  // set-group-ID and sticky, becomes 0777. The mask 07777 includes those bits, which
  // fs::perms::all would hide.
  ASSERT_EQ(chmod(path_.c_str(), 04755), 0);
  ASSERT_TRUE(pdftests::WriteOnePage(path_, 100.0, 100.0, [](PDF*, int) {}).completed);
  struct stat status {};
  ASSERT_EQ(stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0755u);
  ASSERT_EQ(chmod(path_.c_str(), 03777), 0);
  ASSERT_TRUE(pdftests::WriteOnePage(path_, 100.0, 100.0, [](PDF*, int) {}).completed);
  ASSERT_EQ(stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0777u);
}

TEST_F(OutputFileTest, RootReplacingAnotherUsersFileKeepsItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t kNobody = 65534;
  constexpr gid_t kGroup = 65534;  // nogroup
  WriteFile(path_, kOlderContent);
  ASSERT_EQ(chown(path_.c_str(), kNobody, kGroup), 0);
  // Set after the change of owner and read back below with owner and group, so all three have to
  // be carried over to the new file.
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  ASSERT_TRUE(pdftests::WriteOnePage(path_, 100.0, 100.0, [](PDF*, int) {}).completed);
  struct stat status {};
  ASSERT_EQ(stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_gid, kGroup);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(testsupport::ReadPdf(path_).pages.size(), 1u);
}

TEST_F(OutputFileTest, ALinkKeepsPointingAtTheReplacedFile) {
  const auto real = folder_.File("real.pdf");
  WriteFile(real, kOlderContent);
  fs::create_symlink(real, path_);
  ASSERT_TRUE(pdftests::WriteOnePage(path_, 100.0, 100.0, [](PDF*, int) {}).completed);
  // Renaming a new file onto the link's own name would turn the link into a regular file; the
  // library has to replace the file behind it.
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(testsupport::ReadPdf(real).pages.size(), 1u);
  EXPECT_EQ(folder_.FileNames(), (std::vector<std::string>{"out.pdf", "real.pdf"}));
}

TEST_F(OutputFileTest, PagesReachTheDiskAsTheyEnd) {
  PDF* p = PDF_new();
  ASSERT_NE(p, nullptr);
  long long sizeAfterFew = -1;
  long long sizeAfterMany = -1;
  std::vector<std::string> namesWhileWriting;
  const auto outcome = pdftests::RunInTry(p, [&](PDF* q) {
    const int font = pdftests::BeginDocumentWithFont(q, path_);
    for (int page = 1; page <= 2000; ++page) {
      DrawBusyPage(q, font, page);
      // An early sample to compare with the one after page 2000: the file must have grown in
      // between, not just at the end.
      if (page == 10) sizeAfterFew = SizeOfFileBeingWritten(folder_.Path());
    }
    // Both the size and the names must be taken before PDF_end_document, which finishes the file
    // and puts it under its own name.
    sizeAfterMany = SizeOfFileBeingWritten(folder_.Path());
    namesWhileWriting = folder_.FileNames();
    PDF_end_document(q, "");
  });
  // Deleted ahead of the ASSERT_ lines, which would otherwise leave the test with the object still
  // alive.
  PDF_delete(p);
  ASSERT_TRUE(outcome.completed) << outcome.message;

  const auto finalSize = static_cast<long long>(fs::file_size(path_));
  ASSERT_GE(sizeAfterMany, 0) << "no open file found in the folder";
  // All but the last buffer's worth is on disk before the document ends.
  EXPECT_GT(sizeAfterMany, finalSize * 8 / 10) << "final size " << finalSize;
  EXPECT_LT(sizeAfterFew, sizeAfterMany);
  // Nothing under the target's name until the end; a temporary file, if it has a name, is hidden.
  for (const auto& name : namesWhileWriting) EXPECT_EQ(name.front(), '.') << name;
  EXPECT_EQ(testsupport::ReadPdf(path_).pages.size(), 2000u);
}

TEST_F(OutputFileTest, AKilledWriterLeavesNothingBehind) {
  // A named temporary file can't be removed by a process that was killed, so the promise holds
  // only where the file has no name until it is complete.
  if (!FolderTakesUnnamedFiles(folder_.Path())) GTEST_SKIP() << "no O_TMPFILE here: a named temporary file is used";
  WriteFile(path_, kOlderContent);
  // The writer runs in a child process, so its abrupt end doesn't take the test program with it;
  // the folder is looked at from here afterwards.
  EXPECT_EXIT(WriteUntilKilled(path_), ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(testsupport::ReadFileBytes(path_), kOlderContent);
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"out.pdf"});
}

// A file size limit raises SIGXFSZ, which would end the process; the library
// reports it as a file error instead. Run in a child: the limit is process-wide.
TEST_F(OutputFileTest, FileSizeLimitIsAFileError) {
  WriteFile(path_, kOlderContent);
  // Status 0 means the child found the error number, path and reason right. The pattern adds that
  // the failure came up while a page was ending, not at the end of the document.
  EXPECT_EXIT(WriteUnderSizeLimit(path_), ::testing::ExitedWithCode(0),
              "PDF_end_page_ext: Couldn't write the PDF file");
  EXPECT_EQ(testsupport::ReadFileBytes(path_), kOlderContent);
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"out.pdf"});
}

}  // namespace
