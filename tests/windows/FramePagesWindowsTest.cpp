// framepages.exe: arguments arrive as UTF-16 and reach the page writer as
// UTF-8, so a page text and a path in any script work; flags, messages and exit
// statuses are those of the Linux tool; PDF/X-4 finds its font beside the program.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "WideText.h"
#include "WindowsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using wintests::TempFolder;

const fs::path& FramePages() {
  static const fs::path program = wintests::ProgramBeside(L"framepages.exe");
  return program;
}

TEST(FramePagesWindows, NonAsciiTextAndPathArriveWhole) {
  TempFolder folder;
  const fs::path path = folder.File("Prüfseite Ω 日本.pdf");

  // "Ω" has no place in WinAnsi and shows as "?"; "ü" is byte 0xFC (octal 374) there.
  const auto result = wintests::Run(FramePages(), {"--text", "Prüfseite \"Ω\"", "-o", wintests::Utf8FromPath(path)});

  EXPECT_EQ(result.exitCode, 0u) << result.standardError;
  EXPECT_EQ(result.standardError, "framepages: PDF file generated\r\n");
  const std::string pdf = wintests::ReadBytes(path);
  EXPECT_NE(pdf.find(R"((Pr\374fseite "?" Page 1))"), std::string::npos);
  EXPECT_EQ(folder.FileNames(), std::vector<std::string>{"Prüfseite Ω 日本.pdf"});
}

TEST(FramePagesWindows, AnUnwritablePathIsReportedWithStatusOne) {
  TempFolder folder;
  const std::string path = wintests::Utf8FromPath(folder.File("fehlt ü\\testpage.pdf"));

  const auto result = wintests::Run(FramePages(), {"-o", path});

  EXPECT_EQ(result.exitCode, 1u);
  EXPECT_EQ(result.standardError, "framepages: PDF error: Couldn't open the PDF file '" + path +
                                      "': " + varnholt::win32::SystemErrorText(ERROR_PATH_NOT_FOUND) + ".\r\n");
  EXPECT_TRUE(folder.FileNames().empty());
}

TEST(FramePagesWindows, ABadFlagValueIsRefusedWithStatusTwo) {
  TempFolder folder;
  const auto result =
      wintests::Run(FramePages(), {"--line-width", "0,1", "-o", wintests::Utf8FromPath(folder.File("x.pdf"))});

  EXPECT_EQ(result.exitCode, 2u);
  EXPECT_NE(result.standardError.find("\"0,1\" is not a number of millimetres"), std::string::npos)
      << result.standardError;
  EXPECT_TRUE(folder.FileNames().empty());
}

// framepages.exe as a user unpacks it: alone, or with the PDF/X font beside it,
// in a folder whose name is not ASCII.
class UnpackedFramePages {
 public:
  explicit UnpackedFramePages(bool withFont) : folder_(folder.File("Varnholt für Windows Ω")) {
    EXPECT_TRUE(wintests::MakeFolder(folder_));
    EXPECT_TRUE(CopyFileW(FramePages().c_str(), Program().c_str(), TRUE));
    if (withFont) {
      EXPECT_TRUE(CopyFileW(BuiltFont().c_str(), Font().c_str(), TRUE));
    }
  }
  static fs::path BuiltFont() { return wintests::ProgramBeside(L"NimbusSans-Bold.otf"); }
  fs::path Program() const { return folder_ / L"framepages.exe"; }
  fs::path Font() const { return folder_ / L"NimbusSans-Bold.otf"; }

  TempFolder folder;

 private:
  fs::path folder_;
};

// PDF/X-4 files carry their dates: one fixed time makes two runs comparable.
void FixTheDate() { ASSERT_TRUE(SetEnvironmentVariableW(L"SOURCE_DATE_EPOCH", L"1765843200")); }

// No CUPS here: both flags are refused before anything is written, with the way to print at 100 %.
TEST(FramePagesWindows, PrintingToAQueueIsRefusedWithTheWayToPrintAtActualSize) {
  struct Case {
    std::vector<std::string> flags;
    std::string flag;
  };
  TempFolder folder;
  const std::string path = wintests::Utf8FromPath(folder.File("x.pdf"));
  for (const Case& test :
       {Case{{"--size", "a4", "-o", path, "--print", "Office"}, "--print"}, Case{{"--list-queues"}, "--list-queues"}}) {
    const auto result = wintests::Run(FramePages(), test.flags);
    EXPECT_EQ(result.exitCode, 2u) << test.flag;
    EXPECT_EQ(result.standardOutput, "") << test.flag;
    const std::string& error = result.standardError;
    EXPECT_EQ(error.rfind("framepages: " + test.flag + ": ", 0), 0u) << error;
    EXPECT_NE(error.find("\"Actual size\""), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_TRUE(folder.FileNames().empty()) << test.flag;
  }
}

TEST(FramePagesWindows, TheHelpLeavesOutThePrintFlags) {
  const auto result = wintests::Run(FramePages(), {"--help"});
  EXPECT_EQ(result.exitCode, 0u);
  for (const char* flag : {"--print", "--copies", "--print-option", "--list-queues"}) {
    EXPECT_EQ(result.standardOutput.find(std::string("  ") + flag + " "), std::string::npos) << flag;
  }
}

TEST(FramePagesWindows, PdfxReadsTheFontBesideTheProgram) {
  FixTheDate();
  const UnpackedFramePages unpacked(true);
  const fs::path moved = unpacked.folder.File("moved.pdf");
  const fs::path built = unpacked.folder.File("built.pdf");

  const auto fromMoved = wintests::Run(unpacked.Program(), {"--pdfx", "-o", wintests::Utf8FromPath(moved)});
  const auto fromBuilt = wintests::Run(FramePages(), {"--pdfx", "-o", wintests::Utf8FromPath(built)});

  ASSERT_EQ(fromMoved.exitCode, 0u) << fromMoved.standardError;
  ASSERT_EQ(fromBuilt.exitCode, 0u) << fromBuilt.standardError;
  const std::string pdf = wintests::ReadBytes(moved);
  EXPECT_NE(pdf.find("/BaseFont/NimbusSans-Bold"), std::string::npos);
  EXPECT_NE(pdf.find("/FontFile3"), std::string::npos);
  EXPECT_TRUE(pdf == wintests::ReadBytes(built)) << "the files differ";
}

TEST(FramePagesWindows, PdfxWithoutTheFontNamesTheFileBesideTheProgram) {
  const UnpackedFramePages unpacked(false);
  const fs::path output = unpacked.folder.File("x.pdf");

  const auto result = wintests::Run(unpacked.Program(), {"--pdfx", "-o", wintests::Utf8FromPath(output)});

  EXPECT_EQ(result.exitCode, 1u);
  EXPECT_NE(result.standardError.find("The font file '" + wintests::Utf8FromPath(unpacked.Font()) +
                                      "' cannot be read: there is no such file. It comes with the zip of Varnholt "
                                      "for Windows and belongs in the same folder as Varnholt.exe and "
                                      "framepages.exe."),
            std::string::npos)
      << result.standardError;
  EXPECT_EQ(result.standardError.find("Debian"), std::string::npos) << result.standardError;
  EXPECT_FALSE(fs::exists(output));
}

// A TMPDIR a Unix-like shell has set is no part of the default path on Windows,
// so its message does not blame it.
TEST(FramePagesWindows, TheDefaultPathIsNotBlamedOnTmpdir) {
  TempFolder folder;
  const std::string missing = wintests::Utf8FromPath(folder.File("no such folder"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"TMPDIR", wintests::PathFromUtf8(missing).c_str()));
  const auto result = wintests::Run(FramePages(), {"--pages", "1"});
  SetEnvironmentVariableW(L"TMPDIR", nullptr);

  EXPECT_EQ(result.standardError.find("TMPDIR"), std::string::npos) << result.standardError;
  EXPECT_TRUE(result.exitCode == 0 || result.standardError.find("c:\\temp\\testpage.pdf") != std::string::npos)
      << result.standardError;
}

TEST(FramePagesWindows, VersionIsTheProgramsVersion) {
  const auto result = wintests::Run(FramePages(), {"--version"});
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(result.standardOutput.rfind("framepages (Varnholt) 1.0.0.1", 0), 0u) << result.standardOutput;
}

}  // namespace
