// The help page's lookup: beside the program, then, where installed, under ../share/varnholt.
#include <gtest/gtest.h>

#include <fstream>

#include "HelpPage.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// One arrangement of files on disk and the path the lookup must give for it. `expected` is
// relative to the temporary prefix, and is set even where no page exists, since the lookup then
// still answers with the path beside the program.
struct Layout {
  const char* name;
  const char* beside;  // "file", "folder" or ""
  bool installed;
  framework::HelpFolders folders;
  const char* expected;
};

class HelpPageTest : public testing::TestWithParam<Layout> {};

TEST_P(HelpPageTest, IsFoundBesideTheProgramThenUnderShare) {
  testsupport::TempFolder prefix;
  fs::create_directories(prefix.Path() / "bin");
  fs::create_directories(prefix.Path() / "share" / "varnholt");
  const std::string beside = GetParam().beside;
  if (beside == "file") std::ofstream(prefix.Path() / "bin" / "Varnholt.html") << "page";
  // A folder with the page's own name: a check for mere existence would stop here, but the lookup
  // has to go on to share.
  if (beside == "folder") fs::create_directory(prefix.Path() / "bin" / "Varnholt.html");
  if (GetParam().installed) std::ofstream(prefix.Path() / "share" / "varnholt" / "Varnholt.html") << "page";

  // The program file itself need not exist: only its folder and name count.
  EXPECT_EQ(framework::HelpPageFor(prefix.Path() / "bin" / "Varnholt", GetParam().folders),
            prefix.Path() / GetParam().expected);
  // A name with an extension gives the same answer: Varnholt.exe and Varnholt both lead to
  // Varnholt.html, so the extension is replaced and not added to.
  EXPECT_EQ(framework::HelpPageFor(prefix.Path() / "bin" / "Varnholt.exe", GetParam().folders),
            prefix.Path() / GetParam().expected);
}

using framework::HelpFolders;
INSTANTIATE_TEST_SUITE_P(
    Layouts, HelpPageTest,
    testing::Values(
        Layout{"BuildTreeBesideOnly", "file", false, HelpFolders::BesideThenShare, "bin/Varnholt.html"},
        Layout{"InstalledUnderShareOnly", "", true, HelpFolders::BesideThenShare, "share/varnholt/Varnholt.html"},
        Layout{"BothBesideWins", "file", true, HelpFolders::BesideThenShare, "bin/Varnholt.html"},
        Layout{"AFolderBesideIsNoPage", "folder", true, HelpFolders::BesideThenShare, "share/varnholt/Varnholt.html"},
        Layout{"NeitherBesideToReport", "", false, HelpFolders::BesideThenShare, "bin/Varnholt.html"},
        Layout{"ZipLooksBesideOnly", "", true, HelpFolders::BesideOnly, "bin/Varnholt.html"}),
    [](const testing::TestParamInfo<Layout>& tested) { return std::string(tested.param.name); });

// The anchor carries the context number in decimal: 0x20066 is 131072 + 102 = 131174.
TEST(HelpAnchorName, NamesTheContext) { EXPECT_EQ(framework::HelpAnchorName(0x20066), "context-131174"); }

}  // namespace
