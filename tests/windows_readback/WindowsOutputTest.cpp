// For the same flags, framepages.exe under Wine and framepages on Linux write
// the same bytes, PDF/X-4 included, and libqpdf reads them back without a warning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "PdfReadBack.h"
#include "PrintSettingsCases.h"
#include "TempFolder.h"
#include "WindowsBuild.h"

namespace {

namespace fs = std::filesystem;

using windowsbuild::WindowsPath;

// `run` with the flags of the case after it.
std::vector<std::string> WithFlags(std::vector<std::string> run, const std::vector<std::string>& flags) {
  run.insert(run.end(), flags.begin(), flags.end());
  return run;
}

struct SameFlags {
  const char* name;
  std::vector<std::string> flags;
};

class WindowsOutputTest : public testing::TestWithParam<SameFlags> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(windowsFramePages_));
    // PDF/X-4 files carry their dates: one fixed time for both programs.
    setenv("SOURCE_DATE_EPOCH", testsupport::kSourceDateEpoch, 1);
  }

  fs::path windowsFramePages_;
};

TEST_P(WindowsOutputTest, WritesTheSameBytesAsOnLinux) {
  testsupport::TempFolder folder;
  // A non-ASCII folder name, so the Windows path goes through UTF-16 too.
  const fs::path windowsFolder = folder.Path() / "Ausgabe für Windows";
  fs::create_directory(windowsFolder);
  const fs::path linuxFile = folder.File("linux.pdf");
  const fs::path windowsFile = windowsFolder / "Prüfseite.pdf";

  const auto linux = testsupport::RunProgram(WithFlags({FRAMEPAGES_PATH, "-o", linuxFile.string()}, GetParam().flags));
  const auto windows = testsupport::RunProgram(
      WithFlags({"wine", windowsFramePages_.string(), "-o", WindowsPath(windowsFile)}, GetParam().flags));

  ASSERT_EQ(linux.exitStatus, 0) << linux.standardError;
  ASSERT_EQ(windows.exitStatus, 0) << windows.standardError;
  const std::string linuxBytes = testsupport::ReadFileBytes(linuxFile);
  const std::string windowsBytes = testsupport::ReadFileBytes(windowsFile);
  ASSERT_FALSE(windowsBytes.empty());
  EXPECT_TRUE(windowsBytes == linuxBytes) << "the files differ";
  const testsupport::PdfReadBack readBack = testsupport::ReadPdf(windowsFile);
  EXPECT_FALSE(readBack.anyWarnings);
  EXPECT_EQ(fs::directory_iterator(windowsFolder)->path().filename(), "Prüfseite.pdf");
  EXPECT_EQ(std::distance(fs::directory_iterator(windowsFolder), fs::directory_iterator()), 1);
}

// "-o -": the PDF's bytes pass standard output untranslated (no LF becomes CR LF).
TEST_P(WindowsOutputTest, WritesTheSameBytesToStandardOutput) {
  const auto linux = testsupport::RunProgram(WithFlags({FRAMEPAGES_PATH, "-o", "-"}, GetParam().flags));
  const auto windows =
      testsupport::RunProgram(WithFlags({"wine", windowsFramePages_.string(), "-o", "-"}, GetParam().flags));

  ASSERT_EQ(linux.exitStatus, 0) << linux.standardError;
  ASSERT_EQ(windows.exitStatus, 0) << windows.standardError;
  ASSERT_EQ(linux.standardOutput.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(windows.standardOutput.size(), linux.standardOutput.size());
  EXPECT_TRUE(windows.standardOutput == linux.standardOutput) << "the bytes differ";
}

// The page code framepages.exe draws, rendered by Ghostscript at 300 dpi and
// decoded by zbarimg, tools we did not write: each page's own text.
TEST(WindowsPageCode, ZbarimgReadsEachPagesText) {
  fs::path windowsFramePages;
  ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(windowsFramePages));
  testsupport::TempFolder folder;
  const fs::path file = folder.File("code.pdf");
  const auto windows = testsupport::RunProgram(
      {"wine", windowsFramePages.string(), "--marks", "all", "--bleed", "3", "--pages", "3", "-o", WindowsPath(file)});
  ASSERT_EQ(windows.exitStatus, 0) << windows.standardError;

  const auto render =
      testsupport::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r300",
                               "-sOutputFile=" + folder.File("page-%d.png").string(), file.string()});
  ASSERT_EQ(render.exitStatus, 0) << render.standardError;
  for (int page = 1; page <= 3; ++page) {
    const auto read = testsupport::RunProgram({"zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable",
                                               folder.File("page-" + std::to_string(page) + ".png").string()});
    EXPECT_EQ(read.exitStatus, 0) << read.standardError;
    EXPECT_EQ(read.standardOutput, "VARNHOLT1 P" + std::to_string(page) + "/3 T230X317 O10/10 I210X297 B3\n");
  }
}

// The print settings the Windows window is compared with framepages.exe for
// (tests/windows): here framepages.exe is held to Linux for the same rows.
std::vector<SameFlags> PrintSettingsFlags() {
  std::vector<SameFlags> rows;
  for (const auto& row : testsupport::PrintSettingsCases()) rows.push_back({row.name, row.flags});
  return rows;
}

INSTANTIATE_TEST_SUITE_P(PrintSettings, WindowsOutputTest, testing::ValuesIn(PrintSettingsFlags()),
                         [](const testing::TestParamInfo<SameFlags>& tested) {
                           return std::string(tested.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(
    Flags, WindowsOutputTest,
    testing::Values(SameFlags{"Defaults", {}},
                    SameFlags{"ThreePagesChopped",
                              {"--pages", "3", "--chop-decimals", "--outer-width", "210.7", "--outer-height", "297.3",
                               "--line-width", "0.25"}},
                    SameFlags{"NonAsciiText", {"--text", "Prüfseite Ω – 日本 «€»"}},
                    // NimbusSans-Bold beside framepages.exe, the same file as fonts-urw-base35's on Linux.
                    SameFlags{"Pdfx", {"--pdfx"}},
                    SameFlags{"PdfxWithMarksAndBleed",
                              {"--pdfx", "--pages", "2", "--bleed", "3", "--boxes", "--marks",
                               "trim,registration,ladders,centre,scale,info", "--text", "Prüfseite"}},
                    // The page code, drawn by the same QR encoder on both: its mask choice included.
                    SameFlags{"CodeOnThreePages", {"--marks", "code", "--pages", "3"}},
                    SameFlags{"CodeInTheInnerFrame",
                              {"--marks", "code,info", "--slug", "0", "--size", "letter", "--bleed", "3"}},
                    SameFlags{"CodeAsPdfx", {"--pdfx", "--marks", "code", "--pages", "2"}},
                    SameFlags{"AllMarks", {"--marks", "all", "--pages", "12"}},
                    SameFlags{"AllMarksAsPdfx", {"--pdfx", "--marks", "all", "--bleed", "3", "--size", "a5"}}),
    [](const testing::TestParamInfo<SameFlags>& tested) { return std::string(tested.param.name); });

}  // namespace
