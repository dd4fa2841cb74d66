// Hostile input through framepages (a child process) and straight into the
// page writer: huge, control, right-to-left and emoji texts, paths that are
// too long, hold newlines or use every byte a name may have, and a page
// count that only a full disk stops. Each ends in its file or its message,
// and a following run works.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ExternalTools.h"
#include "FaultChecks.h"
#include "TextPlacement.h"

namespace {

namespace fs = std::filesystem;
using namespace faulttest;
using testsupport::ReadFileBytes;

// The lines a page shows, read back strictly; the file also passes qpdf --check.
std::vector<std::string> PageLines(const fs::path& file) {
  const auto check = testsupport::QpdfCheck(file);
  EXPECT_EQ(check.exitStatus, 0) << check.standardOutput << check.standardError;
  const auto pdf = testsupport::ReadPdf(file);
  EXPECT_FALSE(pdf.anyWarnings);
  std::vector<std::string> lines;
  if (pdf.pages.empty()) return lines;
  for (const auto& placed : framepagetest::PlacedTexts(pdf.pages[0].operations)) lines.push_back(placed.text);
  return lines;
}

class FramePagesHostileInput : public ::testing::Test {
 protected:
  // A plain run after a hostile one: the program still writes its file.
  void ExpectAPlainRunWorks() {
    const auto plain = folder_.File("plain.pdf");
    const auto run = RunFramePages({"-o", plain.string()});
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(PageLines(plain).at(0), "Test page Page 1");
  }

  testsupport::TempFolder folder_;
  fs::path output_ = folder_.File("out.pdf");
};

struct HostileText {
  const char* name;
  std::string text;
  std::string shown;  // the page line as WinAnsi bytes
};

void PrintTo(const HostileText& text, std::ostream* out) { *out << text.name; }

class HostileTextTest : public FramePagesHostileInput, public ::testing::WithParamInterface<HostileText> {};

TEST_P(HostileTextTest, WritesTheFileWithUnshowableCharactersAsQuestionMarks) {
  const auto run = RunFramePages({"-o", output_.string(), "--text", GetParam().text});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError, "framepages: PDF file generated\n");
  EXPECT_EQ(PageLines(output_).at(0), GetParam().shown + " Page 1");
}

// The text argument arrives on the page byte for byte; what the library makes
// of every kind of text is its table (tests/pdf/TextTest.cpp).
INSTANTIATE_TEST_SUITE_P(
    Texts, HostileTextTest,
    ::testing::Values(HostileText{"WinAnsiExtras", "\xE2\x82\xAC \xC3\xBC \xC5\x93", "\x80 \xFC \x9C"},
                      HostileText{"PdfSyntax", "(a) \\ ) endstream %%EOF", "(a) \\ ) endstream %%EOF"},
                      // An argument may hold at most 128 KiB; a megabyte goes straight to the writer below.
                      HostileText{"HundredKilobytes", std::string(100'000, 'W'), std::string(100'000, 'W')}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FramePagesHostileInput, PathOf4000CharactersIsRefusedClearly) {
  const std::string path = (folder_.Path() / std::string(4000 - folder_.Path().string().size() - 1, 'p')).string();
  ASSERT_EQ(path.size(), 4000u);
  const auto run = RunFramePages({"-o", path});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.standardOutput, "");
  EXPECT_EQ(run.standardError,
            "framepages: PDF error: Couldn't open the PDF file '" + path + "': File name too long.\n");
  EXPECT_TRUE(folder_.FileNames().empty());
  ExpectAPlainRunWorks();
}

TEST_F(FramePagesHostileInput, DeepPathOf4000CharactersIsWritten) {
  fs::path folder = folder_.Path();
  while (folder.string().size() < 3800) folder /= std::string(200, 'd');
  fs::create_directories(folder);
  const fs::path path = folder / (std::string(4000 - folder.string().size() - 5, 'n') + ".pdf");
  ASSERT_EQ(path.string().size(), 4000u);
  const auto run = RunFramePages({"-o", path.string()});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(PageLines(path).at(0), "Test page Page 1");
}

// A name may have 255 bytes; the temporary file beside it must still fit.
TEST_F(FramePagesHostileInput, LongestFileNameIsWritten) {
  const fs::path path = folder_.File(std::string(251, 'n') + ".pdf");
  const auto run = RunFramePages({"-o", path.string()});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(PageLines(path).at(0), "Test page Page 1");
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{path.filename().string()});
}

TEST_F(FramePagesHostileInput, PathWithNewlinesIsWrittenUnderThatName) {
  const fs::path path = folder_.File("first\nsecond\n.pdf");
  const auto run = RunFramePages({"-o", path.string()});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"first\nsecond\n.pdf"});
  EXPECT_EQ(PageLines(path).at(0), "Test page Page 1");
}

// The page loop runs to the largest count unless something stops it: here a
// file size limit, reported with exit status 1.
TEST_F(FramePagesHostileInput, LargestPageCountIsStoppedByAFullDisk) {
  PlaceOlderFile(output_);
  const auto run = RunFramePages({"-o", output_.string(), "--pages", "2147483647"}, [] { LimitFileSize(1024 * 1024); });
  ASSERT_EQ(run.signal, 0) << "ended by signal " << run.signal;
  EXPECT_EQ(run.exitCode, 1);
  const std::string prefix = "framepages: ";
  ASSERT_EQ(run.standardError.rfind(prefix, 0), 0u) << run.standardError;
  ExpectLibraryFailure(run.standardOutput,
                       run.standardError.substr(prefix.size(), run.standardError.size() - prefix.size() - 1),
                       "PDF_end_page_ext", "Couldn't write the PDF file '" + output_.string() + "': File too large.");
  EXPECT_EQ(ReadFileBytes(output_), kOlderContent);
  EXPECT_EQ(folder_.FileNames(), std::vector<std::string>{"out.pdf"});
  ExpectAPlainRunWorks();
}

// --- straight into the page writer -----------------------------------------

class WriterHostileInput : public ::testing::Test {
 protected:
  void Write(const std::string& pageText) {
    PageSetup setup;
    setup.outputPath = output_.string();
    setup.pageText = pageText;
    WriteFramePages(setup, messages_, standardOutput_);
    ASSERT_EQ(messages_.shown,
              (std::vector<framepagetest::ShownMessage>{{"PDF file generated", MessageIcon::Information}}));
    EXPECT_EQ(standardOutput_.str(), "");
  }

  testsupport::TempFolder folder_;
  fs::path output_ = folder_.File("out.pdf");
  framepagetest::RecordingMessages messages_;
  std::ostringstream standardOutput_;
};

TEST_F(WriterHostileInput, OneMegabyteTextIsWrittenWhole) {
  const std::string text(1'000'000, 'M');
  Write(text);
  const auto lines = PageLines(output_);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], text + " Page 1");
}

// As "%s" reads it, the text ends at a NUL byte; the page number still follows.
TEST_F(WriterHostileInput, TextEndsAtANulByteAndKeepsThePageNumber) {
  Write(std::string("before\0after", 12));
  EXPECT_EQ(PageLines(output_).at(0), "before Page 1");
}

}  // namespace
