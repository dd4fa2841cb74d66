/*
 * Has framepages write a test page as PDF and Ghostscript render one page of it to a gray raster,
 * then works out the scale and the place of the trim from the boxes in the PDF. The boxes are read
 * before rendering, because the resolution asked of Ghostscript is derived from the MediaBox. A
 * step that fails throws with its name or the file concerned. The files in the folder have fixed
 * names, so renders running at the same time need a folder each.
 */
#include "PageRender.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>

#include "ExternalTools.h"

namespace truth {
namespace {

namespace fs = std::filesystem;
// A PDF point is 1/72 inch, so 72 points are 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

void Run(const std::vector<std::string>& argv, const std::string& step) {
  const testsupport::ToolResult result = testsupport::RunProgram(argv);
  if (result.exitStatus != 0) {
    throw std::runtime_error(step + " failed (exit " + std::to_string(result.exitStatus) +
                             "): " + result.standardError);
  }
}

// The first [llx lly urx ury] after `name` in framepages' plainly written file, in points.
std::array<double, 4> Box(const std::string& pdf, const std::string& name, const fs::path& file) {
  // Works on the raw bytes, so the box must stand uncompressed in the file with four plain
  // decimals. The first match is used whichever page is rendered.
  const std::regex pattern("/" + name + R"(\s*\[\s*([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s*\])");
  std::smatch match;
  if (!std::regex_search(pdf, match, pattern)) {
    throw std::runtime_error("no /" + name + " in '" + file.string() + "'");
  }
  std::array<double, 4> box{};
  for (std::size_t i = 0; i < 4; ++i) {
    // from_chars, not stod: a number in a PDF has a full stop whatever the locale.
    const std::string text = match[i + 1].str();
    if (std::from_chars(text.data(), text.data() + text.size(), box[i]).ec != std::errc()) {
      throw std::runtime_error("/" + name + " in '" + file.string() + "' holds '" + text + "', not a number");
    }
  }
  return box;
}

// Ghostscript's binary PGM: "P5", comment lines, width height, 255.
cv::Mat ReadPgm(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic, line;
  std::getline(in, magic);
  while (in.peek() == '#') std::getline(in, line);
  int width = 0, height = 0, maximum = 0;
  in >> width >> height >> maximum;
  // Exactly one whitespace byte separates the maximum from the pixels. Skipping whitespace in
  // general would also swallow first pixels whose value happens to be that of a space or newline.
  in.get();
  if (magic != "P5" || width <= 0 || height <= 0 || maximum != 255) {
    throw std::runtime_error("'" + path.string() + "' is not an 8-bit binary PGM");
  }
  // A newly made matrix has no gaps between its rows, so one read of width times height bytes
  // fills it.
  cv::Mat image(height, width, CV_8UC1);
  in.read(reinterpret_cast<char*>(image.data), static_cast<std::streamsize>(image.total()));
  if (!in) throw std::runtime_error("'" + path.string() + "' ends before its pixels do");
  return image;
}

}  // namespace

const char* const kNoFillAdjust = "0 0 .setfilladjust2";

// The shortest form of a double takes at most 24 characters, so the buffer is large enough for any
// value and the error code needs no look.
std::string FlagNumber(double value) {
  std::array<char, 64> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
}

std::vector<std::string> FrameFlags(const WrittenPage& page) {
  return {"--outer-width", FlagNumber(page.outerWidth), "--outer-height", FlagNumber(page.outerHeight),
          "--inner-width", FlagNumber(page.innerWidth), "--inner-height", FlagNumber(page.innerHeight),
          "--offset-x",    FlagNumber(page.offsetX),    "--offset-y",     FlagNumber(page.offsetY)};
}

std::vector<std::string> FramepagesFlags(const WrittenPage& page) {
  std::vector<std::string> flags = FrameFlags(page);
  flags.insert(flags.end(), {"--line-width", FlagNumber(page.lineWidth), "--bleed", FlagNumber(page.bleed), "--text",
                             page.text, "--pages", std::to_string(page.pages), "--boxes"});
  // The flag is left out altogether for "none".
  if (page.marks != "none") flags.insert(flags.end(), {"--marks", page.marks});
  return flags;
}

// The folder must exist already. page.pdf stays in it, and page.pgm is removed once read.
PageRender RenderPage(const WrittenPage& page, int pageNumber, double dpi, bool antialiased, const fs::path& framepages,
                      const fs::path& folder) {
  const fs::path pdf = folder / "page.pdf";
  std::vector<std::string> write{framepages.string(), "--output", pdf.string()};
  const auto flags = FramepagesFlags(page);
  write.insert(write.end(), flags.begin(), flags.end());
  Run(write, "framepages writing the test page");

  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto media = Box(bytes, "MediaBox", pdf), trim = Box(bytes, "TrimBox", pdf);

  // A resolution for each axis that makes the MediaBox whole pixels, so that
  // the render's edges are the page's and no rounding moves its origin.
  const double widthPoints = media[2] - media[0], heightPoints = media[3] - media[1];
  // A MediaBox 595 points wide at 300 dpi would be 2479.17 pixels; it is rounded to 2479, and the
  // resolution asked for becomes about 299.98 dpi. The two axes may differ slightly.
  const double columns = std::round(widthPoints / 72.0 * dpi), rows = std::round(heightPoints / 72.0 * dpi);
  const double dpiX = columns / widthPoints * 72.0, dpiY = rows / heightPoints * 72.0;

  const fs::path pgm = folder / "page.pgm";
  std::vector<std::string> render{"gs",
                                  "-q",
                                  "-dNOPAUSE",
                                  "-dBATCH",
                                  "-dSAFER",
                                  "-sDEVICE=pgmraw",
                                  "-r" + FlagNumber(dpiX) + "x" + FlagNumber(dpiY),
                                  "-dFirstPage=" + std::to_string(pageNumber),
                                  "-dLastPage=" + std::to_string(pageNumber),
                                  "-sOutputFile=" + pgm.string()};
  // Four bits make the pixels on an edge gray according to how much of them is covered.
  if (antialiased) render.insert(render.end(), {"-dGraphicsAlphaBits=4", "-dTextAlphaBits=4"});
  // Ghostscript widens every fill by a fraction of a pixel unless told not
  // to; without it, ink covers exactly what the page's geometry covers.
  render.insert(render.end(), {"-c", kNoFillAdjust, "-f", pdf.string()});
  Run(render, "Ghostscript rendering the test page");

  PageRender result;
  result.gray = ReadPgm(pgm);
  // With the raster gone, a later render into this folder that produced no file fails in ReadPgm
  // and does not read this one.
  fs::remove(pgm);
  // The scales below are computed from columns and rows, so a raster of another size would put
  // every position slightly off.
  if (result.gray.cols != static_cast<int>(columns) || result.gray.rows != static_cast<int>(rows)) {
    throw std::runtime_error("Ghostscript rendered " + std::to_string(result.gray.cols) + " x " +
                             std::to_string(result.gray.rows) + " pixels where the MediaBox is " + FlagNumber(columns) +
                             " x " + FlagNumber(rows));
  }
  result.pixelsPerMmX = columns / (widthPoints * kMmPerPoint);
  result.pixelsPerMmY = rows / (heightPoints * kMmPerPoint);
  // PDF measures y upwards, so the distance from the top is the difference of the upper edges. A
  // MediaBox of 0 0 595 842 and a TrimBox of 20 20 575 822 give 20 points, about 7.06 mm, both
  // ways.
  result.trimTopLeftMm = {(trim[0] - media[0]) * kMmPerPoint, (media[3] - trim[3]) * kMmPerPoint};
  return result;
}

}  // namespace truth
