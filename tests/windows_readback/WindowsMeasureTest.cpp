// framepages.exe measure under Wine and framepages measure on Linux, on the
// same files (written by framepages, turned by qpdf, or made to fool the
// reader): the same exit status, and the same bytes on standard output and
// standard error once each program's way of naming the file is set aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExternalTools.h"
#include "HostileFiles.h"
#include "TempFolder.h"
#include "WindowsBuild.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ToolResult;

using windowsbuild::WindowsPath;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// `text` with `path` named as `placeholder`, both raw (in messages) and as a JSON string.
std::string WithoutPath(std::string text, const std::string& path, const std::string& placeholder) {
  ReplaceAll(text, nlohmann::json(path).dump(), "\"" + placeholder + "\"");
  ReplaceAll(text, path, placeholder);
  return text;
}

void MustRun(const std::vector<std::string>& arguments) {
  const ToolResult result = testsupport::RunProgram(arguments);
  ASSERT_EQ(result.exitStatus, 0) << arguments[0] << ": " << result.standardError;
}

void WriteTestPages(const fs::path& file, std::vector<std::string> flags) {
  flags.insert(flags.begin(), {FRAMEPAGES_PATH, "-o", file.string()});
  MustRun(flags);
}

using Maker = std::function<void(const fs::path& folder, const fs::path& file)>;

struct MeasureCase {
  const char* name;
  Maker make;
  std::vector<std::string> flags;  // after "measure FILE"
  bool againstPlain = false;       // --against the plain file, written beside it
};

Maker Written(std::vector<std::string> flags) {
  return [flags](const fs::path&, const fs::path& file) { WriteTestPages(file, flags); };
}

Maker TurnedByQpdf(std::string rotation) {
  return [rotation](const fs::path& folder, const fs::path& file) {
    const fs::path plain = folder / "plain.pdf";
    WriteTestPages(plain, {"--pages", "2"});
    MustRun({"qpdf", "--rotate=" + rotation, plain.string(), file.string()});
  };
}

Maker Hostile(void (*make)(const fs::path&)) {
  return [make](const fs::path&, const fs::path& file) { make(file); };
}

class WindowsMeasureTest : public testing::TestWithParam<MeasureCase> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(windowsFramePages_)); }

  ToolResult Measure(const std::string& program, const std::string& file, const std::string& original) {
    std::vector<std::string> arguments{program, "measure", file};
    if (program != FRAMEPAGES_PATH) arguments.insert(arguments.begin(), "wine");
    arguments.insert(arguments.end(), GetParam().flags.begin(), GetParam().flags.end());
    if (!original.empty()) arguments.insert(arguments.end(), {"--against", original});
    return testsupport::RunProgram(arguments);
  }

  fs::path windowsFramePages_;
};

TEST_P(WindowsMeasureTest, ReportsWhatLinuxReports) {
  testsupport::TempFolder temp;
  // A non-ASCII folder name, so the path reaches libqpdf through UTF-16 on Windows.
  const fs::path folder = temp.Path() / "Messung für Windows";
  fs::create_directory(folder);
  const fs::path file = folder / "Prüfseite.pdf";
  GetParam().make(folder, file);
  ASSERT_TRUE(fs::is_regular_file(file));
  const fs::path original = GetParam().againstPlain ? folder / "plain.pdf" : fs::path();

  const ToolResult linux = Measure(FRAMEPAGES_PATH, file.string(), original.empty() ? "" : original.string());
  const ToolResult windows =
      Measure(windowsFramePages_.string(), WindowsPath(file), original.empty() ? "" : WindowsPath(original));

  // Messages on a Windows console end in CR LF; the report on standard output keeps Linux's bytes.
  std::string windowsError = windows.standardError;
  ReplaceAll(windowsError, "\r\n", "\n");
  const auto withoutPaths = [&](const std::string& text, const fs::path& measured, const fs::path& originalPath) {
    std::string stripped = WithoutPath(text, measured.string(), "FILE");
    return originalPath.empty() ? stripped : WithoutPath(stripped, originalPath.string(), "ORIGINAL");
  };
  const std::string linuxOut = withoutPaths(linux.standardOutput, file, original);
  const std::string linuxErr = withoutPaths(linux.standardError, file, original);
  const std::string windowsOut = withoutPaths(windows.standardOutput, WindowsPath(file),
                                              original.empty() ? fs::path() : fs::path(WindowsPath(original)));
  const std::string windowsErr =
      withoutPaths(windowsError, WindowsPath(file), original.empty() ? fs::path() : fs::path(WindowsPath(original)));

  EXPECT_EQ(windows.exitStatus, linux.exitStatus) << windows.standardError;
  EXPECT_EQ(windowsOut, linuxOut);
  EXPECT_EQ(windowsErr, linuxErr);
  // The file was read, not refused before reading, on both: its report or its reason names it.
  EXPECT_NE((linuxOut + linuxErr).find("FILE"), std::string::npos) << linux.standardOutput << linux.standardError;
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowsMeasureTest,
    testing::Values(
        MeasureCase{"Plain", Written({}), {"--json"}}, MeasureCase{"PlainAsATable", Written({"--pages", "2"}), {}},
        MeasureCase{"MixedSizes", Written({"--size", "a4,letter,a3-landscape", "--pages", "4"}), {"--json"}},
        MeasureCase{"PrintMarks", Written({"--bleed", "3", "--boxes", "--marks", "all"}), {"--json"}},
        MeasureCase{"NominalValuesMissed", Written({}), {"--json", "--inner-width", "190"}},
        MeasureCase{"TurnedByQpdf", TurnedByQpdf("+90"), {"--json"}},
        MeasureCase{"TurnedByQpdfAgainstTheOriginal", TurnedByQpdf("+90:2"), {"--json"}, true},
        MeasureCase{"Duplex", Written({"--duplex", "long", "--pages", "4"}), {"--json", "--duplex", "long"}},
        MeasureCase{"PageTreeTooDeep",
                    [](const fs::path&, const fs::path& file) { hostile::DeepPageTree(file, 30'000); },
                    {"--json"}},
        MeasureCase{"CutEightMmEachSide", Hostile(hostile::TestPageCut8MmEachSide), {"--json"}},
        MeasureCase{"FormCycle", Hostile(hostile::TestPageThenAFormCycle), {"--json"}},
        MeasureCase{"InlineImageStartingWithEI", Hostile(hostile::InlineImageDataStartingWithEI), {"--json"}},
        MeasureCase{"InOptionalContentThatIsOff", Hostile(hostile::TestPageInOptionalContentThatIsOff), {"--json"}},
        MeasureCase{"RotateOfTwoToThe64", Hostile(hostile::RotateOfTwoToThe64), {"--json"}},
        MeasureCase{"NotAPdf",
                    [](const fs::path&, const fs::path& file) { std::ofstream(file) << "a letter, not a PDF\n"; },
                    {"--json"}}),
    [](const testing::TestParamInfo<MeasureCase>& tested) { return std::string(tested.param.name); });

// Windows has no raster front: a raster gets one line saying so, and exit 2.
TEST(WindowsMeasureRaster, ARasterIsRefusedByName) {
  fs::path framePagesExe;
  ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(framePagesExe));
  testsupport::TempFolder folder;
  const fs::path pdf = folder.File("page.pdf");
  WriteTestPages(pdf, {});
  MustRun({"pdftoppm", "-png", "-r", "30", "-singlefile", pdf.string(), folder.File("page").string()});
  const fs::path png = folder.File("page.png");

  const ToolResult windows = testsupport::RunProgram({"wine", framePagesExe.string(), "measure", WindowsPath(png)});

  EXPECT_EQ(windows.exitStatus, 2);
  EXPECT_EQ(windows.standardOutput, "");
  EXPECT_EQ(windows.standardError, "framepages: cannot measure '" + WindowsPath(png) +
                                       "': raster input (here PNG) is not in the Windows build: measure the PDF "
                                       "it was made from here, or the raster with framepages on Linux\r\n");
}

// Its --help offers none of the raster-only flags it would refuse, and says rasters are not read.
TEST(WindowsMeasureRaster, HelpListsNoRasterFlags) {
  fs::path framePagesExe;
  ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(framePagesExe));
  const ToolResult windows = testsupport::RunProgram({"wine", framePagesExe.string(), "measure", "--help"});
  const ToolResult linux = testsupport::RunProgram({FRAMEPAGES_PATH, "measure", "--help"});

  EXPECT_EQ(windows.exitStatus, 0);
  for (const std::string flag : {"--dpi", "--scan", "--scanner-scale", "--overlay"}) {
    EXPECT_EQ(windows.standardOutput.find(flag), std::string::npos) << flag;
    EXPECT_NE(linux.standardOutput.find(flag), std::string::npos) << flag;
  }
  EXPECT_NE(windows.standardOutput.find("--against"), std::string::npos);
  EXPECT_NE(windows.standardOutput.find("are not read in this build"), std::string::npos);
  EXPECT_EQ(windows.standardOutput.find("Limits for a raster"), std::string::npos);
  EXPECT_NE(linux.standardOutput.find("Limits for a raster"), std::string::npos);
}

}  // namespace
