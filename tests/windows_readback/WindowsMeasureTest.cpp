// framepages.exe measure under Wine and framepages measure on Linux, on the
// same files (written by framepages, turned by qpdf, rendered by Ghostscript,
// scanned by the simulated scanner, or made to fool the reader): the same exit
// status, and the same bytes on standard output and standard error once each
// program's way of naming the file is set aside; and the same overlay picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ExternalTools.h"
#include "HostileFiles.h"
#include "HostileTiffs.h"
#include "PdfReadBack.h"
#include "ScanFile.h"
#include "TempFolder.h"
#include "WindowsBuild.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ToolResult;

using windowsbuild::WindowsPath;

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty string is found at every position, and the
// loop would keep inserting.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// `text` with `path` named as `placeholder`, both raw (in messages) and as a JSON string.
std::string WithoutPath(std::string text, const std::string& path, const std::string& placeholder) {
  // JSON doubles backslashes, so Z:\a.pdf stands in a report as "Z:\\a.pdf" and the raw search
  // below would miss it.
  ReplaceAll(text, nlohmann::json(path).dump(), "\"" + placeholder + "\"");
  ReplaceAll(text, path, placeholder);
  return text;
}

// A failed ASSERT leaves only this function. The test is marked as failed, but the caller runs on,
// which is why the test body checks for the file itself.
void MustRun(const std::vector<std::string>& arguments) {
  const ToolResult result = testsupport::RunProgram(arguments);
  ASSERT_EQ(result.exitStatus, 0) << arguments[0] << ": " << result.standardError;
}

// Pages come from the Linux framepages, whichever program measures them later, so both measure the
// same file.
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
  const char* extension = ".pdf";
};

// The flags are captured by value because the maker runs inside the test, long after this call has
// returned.
Maker Written(std::vector<std::string> flags) {
  return [flags](const fs::path&, const fs::path& file) { WriteTestPages(file, flags); };
}

// The rotation is in qpdf's own syntax: "+90" adds a quarter turn to both pages, "+90:2" to the
// second page only.
Maker TurnedByQpdf(std::string rotation) {
  return [rotation](const fs::path& folder, const fs::path& file) {
    const fs::path plain = folder / "plain.pdf";
    WriteTestPages(plain, {"--pages", "2"});
    MustRun({"qpdf", "--rotate=" + rotation, plain.string(), file.string()});
  };
}

// Adapts a writer that needs only the file to the Maker signature; the folder is ignored.
Maker Hostile(void (*make)(const fs::path&)) {
  return [make](const fs::path&, const fs::path& file) { make(file); };
}

// The pages framepages writes with `flags`, rendered by Ghostscript's `device` at `dpi`.
Maker Rendered(std::string device, int dpi, std::vector<std::string> flags = {}) {
  return [device, dpi, flags](const fs::path& folder, const fs::path& file) {
    const fs::path pdf = folder / "rendered.pdf";
    WriteTestPages(pdf, flags);
    MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + device, "-r" + std::to_string(dpi),
             "-sOutputFile=" + file.string(), pdf.string()});
  };
}

// The first `fraction` of what `make` wrote.
Maker Cut(Maker make, double fraction) {
  return [make, fraction](const fs::path& folder, const fs::path& file) {
    make(folder, file);
    fs::resize_file(file, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(file)) * fraction));
  };
}

// A misregistered A5 print on A5+ paper, scanned at 600 dpi on a dark lid,
// skewed and blurred, saved as JPEG by the simulated scanner. Its inner frame
// lies off centre, so that the nominal offsets, not the page's own lines, tell
// both builds which way it is seen.
truth::Case DarkLidScan() {
  truth::Case c;
  c.name = "dark-lid";
  c.page.outerWidth = 148, c.page.outerHeight = 210;
  c.page.innerWidth = 128, c.page.innerHeight = 190;
  c.page.offsetX = 8, c.page.offsetY = 6;
  c.page.lineWidth = 0.3;
  c.paperWidth = 172, c.paperHeight = 234;
  c.slots = {truth::Slot{1, 12, 12}};
  c.printer.offsetX = 0.4, c.printer.offsetY = -0.3, c.printer.scaleX = 0.998, c.printer.degrees = 0.1;
  c.scanner.dpi = 600;
  c.scanner.skewDegrees = 0.3;
  c.scanner.scaleX = 1.002, c.scanner.scaleY = 0.999;
  c.scanner.blurSigmaPixels = 0.8, c.scanner.noiseSigma = 2.0, c.scanner.jpegQuality = 92;
  c.scanner.paperWhite = 245, c.scanner.lid = 40;
  c.supersampling = 2;
  return c;
}

Maker Scanned() {
  return [](const fs::path& folder, const fs::path& file) {
    const fs::path generated = folder / "scan";
    fs::create_directory(generated);
    fs::copy_file(truth::Generate(DarkLidScan(), FRAMEPAGES_PATH, generated).scan, file);
  };
}

// The nominal geometry of framepages' default page and of the scanned one, so
// that neither build needs the page's own lines.
const std::vector<std::string> kDefaultPageNominal{"--outer-width", "230", "--outer-height", "317",
                                                   "--inner-width", "210", "--inner-height", "297",
                                                   "--offset-x",    "10",  "--offset-y",     "10"};
const std::vector<std::string> kScannedPageNominal{"--outer-width", "148", "--outer-height", "210",
                                                   "--inner-width", "128", "--inner-height", "190",
                                                   "--offset-x",    "8",   "--offset-y",     "6"};

// `flags` after `first`.
std::vector<std::string> With(std::vector<std::string> first, const std::vector<std::string>& flags) {
  first.insert(first.end(), flags.begin(), flags.end());
  return first;
}

std::vector<std::string> Json(const std::vector<std::string>& flags) { return With({"--json"}, flags); }

class WindowsMeasureTest : public testing::TestWithParam<MeasureCase> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(windowsFramePages_)); }

  ToolResult Measure(const std::string& program, const std::string& file, const std::string& original) {
    std::vector<std::string> arguments{program, "measure", file};
    // Any program other than the Linux one is started through Wine. With an original, the Windows
    // call becomes: wine framepages.exe measure Z:\...\Prüfseite.pdf --json --against
    // Z:\...\plain.pdf.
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
  const fs::path file = folder / (std::string("Prüfseite") + GetParam().extension);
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
                    {"--json"}},
        MeasureCase{"GrayPngAt300Dpi", Rendered("pnggray", 300), Json(kDefaultPageNominal), false, ".png"},
        MeasureCase{"G4TiffAt600Dpi", Rendered("tiffg4", 600), Json(kDefaultPageNominal), false, ".tif"},
        MeasureCase{"CmykTiffAt300Dpi", Rendered("tiff32nc", 300), Json(kDefaultPageNominal), false, ".tif"},
        MeasureCase{"MultiPageTiff", Rendered("tiffg4", 300, {"--pages", "3"}), Json(kDefaultPageNominal), false,
                    ".tif"},
        MeasureCase{"PageCodeWithoutFlags", Rendered("pnggray", 300, {"--marks", "code"}), {"--json"}, false, ".png"},
        MeasureCase{"JpegScanOnADarkLid", Scanned(),
                    With({"--json", "--scan", "--scanner-scale", "1.002,0.999"}, kScannedPageNominal), false, ".jpg"},
        MeasureCase{"TiffOfAHundredThousandPixelsASide",
                    Hostile(hostile::TiffClaimingAHundredThousandPixelsASide),
                    {"--json", "--dpi", "300"},
                    false,
                    ".tif"},
        MeasureCase{"TiffOfNoWidth", Hostile(hostile::TiffOfNoWidth), {"--json", "--dpi", "300"}, false, ".tif"},
        MeasureCase{"TiffWithItsStripPastItsEnd",
                    Hostile(hostile::TiffWithItsStripPastItsEnd),
                    {"--json", "--dpi", "300"},
                    false,
                    ".tif"},
        MeasureCase{
            "TiffOfFourBitSamples", Hostile(hostile::TiffOfFourBitSamples), {"--json", "--dpi", "300"}, false, ".tif"},
        MeasureCase{"PngCutInHalf", Cut(Rendered("pnggray", 300), 0.5), {"--json"}, false, ".png"},
        MeasureCase{"JpegCutInHalf", Cut(Rendered("jpeggray", 300), 0.5), {"--json"}, false, ".jpg"}),
    [](const testing::TestParamInfo<MeasureCase>& tested) { return std::string(tested.param.name); });

// The overlay of a scan: the same PNG bytes from both builds.
TEST(WindowsMeasureRaster, OverlayIsLinuxsPicture) {
  fs::path framePagesExe;
  ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(framePagesExe));
  testsupport::TempFolder folder;
  const fs::path scan = folder.File("scan.jpg");
  Scanned()(folder.Path(), scan);
  const fs::path linuxPicture = folder.File("linux.png"), windowsPicture = folder.File("windows.png");

  const std::vector<std::string> flags = With({"--scan", "--scanner-scale", "1.002,0.999"}, kScannedPageNominal);
  const ToolResult linux = testsupport::RunProgram(
      With(With({FRAMEPAGES_PATH, "measure", scan.string()}, flags), {"--overlay", linuxPicture.string()}));
  const ToolResult windows =
      testsupport::RunProgram(With(With({"wine", framePagesExe.string(), "measure", WindowsPath(scan)}, flags),
                                   {"--overlay", WindowsPath(windowsPicture)}));

  EXPECT_EQ(windows.exitStatus, linux.exitStatus) << windows.standardError;
  ASSERT_TRUE(fs::is_regular_file(linuxPicture)) << linux.standardError;
  ASSERT_TRUE(fs::is_regular_file(windowsPicture)) << windows.standardError;
  EXPECT_EQ(testsupport::ReadFileBytes(windowsPicture), testsupport::ReadFileBytes(linuxPicture));
}

// libcups is not built for Windows: a PWG raster gets one line saying so, and exit 2, where Linux reads it.
TEST(WindowsMeasureRaster, PwgRasterIsRefusedByName) {
  fs::path framePagesExe;
  ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(framePagesExe));
  testsupport::TempFolder folder;
  const fs::path pwg = folder.File("page.pwg");
  Rendered("pwgraster", 100)(folder.Path(), pwg);

  const ToolResult windows = testsupport::RunProgram({"wine", framePagesExe.string(), "measure", WindowsPath(pwg)});
  const ToolResult linux = testsupport::RunProgram({FRAMEPAGES_PATH, "measure", "--json", pwg.string()});

  EXPECT_EQ(windows.exitStatus, 2);
  EXPECT_EQ(windows.standardOutput, "");
  EXPECT_EQ(windows.standardError, "framepages: cannot measure '" + WindowsPath(pwg) +
                                       "': PWG and CUPS raster are not read on Windows (libcups is not in the "
                                       "Windows build): measure the file with framepages on Linux\r\n");
  EXPECT_NE(linux.standardOutput.find("PWG raster"), std::string::npos) << linux.standardError;
}

// A page's own "W x H" line gives Linux its nominal size (Tesseract); the
// Windows build has no Tesseract and says so in the sheet's notes. Linux's
// report from those lines is then a case the Windows pass cannot match.
TEST(WindowsMeasureRaster, OwnLinesAreReadOnLinuxOnly) {
  fs::path framePagesExe;
  ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(framePagesExe));
  testsupport::TempFolder folder;
  const fs::path png = folder.File("page.png");
  Rendered("pnggray", 300)(folder.Path(), png);

  const ToolResult linux = testsupport::RunProgram({FRAMEPAGES_PATH, "measure", "--json", png.string()});
  const ToolResult windows =
      testsupport::RunProgram({"wine", framePagesExe.string(), "measure", "--json", WindowsPath(png)});

  const nlohmann::json linuxReport = nlohmann::json::parse(linux.standardOutput);
  const nlohmann::json windowsReport = nlohmann::json::parse(windows.standardOutput);
  EXPECT_EQ(linuxReport["pages"][0]["nominal_from"], "text");
  EXPECT_EQ(windowsReport["pages"][0]["nominal_from"], "none");
  EXPECT_EQ(windowsReport["pages"][0]["width"], linuxReport["pages"][0]["width"]);
  EXPECT_NE(windowsReport["sheets"][0]["notes"].dump().find("Tesseract is not in the Windows build"), std::string::npos)
      << windowsReport["sheets"][0]["notes"];
  GTEST_SKIP() << "a page's own lines are not read on Windows (no Tesseract there): Linux's report from them "
                  "cannot be matched";
}

// Its --help offers the raster flags and limits, names only the rasters it reads, and says the pages' own
// lines are not read there.
TEST(WindowsMeasureRaster, HelpListsWhatTheWindowsBuildReads) {
  fs::path framePagesExe;
  ASSERT_NO_FATAL_FAILURE(windowsbuild::FindFramePagesExe(framePagesExe));
  const ToolResult windows = testsupport::RunProgram({"wine", framePagesExe.string(), "measure", "--help"});
  const ToolResult linux = testsupport::RunProgram({FRAMEPAGES_PATH, "measure", "--help"});

  EXPECT_EQ(windows.exitStatus, 0);
  for (const std::string text : {"--dpi", "--scan", "--scanner-scale", "--overlay", "Limits for a raster"}) {
    EXPECT_NE(windows.standardOutput.find(text), std::string::npos) << text;
  }
  for (const std::string text : {"PWG", "CUPS raster", "Tesseract"}) {
    EXPECT_EQ(windows.standardOutput.find(text), std::string::npos) << text;
    EXPECT_NE(linux.standardOutput.find(text), std::string::npos) << text;
  }
  EXPECT_NE(windows.standardOutput.find("TIFF, PNG or JPEG told by its content"), std::string::npos);
  EXPECT_NE(windows.standardOutput.find("lines are not read on Windows"), std::string::npos);
}

}  // namespace
