// The parts of the PDF/X-4 mode on their own: the identifier's hash, the
// dates and the time they come from, and the font read for embedding.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "ContentSummary.h"
#include "Failure.h"
#include "FontMetrics.h"
#include "LibraryRun.h"
#include "Md5.h"
#include "OpenTypeFont.h"
#include "PdfxMetadata.h"
#include "TempFolder.h"
#include "TestCaseName.h"
#include "pdflib.h"

namespace {

using namespace varnholt::pdf;
using pdftests::CaseName;

constexpr const char* kNimbusSansBold = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Bold.otf";

std::string Hex(const Md5::Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const auto byte : digest) {
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
  }
  return out;
}

// RFC 1321's test suite, and a text fed in uneven pieces across block ends.
TEST(Md5Test, GivesTheDigestsOfRfc1321) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) {
    Md5 whole;
    whole.Add(text);
    EXPECT_EQ(Hex(whole.Finish()), digest) << text;
    Md5 pieces;
    for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 2 + 1) {
      pieces.Add(std::string_view(text).substr(at, step));
    }
    EXPECT_EQ(Hex(pieces.Finish()), digest) << text;
  }
}

// The summary sees every byte wherever the pieces end, and the count of bytes.
TEST(ContentSummaryTest, FollowsEveryByteNotHowTheyArrive) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += static_cast<char>(i * 7 % 251);
  ContentSummary whole;
  whole.Add(text);
  ContentSummary pieces;
  for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step % 13 + 1) {
    pieces.Add(std::string_view(text).substr(at, step));
  }
  EXPECT_EQ(whole.Finish(), pieces.Finish());
  for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{500}, text.size() - 1}) {
    std::string changed = text;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    ContentSummary other;
    other.Add(changed);
    EXPECT_NE(other.Finish(), whole.Finish()) << at;
  }
  ContentSummary longer;  // a zero byte more, which the last word's padding alone would not show
  longer.Add(text);
  longer.Add(std::string_view("\0", 1));
  EXPECT_NE(longer.Finish(), whole.Finish());
}

// Epochs around leap days, the turn of centuries and the last second a four-digit year holds.
TEST(PdfxDatesTest, BothFormsOfTheSameMoment) {
  const struct {
    std::int64_t seconds;
    const char* pdf;
    const char* xmp;
  } cases[] = {
      {0, "D:19700101000000Z", "1970-01-01T00:00:00Z"},
      {951782400, "D:20000229000000Z", "2000-02-29T00:00:00Z"},
      {951868799, "D:20000229235959Z", "2000-02-29T23:59:59Z"},
      {4107542400, "D:21000301000000Z", "2100-03-01T00:00:00Z"},
      {1765800000, "D:20251215120000Z", "2025-12-15T12:00:00Z"},
      {253402300799, "D:99991231235959Z", "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PdfDate(c.seconds), c.pdf) << c.seconds;
    EXPECT_EQ(XmpDate(c.seconds), c.xmp) << c.seconds;
  }
}

struct EpochCase {
  const char* name;
  const char* text;
  std::optional<std::int64_t> seconds;  // none: refused
};

class SourceDateEpoch : public ::testing::TestWithParam<EpochCase> {};

TEST_P(SourceDateEpoch, IsReadAsWholeSecondsOrRefusedNamingTheVariable) {
  const EpochCase& c = GetParam();
  if (c.seconds) {
    EXPECT_EQ(ParseSourceDateEpoch(c.text), *c.seconds);
    return;
  }
  try {
    ParseSourceDateEpoch(c.text);
    FAIL() << "accepted '" << c.text << "'";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Number(), kPdfErrorValue);
    EXPECT_NE(std::string(failure.what()).find("SOURCE_DATE_EPOCH is '" + std::string(c.text) + "'"), std::string::npos)
        << failure.what();
    EXPECT_NE(std::string(failure.what()).find("whole number of seconds since 1970-01-01 00:00:00 UTC"),
              std::string::npos)
        << failure.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, SourceDateEpoch,
    ::testing::Values(EpochCase{"Zero", "0", 0}, EpochCase{"Typical", "1765800000", 1765800000},
                      EpochCase{"LastOf9999", "253402300799", 253402300799}, EpochCase{"Empty", "", std::nullopt},
                      EpochCase{"Word", "yesterday", std::nullopt}, EpochCase{"Negative", "-1", std::nullopt},
                      EpochCase{"Plus", "+5", std::nullopt}, EpochCase{"Fraction", "1765800000.5", std::nullopt},
                      EpochCase{"Exponent", "1e9", std::nullopt}, EpochCase{"Space", " 1", std::nullopt},
                      EpochCase{"Year10000", "253402300800", std::nullopt},
                      EpochCase{"BeyondInt64", "99999999999999999999", std::nullopt}),
    CaseName<EpochCase>);

// The variable reaches the library: a refusal ends the try block before any file exists.
TEST(SourceDateEpochInTheLibrary, ABadValueIsRefusedByBeginDocument) {
  testsupport::TempFolder folder;
  const std::string path = folder.File("dated.pdf").string();
  const char* old = std::getenv("SOURCE_DATE_EPOCH");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("SOURCE_DATE_EPOCH", "soon", 1);
  const auto outcome =
      pdftests::RunWithNewObject([&](PDF* p) { PDF_begin_document(p, path.c_str(), 0, "pdfx PDF/X-4"); });
  if (saved)
    setenv("SOURCE_DATE_EPOCH", saved->c_str(), 1);
  else
    unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_TRUE(outcome.caught);
  EXPECT_EQ(outcome.errorNumber, kPdfErrorValue);
  EXPECT_EQ(outcome.apiName, "PDF_begin_document");
  EXPECT_NE(outcome.message.find("SOURCE_DATE_EPOCH is 'soon'"), std::string::npos) << outcome.message;
  EXPECT_TRUE(folder.FileNames().empty());
}

std::string FileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The widths read from the font are those the standard font's table gives
// (from the same family's AFM), code for code: text is placed as before.
TEST(EmbeddedFontTest, WidthsEqualTheHelveticaBoldTableForEveryCode) {
  const OpenTypeFont font = ReadOpenTypeFont(kNimbusSansBold, "fonts-urw-base35");
  EXPECT_EQ(font.postScriptName, "NimbusSans-Bold");
  for (std::size_t code = 0; code < 256; ++code) {
    EXPECT_EQ(font.widths[code], kHelveticaBoldMetrics.widths[code]) << "code " << code;
  }
  // What the FontDescriptor carries, as the font's tables state it.
  EXPECT_EQ(font.boundingBox, (std::array<int, 4>{-188, -307, 1069, 1070}));
  EXPECT_EQ(font.ascent, 729);
  EXPECT_EQ(font.descent, -271);
  EXPECT_EQ(font.capHeight, 718);
  EXPECT_EQ(font.italicAngle, 0.0);
  EXPECT_FALSE(font.fixedPitch);
  EXPECT_GT(font.stemV, 100);  // a bold face's stems
  EXPECT_LT(font.stemV, 200);
  // The bare CFF data: header 1.0, then the font's name.
  ASSERT_GT(font.cff.size(), 4u);
  EXPECT_EQ(font.cff[0], 1);
  EXPECT_NE(font.cff.find("NimbusSans-Bold"), std::string::npos);
}

// A damaged font is refused with a message, wherever it is cut, never read past its end.
TEST(EmbeddedFontTest, ACutFontIsRefusedWhereverItEnds) {
  const std::string whole = FileBytes(kNimbusSansBold);
  ASSERT_GT(whole.size(), 80000u);
  for (std::size_t size = 0; size < whole.size(); size += size < 400 ? 7 : 997) {
    const std::string cut = whole.substr(0, size);
    try {
      ParseOpenTypeFont(cut, "cut.otf");
      ADD_FAILURE() << "accepted the first " << size << " bytes";
    } catch (const Failure& failure) {
      EXPECT_NE(std::string(failure.what()).find("The font file 'cut.otf' cannot be embedded: "), std::string::npos)
          << size << ": " << failure.what();
    }
  }
}

}  // namespace
