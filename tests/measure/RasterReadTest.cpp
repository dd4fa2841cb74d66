// Raster input: formats told by their bytes, the resolution from the file or
// given, a tiled TIFF like a stripped one, and hostile or damaged rasters
// refused with one message naming what failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <cups/raster.h>

#include "ExternalTools.h"
#include "HostileTiffs.h"
#include "MeasureRaster.h"
#include "MustRun.h"
#include "RasterFormat.h"
#include "TempFolder.h"

namespace {

using testsupport::MustRun;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file into memory in binary mode, so no byte is translated. A path that cannot be
// opened gives an empty vector rather than an error.
Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small test page (90 x 60 mm, inner 70 x 40 at 10, 10, with 2 mm bleed) rendered
// by Ghostscript at 300 dpi with `device`; made once for the whole suite.
class SmallRenders : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the first test of the suite. It has to write page.pdf first,
  // because Render hands that file to Ghostscript without checking that it is there.
  static void SetUpTestSuite() {
    folder_ = new testsupport::TempFolder;
    MustRun({FRAMEPAGES_PATH, "--output", folder_->File("page.pdf").string(), "--outer-width", "90", "--outer-height",
             "60", "--inner-width", "70", "--inner-height", "40", "--offset-x", "10", "--offset-y", "10", "--bleed",
             "2", "--text", ""});
  }
  static void TearDownTestSuite() { delete folder_; }

  // Renders on the first request for a device and returns the same file afterwards. The tests
  // share these files, so a test that needs damaged bytes changes a copy in memory and leaves the
  // file alone.
  static fs::path Render(const std::string& device) {
    const fs::path out = folder_->File("page." + device);
    if (!fs::exists(out)) {
      MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + device, "-r300",
               "-sOutputFile=" + out.string(), folder_->File("page.pdf").string()});
    }
    return out;
  }

  static measure::RasterMeasurement Measure(const Bytes& bytes, const measure::RasterOptions& options = {}) {
    return measure::MeasureRasterBytes(measure::MemoryBytes(bytes), options);
  }

  // The message of the refusal, or a failure when the bytes are measured.
  static std::string Refusal(const Bytes& bytes, const measure::RasterOptions& options = {}) {
    // Only UnreadableFile counts as a refusal. An exception of another type passes through and
    // fails the test that called.
    try {
      Measure(bytes, options);
    } catch (const measure::UnreadableFile& refusal) {
      return refusal.what();
    }
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the empty string goes back to the caller.
    ADD_FAILURE() << "measured without complaint";
    return {};
  }

  // Static, because the suite's static set-up and tear-down have no fixture object to work on.
  static testsupport::TempFolder* folder_;
};

testsupport::TempFolder* SmallRenders::folder_ = nullptr;

TEST_F(SmallRenders, FormatsAreToldByTheirBytes) {
  const std::vector<std::pair<std::string, measure::RasterFormat>> cases{
      {"tiffg4", measure::RasterFormat::kTiff},
      {"pnggray", measure::RasterFormat::kPng},
      {"jpeggray", measure::RasterFormat::kJpeg},
      {"pwgraster", measure::RasterFormat::kPwgRaster},
      {"cups", measure::RasterFormat::kCupsRaster}};
  for (const auto& [device, format] : cases) {
    const fs::path renamed = folder_->File(device + "-named.pdf");  // the name says PDF; the bytes decide
    fs::copy_file(Render(device), renamed, fs::copy_options::overwrite_existing);
    EXPECT_EQ(measure::RasterFormatOfFile(renamed.string()), format) << device;
  }
  // Both a real PDF and a path with no file behind it must answer false; the second must not
  // throw.
  EXPECT_FALSE(measure::IsRasterFile(folder_->File("page.pdf").string()));
  EXPECT_FALSE(measure::IsRasterFile(folder_->File("missing.tif").string()));
}

// Tiles, strips of several rows and other compressions give the same frames.
TEST_F(SmallRenders, TiledAndRecompressedTiffsMeasureAlike) {
  // The plain render is the reference. Its page count and inner frame are asserted first, since
  // the loop below indexes and dereferences them without asking again.
  const auto stripped = Measure(ReadBytes(Render("tiffgray")));
  ASSERT_EQ(stripped.measurement.pages.size(), 1u);
  ASSERT_TRUE(stripped.measurement.pages[0].inner.has_value());
  // Tile sides of 64 and 48 are multiples of 16, as TIFF requires, and the JPEG strips of 16 rows
  // fit JPEG's blocks of 8. JPEG is lossy, so its gray values may differ a little from the
  // reference.
  const std::vector<std::vector<std::string>> conversions{{"-t", "-w", "64", "-l", "48", "-c", "lzw"},
                                                          {"-r", "7", "-c", "zip"},
                                                          {"-c", "packbits"},
                                                          {"-r", "16", "-c", "jpeg:90"}};
  for (const auto& flags : conversions) {
    // Each round overwrites the same file, so it must be measured before the next conversion
    // starts.
    const fs::path out = folder_->File("converted.tif");
    std::vector<std::string> arguments{"tiffcp"};
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    arguments.push_back(Render("tiffgray").string());
    arguments.push_back(out.string());
    MustRun(arguments);
    const auto converted = Measure(ReadBytes(out));
    ASSERT_EQ(converted.measurement.pages.size(), 1u) << flags[1];
    const measure::TestPage& page = converted.measurement.pages[0];
    const measure::TestPage& truth = stripped.measurement.pages[0];
    for (std::size_t i = 0; i < 4; ++i) {
      // 0.01 mm is about an eighth of a pixel at 300 dpi, where a pixel is 0.085 mm.
      EXPECT_NEAR(page.corners[i].x, truth.corners[i].x, 0.01) << flags[1];
      EXPECT_NEAR(page.corners[i].y, truth.corners[i].y, 0.01) << flags[1];
    }
    ASSERT_TRUE(page.inner.has_value()) << flags[1];
    EXPECT_NEAR(page.inner->offsetX, truth.inner->offsetX, 0.01) << flags[1];
    EXPECT_NEAR(page.inner->height, truth.inner->height, 0.01) << flags[1];
  }
}

// Without a pHYs chunk a PNG has no resolution: refused until one is given.
TEST_F(SmallRenders, ResolutionIsRequiredWhereTheFileHasNone) {
  Bytes png = ReadBytes(Render("pnggray"));
  const auto withResolution = Measure(png);
  const auto chunk = std::search(png.begin(), png.end(), std::begin("pHYs"), std::end("pHYs") - 1);
  ASSERT_NE(chunk, png.end());
  // The iterator stands on the chunk's type, so the cut begins 4 bytes earlier, at its length, and
  // takes 21 bytes in all. The other chunks stay valid, as each carries its own length and CRC.
  png.erase(chunk - 4, chunk + 4 + 9 + 4);  // length, type, 9 bytes of data, CRC
  EXPECT_EQ(Refusal(png), "sheet 1: no resolution: the PNG has no pHYs chunk; give it with --dpi X[,Y]");

  measure::RasterOptions options;
  options.dpi = std::make_pair(300.0, 300.0);
  const auto given = Measure(png, options);
  ASSERT_EQ(given.measurement.pages.size(), 1u);
  EXPECT_EQ(given.sheets[0].resolutionSource, "--dpi");
  // Not exactly equal: pHYs holds whole pixels per metre, so 300 dpi (11811.02) is stored as
  // 11811. Over 90 mm that makes a difference of about 0.0002 mm, well inside the tolerance.
  EXPECT_NEAR(given.measurement.pages[0].width, withResolution.measurement.pages[0].width, 1e-3);

  // A wrong resolution given scales every length with it.
  options.dpi = std::make_pair(600.0, 150.0);
  // 600 dpi across halves the width, 90 to 45 mm, and 150 dpi down doubles the height, 60 to 120
  // mm. The unequal pair would also show the two axes being swapped.
  const auto wrong = Measure(png, options);
  ASSERT_EQ(wrong.measurement.pages.size(), 1u);
  EXPECT_NEAR(wrong.measurement.pages[0].width, given.measurement.pages[0].width / 2.0, 1e-3);
  EXPECT_NEAR(wrong.measurement.pages[0].height, given.measurement.pages[0].height * 2.0, 1e-3);
}

Bytes Tiff(const std::vector<hostile::TiffField>& fields, const Bytes& data = {}) {
  return hostile::MinimalTiff(fields, data);
}

// The TIFF codes for a field's type: 3 is a 16-bit and 4 a 32-bit unsigned integer.
constexpr std::uint32_t kShort = 3, kLong = 4;

std::vector<hostile::TiffField> Bilevel(std::uint32_t width, std::uint32_t height, std::uint32_t offset,
                                        std::uint32_t count) {
  return hostile::BilevelTiffFields(width, height, offset, count);
}

// Overwrites four bytes in place, the highest first: 100000 is 0x000186A0 and becomes 00 01 86 A0.
// All four must already lie inside the vector.
void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Takes its argument by value, so the caller's bytes stay whole. The new length is rounded down:
// half of 1001 bytes is 500.
Bytes Cut(Bytes bytes, double fraction) {
  bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
  return bytes;
}

TEST_F(SmallRenders, HostileRastersAreRefusedWithOneMessage) {
  Bytes pwgWide = ReadBytes(Render("pwgraster"));
  // The 4 skips the stream's sync word; the offsets of cups_page_header2_t count from the header
  // that follows it.
  PutBigEndian(pwgWide, 4 + offsetof(cups_page_header2_t, cupsWidth), 100'000);
  Bytes pwgRow = ReadBytes(Render("pwgraster"));
  PutBigEndian(pwgRow, 4 + offsetof(cups_page_header2_t, cupsBytesPerLine), 0x7fffffff);
  // Each entry pairs the bytes with a part of the message expected. The sizes are chosen to meet
  // one limit at a time: 60000 a side is under 80000, but 60000 x 60000 is 3.6 billion pixels,
  // over the 2.5 billion allowed. The strip at offset 1000000 lies beyond the end of its small
  // file, so the header passes and the first row fails.
  const std::vector<std::pair<Bytes, std::string>> cases{
      {Tiff(Bilevel(100'000, 100'000, 200, 10)), "sheet 1 claims 100000 x 100000 pixels, over the limit of 80000"},
      {Tiff(Bilevel(60'000, 60'000, 200, 10)), "over the limit of 2500000000 pixels a sheet"},
      {Tiff(Bilevel(0, 64, 200, 10)), "TIFF"},
      {Tiff(Bilevel(64, 64, 1'000'000, 512)), "row 0 cannot be decoded"},
      {Tiff({{256, kLong, 64},
             {257, kLong, 64},
             {258, kShort, 4},
             {262, kShort, 1},
             {273, kLong, 8},
             {279, kLong, 2048}}),
       "4-bit, 1 samples a pixel is not supported"},
      {Cut(ReadBytes(Render("tiffg4")), 0.5), "cannot be decoded"},
      {Cut(ReadBytes(Render("pnggray")), 0.5), "cannot be decoded"},
      {Cut(ReadBytes(Render("jpeggray")), 0.5), "cannot be decoded"},
      {Cut(ReadBytes(Render("pwgraster")), 0.5), "the raster ends at row"},
      {Cut(ReadBytes(Render("pwgraster")), 0.1), "its first raster page header is cut short"},
      {pwgWide, "sheet 1 claims 100000 x"},
      {pwgRow, "one raster row needs 2147483647 bytes, over the limit"},
      {Bytes{}, "the file is empty"},
      {Bytes{'%', 'P', 'D', 'F'}, "no raster format known here"},
      {Bytes{'I', 'I', 42, 0}, "its TIFF header cannot be read"},
      {Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, "its PNG header cannot be read"},
      {Bytes{0xff, 0xd8, 0xff}, "its JPEG header cannot be read"},
      {Bytes{'R', 'a', 'S', '2', 'P', 'w', 'g', 'R', 'a', 's', 't', 'e', 'r', 0}, "header is cut short"},
  };
  measure::RasterOptions options;  // so that the made-up TIFFs without a resolution are read on
  options.dpi = std::make_pair(300.0, 300.0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string message = Refusal(cases[i].first, options);
    EXPECT_NE(message.find(cases[i].second), std::string::npos) << "case " << i << ": " << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << "case " << i << ": " << message;
  }
}

// A raster stream's pages follow each other, each header after the page before's
// rows; a later header is checked against the limits as the first one is.
Bytes TwoPages(const Bytes& onePage) {
  Bytes bytes = onePage;
  // The second header therefore starts at index onePage.size(), with no further 4 to add; the
  // claims patched in below rely on that.
  bytes.insert(bytes.end(), onePage.begin() + 4, onePage.end());  // all but the sync word
  return bytes;
}

TEST_F(SmallRenders, EveryPageOfARasterStreamIsReadAndChecked) {
  for (const std::string device : {"pwgraster", "cups"}) {  // compressed, and Ghostscript's uncompressed v3
    const Bytes bytes = TwoPages(ReadBytes(Render(device)));
    const measure::RasterMeasurement result = Measure(bytes);
    ASSERT_EQ(result.sheets.size(), 2u) << device;
    EXPECT_EQ(result.measurement.pages.size(), 2u) << device;
    // With n bytes a page the stream has 2n - 4, and three quarters of it ends about halfway
    // through the second page. The first page is still whole, so the refusal must name sheet 2.
    EXPECT_NE(Refusal(Cut(bytes, 0.75)).find("sheet 2: the raster ends at row"), std::string::npos) << device;
  }
  const Bytes page = ReadBytes(Render("pwgraster"));
  const std::size_t secondHeader = page.size();
  // Matched by index with the refusals below. The last claim is a row length judged against the
  // width: the sheet is 94 mm with its bleed, 1110 pixels at 300 dpi, and 1110 pixels of 1 bit
  // fill only 139 bytes.
  const std::vector<std::pair<std::size_t, std::uint32_t>> claims{
      {offsetof(cups_page_header2_t, cupsWidth), 100'000},
      {offsetof(cups_page_header2_t, cupsBytesPerLine), 0x7fffffff},
      {offsetof(cups_page_header2_t, cupsBytesPerLine), 1'000'000}};
  const std::vector<std::string> refusals{"sheet 2 claims 100000 x", "sheet 2: one raster row needs 2147483647 bytes",
                                          "sheet 2: its header gives 1000000 bytes a row, more than 1110 pixels of 1 "
                                          "bits need"};
  for (std::size_t i = 0; i < claims.size(); ++i) {
    // A fresh copy each round, so that only one claim is wrong at a time.
    Bytes bytes = TwoPages(page);
    PutBigEndian(bytes, secondHeader + claims[i].first, claims[i].second);
    const std::string message = Refusal(bytes);
    EXPECT_NE(message.find(refusals[i]), std::string::npos) << message;
  }
}

// libtiff's and libjpeg's warnings (an unknown tag, stray bytes between
// markers) are no news for a user: nothing reaches standard error.
TEST_F(SmallRenders, LibraryWarningsStayQuiet) {
  auto fields = Bilevel(16, 16, 200, 32);
  fields.push_back({50'000, kShort, 1});  // a private tag libtiff does not know
  Bytes tiff = Tiff(fields);
  // Pads with zeros to the end of the strip the fields describe: it starts at 200 and holds 32
  // bytes, 16 rows of 2 bytes each.
  tiff.resize(232, 0);
  Bytes jpeg = ReadBytes(Render("jpeggray"));
  // The marker that starts a JPEG scan. Bytes put in just before it fall between two marker
  // segments and leave the compressed data after it untouched.
  const Bytes scan{0xff, 0xda};
  const auto startOfScan = std::search(jpeg.begin(), jpeg.end(), scan.begin(), scan.end());
  ASSERT_NE(startOfScan, jpeg.end());
  jpeg.insert(startOfScan, {0x12, 0x34, 0x56});  // libjpeg: "3 extraneous bytes before marker"
  measure::RasterOptions options;
  options.dpi = std::make_pair(300.0, 300.0);
  for (const Bytes& bytes : {tiff, jpeg}) {
    ::testing::internal::CaptureStderr();
    // A refusal is caught here so that the captured text is still collected below; GoogleTest
    // allows only one capture of standard error at a time, and the next round starts another.
    try {
      Measure(bytes, options);
    } catch (const measure::UnreadableFile&) {
      // Refused or not, the point is what was printed.
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

// The limits are checked before the buffers they guard are made.
TEST_F(SmallRenders, DecodeBufferLimitIsNamed) {
  measure::RasterOptions options;
  // Less than one row in each of these renders: 1110 pixels take 139 bytes at 1 bit and 1110 bytes
  // at 8 bits.
  options.limits.decodeBufferBytes = 60;
  for (const std::string device : {"tiffgray", "pnggray", "jpeggray", "pwgraster"}) {
    EXPECT_NE(Refusal(ReadBytes(Render(device)), options).find("over the limit of 60 bytes for one decode buffer"),
              std::string::npos)
        << device;
  }
  // Back to the defaults, or the 60-byte limit would still be in force. Of the sheet's 1110 x 756
  // pixels only the width is over 1000.
  options = {};
  options.limits.side = 1000;
  EXPECT_NE(Refusal(ReadBytes(Render("tiffg4")), options).find("over the limit of 1000 pixels a side"),
            std::string::npos);
}

}  // namespace
