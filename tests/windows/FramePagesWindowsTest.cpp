// framepages.exe: arguments arrive as UTF-16 and reach the page writer as
// UTF-8, so a page text and a path in any script work; flags, messages and exit
// statuses are those of the Linux tool.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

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
  EXPECT_EQ(result.standardError, "framepages: PDF error: Couldn't open the PDF file '" + path + "': " +
                                      varnholt::win32::SystemErrorText(ERROR_PATH_NOT_FOUND) + ".\r\n");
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

TEST(FramePagesWindows, VersionIsTheProgramsVersion) {
  const auto result = wintests::Run(FramePages(), {"--version"});
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_EQ(result.standardOutput.rfind("1.0.0.1", 0), 0u) << result.standardOutput;
}

}  // namespace
