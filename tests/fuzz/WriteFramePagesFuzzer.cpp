// WriteFramePages with any PageSetup: any doubles (NaN, infinities, huge,
// negative), any text bytes, page counts from -5 to 50, awkward paths, with
// or without an older file there. The outcome is predicted from the setup
// alone: success gives the one success message and a file that libqpdf reads
// strictly and that shows the setup; a failure is reported the way its kind
// demands and leaves nothing behind but the older file, byte for byte.

#include <iconv.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FramePath.h"
#include "ClassicLocale.h"
#include "FuzzCheck.h"
#include "FuzzFolder.h"
#include "FuzzInput.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TextPlacement.h"
#include "WriteFramePages.h"

namespace {

namespace fs = std::filesystem;
using framepagetest::Point;
using framepagetest::RecordingMessages;

// Turns the fuzzer's bytes into a page setup, an output path and perhaps an older file, runs
// WriteFramePages once and compares what happened with a prediction made from the decoded case
// alone. PathOpens and SetupDrawable together say whether success is due. After a success the PDF
// is read back and its boxes, frames and texts are recomputed from the setup; after a failure the
// messages, standard output and folder are checked. The folder listing has to be taken after the
// older file or blocking folder is made and before the call, since the failure branch compares
// against it.
constexpr double kLargestCoordinate = 3.4e38;
constexpr const char* kOlderContent = "an older file that a failure must leave alone\n";
constexpr const char* kExceptionLine = "PDFlib exception occurred in invoice sample:\n";

// Decode casts 1, 2 or 3 to this type, so Plain has to stay first and the three awkward kinds have
// to follow it without gaps.
enum class PathKind { Plain, MissingFolder, FolderAtPath, AnyName };

struct FuzzCase {
  PageSetup setup;
  PathKind pathKind = PathKind::Plain;
  std::string fileName;
  bool olderFile = false;
};

// Each field takes the next value from the input, so the order of the reads fixes which case a
// given input stands for. Moving a read changes what kept inputs reproduce.
FuzzCase Decode(fuzzing::FuzzInput& in, const fs::path& folder) {
  FuzzCase c;
  PageSetup& s = c.setup;
  s.outerWidth = in.Double();
  s.innerWidth = in.Double();
  s.innerHeight = in.Double();
  s.outerHeight = in.Double();
  s.lineWidth = in.Double();
  s.offsetX = in.Double();
  s.offsetY = in.Double();
  const std::uint8_t chop = in.Byte();
  // Bytes 0 to 99 give 0, 100 to 199 give 1, and the rest any 32-bit number, negative ones and 0
  // included. PageSizeOf treats every value but 0 as a request for whole points.
  s.chopDecimals = chop < 100 ? 0 : chop < 200 ? 1 : in.Int32();
  s.pageCount = in.IntIn(-5, 50);
  const std::uint8_t path = in.Byte();
  // From 200 up the remainder picks the awkward kind: 201 % 3 is 0 and gives MissingFolder, 202
  // gives FolderAtPath, 200 gives AnyName.
  c.pathKind = path < 200 ? PathKind::Plain : static_cast<PathKind>(1 + path % 3);
  c.olderFile = (in.Byte() & 1) != 0;
  c.fileName = "out.pdf";
  if (c.pathKind == PathKind::AnyName) {
    c.fileName = in.Text(300);
    std::replace(c.fileName.begin(), c.fileName.end(), '/', '_');  // stays inside the folder
  }
  s.pageText = in.Text(2000);
  // An empty middle part adds only a separator, so the plain case becomes folder/out.pdf. A name
  // starting with a slash would replace the folder altogether in this join, which is why slashes
  // are replaced before it.
  s.outputPath = (folder / (c.pathKind == PathKind::MissingFolder ? "missing" : "") / c.fileName).string();
  // fs::path drops an empty last part; keep the name exactly as decoded.
  if (c.fileName.empty()) s.outputPath = folder.string() + "/";
  return c;
}

// Predicts whether a file can be created at the output path. A missing parent folder or a folder
// already standing there rules it out whatever the setup says.
bool PathOpens(const FuzzCase& c) {
  if (c.pathKind == PathKind::MissingFolder || c.pathKind == PathKind::FolderAtPath) return false;
  const std::string& name = c.fileName;
  // "." and ".." name folders, and a zero byte would cut the name short in a C string. The length
  // counts bytes, not characters: 255 is accepted, 256 is not.
  return !name.empty() && name != "." && name != ".." && name.size() <= 255 && name.find('\0') == std::string::npos;
}

// The whole-point size: toward zero, held within the 32-bit range.
double WholePointsExpected(double millimetres) {
  // std::clamp has no defined result for NaN, so NaN leaves before it; PageSide then refuses it.
  const double points = millimetres * kPointsPerMm;
  if (std::isnan(points)) return points;
  // Clamping first keeps infinities and huge values finite: 612.9 gives 612, 1e300 gives
  // 2147483647. The second is still far beyond the largest page side, so such a setup counts as a
  // failure.
  return std::trunc(std::clamp(points, -2147483648.0, 2147483647.0));
}

// The limit lies just below float's largest value, about 3.4028e38, and holds for both signs. NaN
// and the infinities are refused.
bool Drawable(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestCoordinate; }

// Both ends are allowed. With whole points asked for, 3.9 has already become 3 and passes, while
// 2.9 has become 2 and fails. 14400 points are 200 inches.
bool PageSide(double points) { return std::isfinite(points) && points >= 3.0 && points <= 14400.0; }

// PDF readers take magnitudes below float's smallest normal as 0; the library writes them so.
double AsWritten(double value) { return std::fabs(value) < FLT_MIN ? 0.0 : value; }

struct PageSize {
  double width;
  double height;
};

// Only the page box is cut to whole points. The frames and text positions are computed from the
// uncut millimetre sizes, so the two can differ by a fraction of a point.
PageSize PageSizeOf(const PageSetup& s) {
  if (s.chopDecimals != 0) return {WholePointsExpected(s.outerWidth), WholePointsExpected(s.outerHeight)};
  return {s.outerWidth * kPointsPerMm, s.outerHeight * kPointsPerMm};
}

// For any setup, the fuzzer's model of the frames is the page's definition:
// x0 = offsetX·k, y0 = (outerHeight − offsetY)·k, the inner size added from there.
framepagetest::Frames FramesOf(const PageSetup& s) {
  const double x0 = s.offsetX * kPointsPerMm;
  // offsetY counts down from the top edge while PDF's y axis points up. With an outer height of
  // 100 and an offsetY of 10 the inner frame starts at 90 mm, and an inner height of 30 puts its
  // other edge at 60 mm.
  const double y0 = (s.outerHeight - s.offsetY) * kPointsPerMm;
  return {s.outerWidth * kPointsPerMm,      s.outerHeight * kPointsPerMm,     x0, y0,
          x0 + s.innerWidth * kPointsPerMm, y0 - s.innerHeight * kPointsPerMm};
}

// Predicts from the numbers alone whether the pages can be drawn. The tests are joined by "and",
// so their order does not affect the answer, and one bad value is enough for a failure.
bool SetupDrawable(const PageSetup& s) {
  const PageSize page = PageSizeOf(s);
  if (!PageSide(page.width) || !PageSide(page.height)) return false;
  // A width of zero is allowed. NaN already fails Drawable, so the sign test sees only finite
  // numbers.
  const double lineWidth = s.lineWidth * kPointsPerMm;
  if (!Drawable(lineWidth) || lineWidth < 0.0) return false;
  // The finished corners are tested and not the single fields, because sums can leave the range:
  // an offset and an inner width of 3e38 points each pass alone but give a corner at 6e38.
  for (const Point& point : framepagetest::FramePath(FramesOf(s))) {
    if (!Drawable(point.x) || !Drawable(point.y)) return false;
  }
  // The decoded count runs from -5, so zero and negative counts reach this point and have to end
  // as failures.
  return s.pageCount >= 1;
}

// --- the text a page line must show ------------------------------------------

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv_open reports failure as -1 cast to its handle type, not as a null pointer.
    FUZZ_CHECK(cd_ != reinterpret_cast<iconv_t>(-1), "iconv cannot convert %s to %s", from, to);
  }
  ~Converter() { iconv_close(cd_); }
  // A copy would hold the same descriptor, and both destructors would close it.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Nothing when the input does not convert whole.
  std::optional<std::string> Convert(std::string_view input) {
    // A call with null pointers puts the descriptor back in its initial state, so that nothing
    // from an earlier failed conversion reaches this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // UTF-8 to UTF-32 needs at most four bytes for each input byte, and the way to code page 1252
    // shrinks the text. For "abc" there is room for 20 bytes, 12 are used, and the resize below
    // drops the 8 left over.
    std::string output(input.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* out = output.data();
    std::size_t outLeft = output.size();
    // iconv returns -1 for invalid and for incomplete input. Other results, including a count of
    // characters converted irreversibly, are accepted as long as no input is left.
    if (iconv(cd_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    output.resize(output.size() - outLeft);
    return output;
  }

 private:
  iconv_t cd_;
};

// The WinAnsi bytes of valid UTF-8 as the page shows it: "?" for what
// code page 1252 cannot show and for control characters.
std::optional<std::string> ShownWinAnsi(std::string_view utf8) {
  // Both converters are opened once and kept for later inputs. Naming the byte order keeps a byte
  // order mark out of the output, which would otherwise count as a character.
  static Converter toUtf32("UTF-32LE", "UTF-8");
  static Converter toCp1252("CP1252", "UTF-32LE");
  const auto utf32 = toUtf32.Convert(utf8);
  if (!utf32) return std::nullopt;
  std::string shown;
  for (std::size_t i = 0; i + 4 <= utf32->size(); i += 4) {
    std::uint32_t code = 0;
    std::memcpy(&code, utf32->data() + i, 4);
    // These are Unicode code points, not code page bytes: U+0080 is a control character and
    // becomes "?", while the euro sign, U+20AC, goes on to be converted and comes out as byte
    // 0x80.
    if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
      shown.push_back('?');
    } else {
      // Converting one character at a time limits a failure to that character: a Chinese character
      // between "a" and "b" gives "a?b" instead of losing the whole text.
      const auto byte = toCp1252.Convert(std::string_view(utf32->data() + i, 4));
      shown.push_back(byte && byte->size() == 1 ? (*byte)[0] : '?');
    }
  }
  return shown;
}

// Refuses control codes and the five codes that code page 1252 leaves undefined.
bool ShowableWinAnsi(unsigned char code) {
  if (code < 0x20 || code == 0x7F) return false;
  return code != 0x81 && code != 0x8D && code != 0x8F && code != 0x90 && code != 0x9D;
}

// Question marks are left out because one in the shown text may be either given or a replacement.
// Bytes from 0x80 up drop out whether char is signed or not.
std::string PlainAsciiWithoutQuestionMarks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '?') kept.push_back(c);
  }
  return kept;
}

// Valid UTF-8 has one right answer and is compared whole. For invalid bytes the replacement marks
// are not predicted, so only properties that hold for any choice of them are tested.
void CheckPageLine(const std::string& shown, const std::string& pageText, int pageNumber) {
  const std::string text = pageText.substr(0, pageText.find('\0'));  // handed over as a C string
  const std::string suffix = " Page " + std::to_string(pageNumber);
  if (const auto expected = ShownWinAnsi(text)) {
    FUZZ_CHECK(shown == *expected + suffix, "page %d shows '%s'", pageNumber, shown.c_str());
    return;
  }
  // Invalid UTF-8: showable codes only, every plain character kept in order.
  FUZZ_CHECK(shown.size() >= suffix.size() && shown.compare(shown.size() - suffix.size(), suffix.size(), suffix) == 0,
             "page %d shows '%s'", pageNumber, shown.c_str());
  // The subtraction relies on the check above: a text shorter than the suffix would wrap around.
  const std::string body = shown.substr(0, shown.size() - suffix.size());
  FUZZ_CHECK(body.size() <= text.size(), "more characters shown than given");
  for (const char c : body) FUZZ_CHECK(ShowableWinAnsi(static_cast<unsigned char>(c)), "code %02x shown", c & 0xFF);
  FUZZ_CHECK(PlainAsciiWithoutQuestionMarks(body) == PlainAsciiWithoutQuestionMarks(text), "plain characters lost");
}

// --- the outcomes ------------------------------------------------------------

std::string SizeLine(const PageSetup& s) {
  const testsupport::ClassicLocale classic;
  // The largest double takes 309 digits, a sign, a point and two decimals, 313 characters. Two of
  // them with " x " and the end mark make 630, so 700 is enough for any setup.
  std::vector<char> line(700);
  std::snprintf(line.data(), line.size(), "%.2f x %.2f", s.outerWidth, s.outerHeight);
  return line.data();
}

// Recomputes where the text has to start for its middle to fall on the reference. If the width
// table lacks a glyph, the exception skips the position and only the font size is checked.
void CheckCentred(const framepagetest::PlacedText& placed, Point reference, double fontSize) {
  FUZZ_CHECK(placed.fontSize == fontSize, "font size %g", placed.fontSize);
  try {
    const Point expected = framepagetest::OriginCentredOn(placed, reference);
    FUZZ_CHECK(placed.origin == (Point{AsWritten(expected.x), AsWritten(expected.y)}), "'%s' not centred",
               placed.text.c_str());
  } catch (const std::runtime_error&) {
    // a glyph the test's width table lacks: its placement is checked elsewhere
  }
}

void CheckWrittenFile(const FuzzCase& c, const fs::path& path) {
  const PageSetup& s = c.setup;
  testsupport::PdfReadBack pdf;
  try {
    pdf = testsupport::ReadPdf(path);
  } catch (const std::exception& error) {
    FUZZ_CHECK(false, "libqpdf cannot read the file: %s", error.what());
  }
  FUZZ_CHECK(!pdf.anyWarnings, "libqpdf warns: %s", pdf.warnings.empty() ? "" : pdf.warnings.front().c_str());
  FUZZ_CHECK(pdf.pages.size() == static_cast<std::size_t>(s.pageCount), "%zu pages", pdf.pages.size());
  FUZZ_CHECK(
      pdf.info["/Title"] == "PDF test page" && pdf.info["/Creator"] == "Morvantic" && pdf.info["/Author"] == "Quennet",
      "document information differs");

  const PageSize size = PageSizeOf(s);
  std::vector<Point> frames = framepagetest::FramePath(FramesOf(s));
  // The comparison below uses ==, so the expected corners go through the same cut to zero as the
  // written ones: 1e-40 is expected as 0.
  for (Point& point : frames) point = {AsWritten(point.x), AsWritten(point.y)};
  const double lineWidth = AsWritten(s.lineWidth * kPointsPerMm);
  // Both references come from the millimetre sizes and not from PageSizeOf, so cutting the page to
  // whole points does not move the texts.
  const Point bigReference{s.outerWidth * kHalfPointsPerMm, s.outerHeight * kHalfPointsPerMm};
  const Point smallReference{s.outerWidth * kHalfPointsPerMm, s.outerHeight * kThirdPointsPerMm};

  for (std::size_t index = 0; index < pdf.pages.size(); ++index) {
    const auto& page = pdf.pages[index];
    // The comparison is exact: a side has to come back from the file as the very double computed
    // here.
    FUZZ_CHECK(page.mediaBox == (std::array<double, 4>{0.0, 0.0, size.width, size.height}),
               "page %zu MediaBox [%g %g %g %g]", index + 1, page.mediaBox[0], page.mediaBox[1], page.mediaBox[2],
               page.mediaBox[3]);
    FUZZ_CHECK(framepagetest::StrokedPath(page.operations) == frames, "page %zu frames differ", index + 1);
    const auto widths = testsupport::OperationsNamed(page.operations, "w");
    if (widths.empty()) {
      // A new PDF page starts with a line width of 1, so a missing "w" operator is right for that
      // width only.
      FUZZ_CHECK(lineWidth == 1.0, "no line width set for %g", lineWidth);
    } else {
      FUZZ_CHECK(widths.back().operands.at(0).number == lineWidth, "line width %g",
                 widths.back().operands.at(0).number);
    }
    const auto texts = framepagetest::PlacedTexts(page.operations);
    // Guards the two indexed reads that follow; the page line has to come before the size line.
    FUZZ_CHECK(texts.size() == 2, "page %zu has %zu text lines", index + 1, texts.size());
    CheckPageLine(texts[0].text, s.pageText, static_cast<int>(index + 1));
    FUZZ_CHECK(texts[1].text == SizeLine(s), "size line '%s'", texts[1].text.c_str());
    CheckCentred(texts[0], bigReference, 40.0);
    CheckCentred(texts[1], smallReference, 20.0);
  }
}

// "[number] PDF_name: message\n" after the first line; gives the message.
std::string LibraryFailureMessage(const std::string& standardOutput) {
  const std::string first = kExceptionLine;
  FUZZ_CHECK(standardOutput.compare(0, first.size(), first) == 0, "standard output: '%s'", standardOutput.c_str());
  std::string rest = standardOutput.substr(first.size());
  int number = 0;
  char api[64] = {};
  int consumed = 0;
  // %n does not count as a field, so sscanf returns 2 even if the colon is missing; consumed then
  // stays 0, which the second test catches. The 63 leaves room in api for the end mark.
  FUZZ_CHECK(std::sscanf(rest.c_str(), "[%d] %63[A-Za-z_]: %n", &number, api, &consumed) == 2 && consumed > 0,
             "second line: '%s'", rest.c_str());
  FUZZ_CHECK((number >= 2001 && number <= 2005) || number == 2099, "error number %d", number);
  FUZZ_CHECK(std::strncmp(api, "PDF_", 4) == 0, "function name '%s'", api);
  FUZZ_CHECK(rest.size() > static_cast<std::size_t>(consumed) + 1 && rest.back() == '\n', "no message: '%s'",
             rest.c_str());
  // Drops the prefix and the final line end. For "[2002] PDF_x: no\n" consumed is 14 and the size
  // 17, which leaves the two characters "no".
  return rest.substr(static_cast<std::size_t>(consumed), rest.size() - static_cast<std::size_t>(consumed) - 1);
}

void CheckFailure(const FuzzCase& c, const RecordingMessages& messages, const std::string& standardOutput) {
  FUZZ_CHECK(messages.shown.size() == 1, "%zu messages", messages.shown.size());
  const auto& shown = messages.shown.front();
  // "PDF error: " is 11 characters long, so a longer text means that a reason follows it.
  FUZZ_CHECK(shown.icon == MessageIcon::Warning && shown.text.rfind("PDF error: ", 0) == 0 && shown.text.size() > 11,
             "message '%s'", shown.text.c_str());
  // The two kinds of failure differ in standard output: a path that does not open leaves it empty,
  // while a library failure writes two lines there and repeats its message in the box.
  if (!PathOpens(c)) {
    FUZZ_CHECK(standardOutput.empty(), "a refused path writes to standard output: '%s'", standardOutput.c_str());
    return;
  }
  FUZZ_CHECK(shown.text == "PDF error: " + LibraryFailureMessage(standardOutput), "box and standard output differ");
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory iterator gives names in no fixed order, so two listings can only be compared once
  // sorted.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened gives an empty string, so a vanished older file fails the
// comparison too.
std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = fuzzing::EmptyFuzzFolder().Path();
  fuzzing::FuzzInput in(data, size);
  const FuzzCase c = Decode(in, folder);
  const fs::path path = c.setup.outputPath;

  std::vector<std::string> before;
  if (c.pathKind == PathKind::FolderAtPath) fs::create_directory(path);
  // The older file is made only where the path can be opened; for the other kinds the decoded flag
  // has no effect.
  const bool older = c.olderFile && PathOpens(c);
  // The temporary stream closes at the end of this statement, so the content is in the file before
  // WriteFramePages runs.
  if (older) std::ofstream(path, std::ios::binary) << kOlderContent;
  before = Names(folder);

  RecordingMessages messages;
  std::ostringstream standardOutput;
  const WriteOutcome outcome = WriteFramePages(c.setup, messages, standardOutput);

  const bool expectSuccess = PathOpens(c) && SetupDrawable(c.setup);
  const bool succeeded = outcome == WriteOutcome::Written;
  FUZZ_CHECK(outcome != WriteOutcome::Cancelled, "cancelled without a progress callback");
  // Ties the outcome to the icon of the last message. It also establishes that a success has a
  // message, which the call of front() in the success branch needs.
  FUZZ_CHECK(succeeded == (!messages.shown.empty() && messages.shown.back().icon == MessageIcon::Information),
             "the outcome and the last message disagree: '%s'",
             messages.shown.empty() ? "" : messages.shown.back().text.c_str());
  FUZZ_CHECK(succeeded == expectSuccess, "expected %s, got '%s' / '%s'", expectSuccess ? "success" : "failure",
             messages.shown.empty() ? "" : messages.shown.back().text.c_str(), standardOutput.str().c_str());
  if (succeeded) {
    FUZZ_CHECK(messages.shown.size() == 1 && messages.shown.front().text == "PDF file generated",
               "success message '%s'", messages.shown.front().text.c_str());
    FUZZ_CHECK(standardOutput.str().empty(), "standard output '%s'", standardOutput.str().c_str());
    // An older file has the same name as the new one, so exactly one entry is expected whether or
    // not there was one.
    FUZZ_CHECK(Names(folder) == std::vector<std::string>{c.fileName}, "other files left beside the PDF");
    CheckWrittenFile(c, path);
  } else {
    CheckFailure(c, messages, standardOutput.str());
    // Comparing whole listings also catches half-written or temporary files, and covers the folder
    // made at the path.
    FUZZ_CHECK(Names(folder) == before, "the folder changed after a failure");
    if (older) FUZZ_CHECK(Bytes(path) == kOlderContent, "the older file was damaged");
  }
  return 0;
}
