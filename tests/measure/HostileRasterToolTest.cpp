// framepages measure as a child process on rasters made to exhaust or fool
// it, each built here by a generator: every one ends with one line and exit 2
// naming the limit it passed (or is measured as if the hostile part were not
// there), never with an abort; --overlay replaces nothing but a regular file.
// Each runs with its address space capped at 1.5 GiB; their time and peak
// memory are in bench/README.md, not checked here.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cups/raster.h>
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "HostileRasters.h"
#include "MustRun.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using hostile::Bytes;
using testsupport::MustRun;
using testsupport::ToolResult;

// Run with the address space capped at the promise, 1.5 GiB: a buffer past
// it fails to allocate, and that ends the measure with "memory ran out"
// instead of the line a case expects.
// AddressSanitizer reserves terabytes of address space for its shadow: in
// the sanitizer build, which builds framepages alike, the cap is left off.
#if defined(__SANITIZE_ADDRESS__)
const std::vector<std::string> kCapped{FRAMEPAGES_PATH, "measure"};
#else
const std::vector<std::string> kCapped{"prlimit", "--as=1610612736", FRAMEPAGES_PATH, "measure"};
#endif

ToolResult Measure(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), kCapped.begin(), kCapped.end());
  return testsupport::RunProgram(arguments);
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The report of one file as another's: the name is all that differs.
std::string Renamed(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A small test page written by framepages and rendered by Ghostscript.
class HostileRasters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testsupport::TempFolder;
    for (const char* pages : {"1", "2"}) {
      MustRun({FRAMEPAGES_PATH, "--output", folder_->File(std::string("page") + pages + ".pdf").string(),
               "--outer-width", "90", "--outer-height", "60", "--inner-width", "70", "--inner-height", "40",
               "--offset-x", "10", "--offset-y", "10", "--pages", pages});
    }
  }
  static void TearDownTestSuite() { delete folder_; }

  static fs::path Render(const std::string& device, int dpi = 300, const std::string& pages = "1") {
    const fs::path out = folder_->File("page" + pages + "-" + std::to_string(dpi) + "." + device);
    if (!fs::exists(out)) {
      MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=" + device, "-r" + std::to_string(dpi),
               "-sOutputFile=" + out.string(), folder_->File("page" + pages + ".pdf").string()});
    }
    return out;
  }

  fs::path Write(const std::string& name, const Bytes& bytes) const {
    const fs::path path = files_.File(name);
    WriteBytes(path, bytes);
    return path;
  }

  // One line naming what stopped the measure, exit 2, nothing reported.
  static void ExpectRefused(const ToolResult& run, const std::string& line, const std::string& what) {
    EXPECT_EQ(run.exitStatus, 2) << what << ": " << run.standardError;
    EXPECT_EQ(Lines(run.standardError), 1u) << what << ": " << run.standardError;
    EXPECT_NE(run.standardError.find(line), std::string::npos) << what << ": " << run.standardError;
  }

  static testsupport::TempFolder* folder_;
  testsupport::TempFolder files_;
};

testsupport::TempFolder* HostileRasters::folder_ = nullptr;

struct LimitCase {
  std::string name;
  std::function<Bytes()> make;
  std::string line;  // what the one line must say
};

// Files found to exhaust the raster front: few bytes that claim gigapixels, pages
// sharing one strip, scans repeated. Where a file's refusal comes from its
// header alone, its data is cut to a few bytes: the refusal comes before them.
TEST_F(HostileRasters, EachEndsWithTheLimitItPassesNamed) {
  const auto smallIdat = [] { return hostile::Chunk("IDAT", hostile::Deflated(Bytes(64, 0))); };
  const std::vector<LimitCase> cases{
      {"png-80000x31250-at-100-dpi", [&] { return hostile::Png(80000, 31250, 8, 0, 100, {smallIdat()}); },
       "over the limit of 300000 pixels a byte"},
      {"png-16-bit-rgba-80000x31250", [&] { return hostile::Png(80000, 31250, 16, 6, 2400, {smallIdat()}); },
       "sheet 1 brings the file to 20000000000 bytes of decoded samples, over the limit of 6000000000 bytes a file"},
      {"g4-50000-at-100-dpi", [] { return hostile::WhiteG4Tiff(50000, 50000, 100, 1); },
       "sheet 1 brings the file to 2500000000 pixels from"},
      {"g4-50000-at-300-dpi", [] { return hostile::WhiteG4Tiff(50000, 50000, 300, 1); },
       "over the limit of 300000 pixels a byte"},
      {"g4-30000-at-100-dpi-in-1-mb",
       [] {
         Bytes tiff = hostile::WhiteG4Tiff(30000, 30000, 100, 1);
         tiff.resize(1u << 20, 0);  // enough bytes that only the reduced copy is too large
         return tiff;
       },
       "sheet 1: its copy reduced for the frame find would be 30001 x 30001 pixels"},
      {"jpeg-patched-to-65500x38000",
       [] {
         Bytes jpeg = ReadBytes(Render("jpeggray"));
         hostile::PatchJpegSize(jpeg, 65500, 38000);
         return jpeg;
       },
       "sheet 1: its copy reduced for the frame find would be 32751 x 19001 pixels"},
      {"jpeg-10000-scans", [] { return hostile::ProgressiveJpeg(256, 256, 300, 10000); },
       "over the limit of 100 scans a JPEG"},
      {"tiff-1001-sheets", [] { return hostile::WhiteG4Tiff(100, 100, 300, 1001); },
       "it has 1001 sheets, over the limit of 1000 sheets a file"},
      {"g4-1000-pages-one-strip", [] { return hostile::WhiteG4Tiff(50000, 50000, 2400, 1000); },
       "sheet 5 brings the file to 12500000000 pixels, over the limit of 10000000000 pixels a file"},
      {"g4-50-pages-one-strip", [] { return hostile::WhiteG4Tiff(50000, 50000, 2400, 50); },
       "sheet 2 brings the file to 5000000000 pixels from"},
      {"pwg-137-pages-of-50000", [] { return hostile::WhitePwg(50000, 50000, 2400, 137); },
       "sheet 3 brings the file to 7500000000 bytes of decoded samples"},
  };
  for (const LimitCase& c : cases) {
    const ToolResult run = Measure({Write(c.name, c.make()).string()});
    ExpectRefused(run, c.line, c.name);
    EXPECT_EQ(run.standardOutput, "") << c.name;
  }
}

void PutFloat(Bytes& bytes, std::size_t at, float value, bool bigEndian) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (std::size_t i = 0; i < 4; ++i) {
    bytes.at(at + i) = static_cast<std::uint8_t>(bits >> (bigEndian ? 24 - 8 * i : 8 * i));
  }
}

void PutWord(Bytes& bytes, std::size_t at, std::uint32_t value, bool bigEndian) {
  for (std::size_t i = 0; i < 4; ++i) {
    bytes.at(at + i) = static_cast<std::uint8_t>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
  }
}

// A raster stream's page header field set to `value`, in the stream's byte order.
Bytes WithHeaderFloat(Bytes bytes, std::size_t field, float value) {
  PutFloat(bytes, 4 + field, value, bytes[0] == 'R');
  return bytes;
}

// Each line names the fault itself: the sheet it is on, the field that is wrong.
TEST_F(HostileRasters, MessagesNameTheRealFault) {
  const std::vector<LimitCase> cases{
      {"g4-damaged-one-page",
       [] {
         Bytes tiff = hostile::WhiteG4Tiff(2000, 2000, 300, 1);
         std::fill(tiff.begin() + 8, tiff.begin() + 200, std::uint8_t{0});  // the strip's first rows
         return tiff;
       },
       "sheet 1"},
      {"pwg-row-length-short",
       [] {
         Bytes pwg = ReadBytes(Render("pwgraster"));
         PutWord(pwg, 4 + offsetof(cups_page_header2_t, cupsBytesPerLine), 100, true);
         return pwg;
       },
       "sheet 1: its header gives 100 bytes a row (cupsBytesPerLine), but 1063 pixels of 1 bits need 133"},
      {"cups-imaging-box-nan",
       [] {
         return WithHeaderFloat(ReadBytes(Render("cups")), offsetof(cups_page_header2_t, cupsImagingBBox),
                                std::numeric_limits<float>::quiet_NaN());
       },
       "sheet 1: its header's cupsImagingBBox holds nan, not a size in points"},
      {"cups-page-size-infinite",
       [] {
         return WithHeaderFloat(ReadBytes(Render("cups")), offsetof(cups_page_header2_t, cupsPageSize),
                                std::numeric_limits<float>::infinity());
       },
       "sheet 1: its header's cupsPageSize holds inf, not a size in points"},
      {"png-270-mpx-at-300-dpi",
       [] {
         // A megabyte of a private chunk, so that the pixels a byte pass and the reduced copy's limit is met.
         return hostile::Png(
             20000, 13500, 8, 0, 300,
             {hostile::Chunk("prVt", Bytes(1u << 20, 0)), hostile::Chunk("IDAT", hostile::Deflated(Bytes(64, 0)))});
       },
       "sheet 1: its copy reduced for the frame find would be 10001 x 6751 pixels (20000 x 13500 at 300 dpi, 2 a "
       "reduced pixel's side), over the limit of 48000000 pixels: at 300 dpi a sheet may have at most about "
       "192000000 pixels"},
      {"tiff-without-photometric",
       [] {
         return hostile::WhiteG4Tiff(200, 200, 300, 1, {{262, 0, 0, 0}});
       },
       "sheet 1: its PhotometricInterpretation tag is missing, so whether 0 is white or black is not known"},
  };
  for (const LimitCase& c : cases) {
    const ToolResult run = Measure({Write(c.name, c.make()).string()});
    ExpectRefused(run, c.line, c.name);
    EXPECT_EQ(run.standardError.find("page 2"), std::string::npos) << c.name << ": " << run.standardError;
    EXPECT_EQ(run.standardError.find("colour space"), std::string::npos) << c.name << ": " << run.standardError;
  }
  // A missing file is missing, whatever raster flags come with it.
  const ToolResult missing = Measure({"--dpi", "300", files_.File("missing.png").string()});
  ExpectRefused(missing, "cannot open '" + files_.File("missing.png").string() + "': No such file or directory",
                "missing file");
  // --help states the limits the refusals name.
  const ToolResult help = Measure({"--help"});
  EXPECT_NE(help.standardOutput.find("48000000 pixels in the sheet reduced to about 150 dpi"), std::string::npos)
      << help.standardOutput;
}

// A gray PNG with an alpha channel of `alpha` everywhere, from a gray render.
Bytes WithAlpha(const Bytes& png, std::uint8_t alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) return {};
  image.format = PNG_FORMAT_GA;
  Bytes pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return {};
  for (std::size_t i = 1; i < pixels.size(); i += 2) pixels[i] = alpha;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  if (png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr) == 0) return {};
  out.resize(size);
  // The simplified API writes no pHYs: put the render's back after IHDR.
  std::vector<hostile::PngChunk> chunks = hostile::ChunksOf(out);
  for (const hostile::PngChunk& chunk : hostile::ChunksOf(png)) {
    if (chunk.type == "pHYs") chunks.insert(chunks.begin() + 1, chunk);
  }
  return hostile::PngOf(chunks);
}

// An EXIF segment right after the start of image, giving `orientation`.
Bytes WithExifOrientation(Bytes jpeg, std::uint16_t orientation) {
  const Bytes exif{0xff,
                   0xe1,
                   0,
                   34,
                   'E',
                   'x',
                   'i',
                   'f',
                   0,
                   0,
                   'I',
                   'I',
                   42,
                   0,
                   8,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0x12,
                   0x01,
                   3,
                   0,
                   1,
                   0,
                   0,
                   0,
                   static_cast<std::uint8_t>(orientation),
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0};
  jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
  return jpeg;
}

// Claims the raster cannot support are no longer "matches": each is
// refused, not judged or not read whole, with the reason in its line.
TEST_F(HostileRasters, NoClaimBeyondWhatTheRasterShows) {
  MustRun({FRAMEPAGES_PATH, "--output", files_.File("tall.pdf").string(), "--outer-width", "210", "--outer-height",
           "317.3", "--bleed", "3"});
  const fs::path tall = files_.File("tall.png");
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r72", "-sOutputFile=" + tall.string(),
           files_.File("tall.pdf").string()});
  const fs::path turned = files_.File("turned.tif");
  fs::copy_file(Render("tiffg4"), turned);
  MustRun({"tiffset", "-s", "274", "2", turned.string()});
  const Bytes twoSheets = [&] {
    Bytes cups = ReadBytes(Render("cups"));
    const std::size_t first = cups.size();
    cups.insert(cups.end(), cups.begin() + 4, cups.end());
    cups.resize(first + 100);  // inside the second page's header
    return cups;
  }();
  Bytes cutJpeg = ReadBytes(Render("jpeggray"));
  cutJpeg.resize(cutJpeg.size() * 99 / 100);
  cutJpeg.insert(cutJpeg.end(), {0xff, 0xd9});
  const Bytes gray = ReadBytes(Render("pnggray"));

  struct ClaimCase {
    std::string name;
    std::vector<std::string> arguments;
    std::string line;
  };
  const std::vector<ClaimCase> cases{
      {"a tolerance finer than 72 dpi",
       {"--outer-width", "210", "--outer-height", "317.1", tall.string()},
       "test page 1 is not judged: the scan cannot tell"},
      {"TIFF Orientation",
       {turned.string()},
       "sheet 1: its TIFF Orientation tag is 2 (viewers show it mirrored left to right)"},
      {"EXIF Orientation",
       {Write("turned.jpg", WithExifOrientation(ReadBytes(Render("jpeggray")), 6)).string()},
       "sheet 1: its EXIF Orientation tag is 6 (viewers show it turned a quarter turn clockwise)"},
      {"PNG eXIf Orientation",
       {Write("turned.png",
              [&] {
                std::vector<hostile::PngChunk> chunks = hostile::ChunksOf(gray);
                chunks.insert(chunks.begin() + 1,
                              hostile::Chunk("eXIf", Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 1, 3,
                                                           0,   1,   0,  0, 0, 3, 0, 0, 0, 0, 0,    0, 0}));
                return hostile::PngOf(chunks);
              }())
            .string()},
       "sheet 1: its EXIF Orientation (eXIf) tag is 3 (viewers show it turned half a turn)"},
      {"transparent everywhere", {Write("clear.png", WithAlpha(gray, 0)).string()}, "no test page found"},
      {"--scanner-scale on a render",
       {"--scanner-scale", "1.001", Render("pnggray").string()},
       "sheet 1 refused: measured as a scan (--scan, or --scanner-scale given), but no paper's edge was seen"},
      {"a stream cut in a page header",
       {Write("two.cups", twoSheets).string()},
       "sheets from 2 on not read: the stream ends 100 bytes into sheet 2's page header"},
      {"a JPEG cut and closed", {Write("cut.jpg", cutJpeg).string()}, "its JPEG data is damaged"},
  };
  for (const ClaimCase& c : cases) {
    const ToolResult run = Measure(c.arguments);
    EXPECT_EQ(run.exitStatus, 2) << c.name << ": " << run.standardError;
    EXPECT_NE(run.standardError.find(c.line), std::string::npos) << c.name << ": " << run.standardError;
  }
  // A page whose inner frame is not on the sheet looks as one erased: with
  // only the outer size given it is not judged, and the inner size decides.
  MustRun({FRAMEPAGES_PATH, "--output", files_.File("bare.pdf").string(), "--outer-width", "90", "--outer-height", "60",
           "--inner-width", "0", "--inner-height", "0", "--bleed", "3"});
  const fs::path bare = files_.File("bare.png");
  MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pnggray", "-r300", "-sOutputFile=" + bare.string(),
           files_.File("bare.pdf").string()});
  const std::vector<std::string> outer{"--tolerance", "0.2", "--outer-width", "90", "--outer-height", "60"};
  const std::vector<std::pair<std::vector<std::string>, int>> inner{
      {{}, 2},
      {{"--inner-width", "0", "--inner-height", "0"}, 0},
      {{"--inner-width", "70", "--inner-height", "40"}, 1}};
  for (const auto& [given, status] : inner) {
    std::vector<std::string> arguments = outer;
    arguments.insert(arguments.end(), given.begin(), given.end());
    arguments.push_back(bare.string());
    const ToolResult run = Measure(arguments);
    EXPECT_EQ(run.exitStatus, status) << ::testing::PrintToString(given) << run.standardError;
    if (status == 2) {
      EXPECT_NE(run.standardError.find("its inner frame was not found, and nothing given says whether the page "
                                       "draws one"),
                std::string::npos)
          << run.standardError;
    }
  }

  // Opaque, the same pixels show the page: the transparent one hid it.
  const ToolResult opaque = Measure({Write("opaque.png", WithAlpha(gray, 255)).string()});
  EXPECT_NE(opaque.standardError.find("test page 1 is not judged: no nominal value"), std::string::npos)
      << opaque.standardError;
}

// Pages that each carry "page n of 3" in their code: a file missing one, or
// showing one three times, differs, and the line names how.
TEST_F(HostileRasters, PageCodesThatContradictTheFileAreADifference) {
  const fs::path pdf = files_.File("coded.pdf");
  MustRun({FRAMEPAGES_PATH, "--output", pdf.string(), "--pages", "3", "--marks", "code"});
  const auto render = [&](const std::string& name, const std::string& lastPage) {
    const fs::path out = files_.File(name);
    MustRun({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffg4", "-r150", "-dLastPage=" + lastPage,
             "-sOutputFile=" + out.string(), pdf.string()});
    return out.string();
  };
  const std::string all = render("all.tif", "3"), two = render("two.tif", "2"), one = render("one.tif", "1");
  const std::string thrice = files_.File("thrice.tif").string();
  MustRun({"tiffcp", one, one, one, thrice});
  const ToolResult whole = Measure({"--tolerance", "0.5", all});
  EXPECT_EQ(whole.exitStatus, 0) << whole.standardError;
  const std::vector<std::pair<std::string, std::string>> cases{
      {two, "its page codes do not match the pages found: page 3 of 3 is missing"},
      {thrice, "its page codes do not match the pages found: page 1 shows 3 times; pages 2 and 3 of 3 are missing"}};
  for (const auto& [file, line] : cases) {
    const ToolResult run = Measure({"--tolerance", "0.5", file});
    EXPECT_EQ(run.exitStatus, 1) << run.standardError;
    EXPECT_EQ(Lines(run.standardError), 1u) << run.standardError;
    EXPECT_NE(run.standardError.find(line), std::string::npos) << run.standardError;
  }
}

// Text chunks and private tags measure does not need are skipped unread: the
// page is measured as it would be without them.
TEST_F(HostileRasters, UnneededChunksAndTagsAreNotRead) {
  const Bytes page = ReadBytes(Render("pnggray"));
  std::vector<hostile::PngChunk> chunks = hostile::ChunksOf(page);
  const hostile::PngChunk text = hostile::InflatingText(250'000'000);
  chunks.insert(chunks.begin() + 1, 6, text);
  const ToolResult plain = Measure({Write("plain.png", page).string()});
  const ToolResult inflating = Measure({Write("inflating.png", hostile::PngOf(chunks)).string()});
  EXPECT_EQ(inflating.exitStatus, plain.exitStatus) << inflating.standardError;
  EXPECT_EQ(Renamed(inflating.standardOutput, "inflating.png", "plain.png"), plain.standardOutput);
  EXPECT_EQ(Renamed(inflating.standardError, "inflating.png", "plain.png"), plain.standardError);

  // Eight private tags, each 200 MB of one hole past the file's data.
  constexpr std::uint32_t kHole = 1u << 20, kTagBytes = 200'000'000;
  std::vector<hostile::TiffTag> tags;
  for (std::uint16_t i = 0; i < 8; ++i) tags.push_back({static_cast<std::uint16_t>(65000 + i), 7, kTagBytes, kHole});
  const fs::path tiff = Write("private-tags.tif", hostile::WhiteG4Tiff(2000, 2000, 300, 1, tags));
  fs::resize_file(tiff, std::uint64_t{kHole} + kTagBytes);  // sparse: the hole costs no disk
  const ToolResult tagged = Measure({tiff.string()});
  ExpectRefused(tagged, "no test page found", "private tags");
  EXPECT_NE(tagged.standardError.find("no sheet shows a test page's frame"), std::string::npos) << tagged.standardError;
}

// Each C library's failure on a damaged file is one line and exit 2.
TEST_F(HostileRasters, DamagedFilesOfEveryFormatGiveOneLine) {
  for (const std::string device : {"tiffg4", "pnggray", "jpeggray", "pwgraster", "cups"}) {
    Bytes bytes = ReadBytes(Render(device));
    bytes.resize(bytes.size() / 2);
    const ToolResult run = Measure({Write("cut." + device, bytes).string()});
    ExpectRefused(run, "framepages: cannot measure", device);
  }
}

// What --overlay may write: a regular file or a new path. A folder, a named
// pipe, a socket, a link to a device and "" are refused before measuring, and
// each is left as it was; a later sheet's picture path is checked likewise.
TEST_F(HostileRasters, OverlayReplacesOnlyARegularFile) {
  const std::string page = Render("pnggray").string();
  const fs::path folder = files_.File("folder.png");
  fs::create_directory(folder);
  const fs::path fifo = files_.File("fifo.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path socketPath = files_.File("socket.png");
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << socketPath;
  const fs::path device = files_.File("null.png");
  fs::create_symlink("/dev/null", device);

  const std::vector<std::pair<std::string, std::string>> refused{{"", "the path is empty"},
                                                                 {folder.string(), "it is a folder"},
                                                                 {fifo.string(), "it is a named pipe (FIFO)"},
                                                                 {socketPath.string(), "it is a socket"},
                                                                 {device.string(), "it is a character device"}};
  for (const auto& [target, why] : refused) {
    const ToolResult run = Measure({"--overlay", target, page});
    ExpectRefused(run, "--overlay '" + target + "' is refused: " + why, "overlay " + target);
    EXPECT_EQ(run.standardOutput, "") << target;
  }
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_socket(socketPath));
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  close(listening);

  // A regular file is replaced, a new path made: the picture is a PNG.
  const fs::path regular = files_.File("regular.png");
  WriteBytes(regular, Bytes{'o', 'l', 'd'});
  for (const fs::path& target : {regular, files_.File("new.png")}) {
    const ToolResult run = Measure({"--overlay", target.string(), page});
    EXPECT_EQ(run.exitStatus, 2) << run.standardError;  // not judged: no nominal values given
    const Bytes written = ReadBytes(target);
    ASSERT_GE(written.size(), 8u) << target;
    EXPECT_EQ(written[1], 'P');
  }

  // Sheet 2's picture goes to OUT-2.png: a named pipe there stops the measure and stays a pipe.
  const fs::path second = files_.File("two-2.png");
  ASSERT_EQ(mkfifo(second.c_str(), 0600), 0);
  const ToolResult two = Measure({"--overlay", files_.File("two.png").string(), Render("tiffg4", 300, "2").string()});
  ExpectRefused(two, "cannot write the overlay '" + second.string() + "': it is not a regular file", "sheet 2");
  EXPECT_TRUE(fs::is_fifo(second));
}

}  // namespace
