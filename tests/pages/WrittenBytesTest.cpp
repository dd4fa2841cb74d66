// The files framepages writes, pinned byte for byte: the page is drawn from
// its layout (TestPageLayout.h), and a change there that moves anything the
// file holds must be a deliberate one. The hashes are those of the writer
// before it drew from the layout. PDF/X is left out: it embeds the system's
// Nimbus Sans Bold, whose file is not ours to pin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "TempFolder.h"

namespace {

// Runs the framepages program once for each entry in a table, hashes the PDF it writes with
// sha256sum and compares the digest with the one kept in that entry. An entry gives a name, the
// extra command-line arguments and the expected digest; the instantiation at the end feeds the
// entries to the single test body. A mismatch shows that some byte differs, not which one, so a
// failing case has to be examined by comparing the files themselves.
struct BytesCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* sha256;
};

// Holds no state of its own: the test body makes a new folder for each parameter, so the cases
// share no output file.
class WrittenBytes : public ::testing::TestWithParam<BytesCase> {};

TEST_P(WrittenBytes, AreTheSameAsBefore) {
  testsupport::TempFolder folder;
  const std::filesystem::path file = folder.File("page.pdf");
  // The program comes first, the case's arguments next and the output option last, so a table
  // entry must not name an output itself. ThreePages runs the program with --pages 3 -o and the
  // path of page.pdf.
  std::vector<std::string> arguments{FRAMEPAGES_PATH};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  arguments.insert(arguments.end(), {"-o", file.string()});
  const testsupport::ToolResult write = testsupport::RunProgram(arguments);
  // A failed run stops here and shows the program's own error text, before a missing or partial
  // file is hashed.
  ASSERT_EQ(write.exitStatus, 0) << write.standardError;
  const testsupport::ToolResult hash = testsupport::RunProgram({"sha256sum", file.string()});
  ASSERT_EQ(hash.exitStatus, 0) << hash.standardError;
  // sha256sum prints 64 hex digits followed by the file name, and the folder part of that name is
  // temporary, so only the digits are compared. The left side is a std::string, which makes this a
  // comparison of characters, not of pointers.
  EXPECT_EQ(hash.standardOutput.substr(0, 64), GetParam().sha256);
}

// The list ends with --duplex and no value, so the first string appended to it becomes that value.
// Width exceeds height by only 0.3.
const std::vector<std::string> kNearSquare{"--outer-width",  "200.3", "--outer-height", "200", "--inner-width", "180",
                                           "--inner-height", "170",   "--offset-x",     "7",   "--offset-y",    "12",
                                           "--pages",        "2",     "--duplex"};

// The first list is taken by value, so kNearSquare stays as it is and two cases can each complete
// it: its 15 strings plus "long" give 16, ending in --duplex long.
std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The lambda turns each entry's name into the test's name, so names must be unique and made of
// letters, digits or underscores. Changing an entry's arguments calls for a new digest too. In
// OwnText the literal is split after \xBC because the f that follows is a hex digit and would
// otherwise be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Writer, WrittenBytes,
    ::testing::Values(
        BytesCase{"Defaults", {}, "195a744acef5fa8a299330697b41eb41d0b0201fd78c466d0b894ed1c4aeb8b5"},
        BytesCase{"ThreePages", {"--pages", "3"}, "39b646f9faca8f74ab3671800a75b13c06d8ce701dcf3bc3f443fba03c931c2f"},
        BytesCase{"SizeCycle",
                  {"--size", "a4,letter,a3-landscape", "--pages", "6"},
                  "7efc0f309302393a113104259aa40006dde99cbc6f2411c25bdcdd5196388286"},
        BytesCase{"PrintProduction",
                  {"--bleed", "3", "--boxes", "--marks", "all", "--actual-size"},
                  "69578e84d12413685f1055c595992fe1f0fe98b16f75e89a22b558323bd31efd"},
        BytesCase{"DuplexLongEdge",
                  {"--duplex", "long", "--pages", "4"},
                  "a6da0ad341d38b045fe695c1973e78c418f959d39a83eba8e691cad0aa13a0d5"},
        BytesCase{"DuplexShortEdge",
                  {"--duplex", "short", "--pages", "4", "--offset-x", "7", "--offset-y", "12", "--inner-width", "180",
                   "--inner-height", "280"},
                  "f7cc9a003d6eff2dda732b7599859f197d76f912b7531f5dd10f54d290305a0b"},
        BytesCase{"DuplexWithMarks",
                  {"--duplex", "long", "--pages", "4", "--bleed", "3", "--marks", "all"},
                  "12305e418b73f2393d826ab1a3493d855bfa6612ebf3e721ca4878d845a65fe0"},
        BytesCase{"GeometryCases",
                  {"--geometry", "all", "--pages", "7"},
                  "33a98011a312c8e941291122218c2c0dc11b1f1ee5ed4ec67cc59ec57e526d53"},
        BytesCase{"GeometryCasesWithMarks",
                  {"--geometry", "all", "--pages", "7", "--bleed", "3", "--marks", "ladders,info"},
                  "a1b1e8f430f928bc3c0fd26a72075eb739cbf5177f92b8b018cc0a8d9610c699"},
        BytesCase{"ChopDecimals",
                  {"--chop-decimals", "--outer-width", "210.5", "--outer-height", "297.3", "--pages", "2"},
                  "c2c2f444314b7aadefb95d8605d9ce75592c607febe7a3ea5bcb59deabbde210"},
        BytesCase{"TenMillimetres",
                  {"--outer-width", "10", "--outer-height", "10", "--inner-width", "6", "--inner-height", "6",
                   "--offset-x", "2", "--offset-y", "2"},
                  "44d679345c5ba42c4317b00eff8f111b974d1d9668e31511aff091b7fcd0fee7"},
        BytesCase{"A0", {"--size", "a0"}, "a7874ef6f1cf6b9b7b3e8f716dcf5f12f869fd21c11b8263ee4bbd2a516e89a9"},
        BytesCase{"B1", {"--size", "b1"}, "9092408d194c0531fa9b25216f12fe723726e143274c80f568a730396e8f90e0"},
        BytesCase{"NearSquareLongEdge", With(kNearSquare, {"long"}),
                  "ce0cdf97610beded1f5abb2d1eda77cb980499da364f11a300599b8354d41e18"},
        BytesCase{"NearSquareShortEdge", With(kNearSquare, {"short"}),
                  "1e8f8f0beb468c1d39632b1d863f9954c07cd812ccbdf36c497c98e4c381acf5"},
        BytesCase{"OwnText",
                  {"--text",
                   "Pr\xC3\xBC"
                   "fseite",
                   "--pages", "2"},
                  "1605734f166e3f91e62980c02174ac18625723a289dfe2ae348ea2711540008a"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
