// The geometry suite against the plain pages it stands for: each page read back
// with libqpdf (boxes, /Rotate, /UserUnit, the content's leading matrices),
// rendered by pdftoppm and by mutool next to the plain page, and measured by
// framepages measure. Written by framepages as a process, as a user gets it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "ClassicLocale.h"
#include "ExternalTools.h"
#include "PdfReadBack.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Box = std::array<double, 4>;
using Point = std::array<double, 2>;
using testsupport::ToolResult;

constexpr double Pt(double mm) { return mm * 72.0 / 25.4; }

ToolResult RunFramePages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FRAMEPAGES_PATH);
  return testsupport::RunProgram(arguments);
}

// --- what each case must write ------------------------------------------------

// Where the plain page's point (u, v) must be drawn in the written page's own
// space, for a plain page of w x h points. /Rotate turns the page clockwise for
// display, so its content must stand turned the other way.
using ToPage = std::function<Point(double w, double h, double u, double v)>;

struct CaseExpectation {
  const char* name;
  int rotate = 0;         // /Rotate, 0 when absent
  double userUnit = 1.0;  // /UserUnit, 1 when absent
  bool cropBox = false;   // a CropBox: the plain page within a MediaBox 10 mm larger each side
  ToPage toPage;
  std::function<Point(double w, double h)> mediaSize;  // the MediaBox's width and height
  std::optional<std::array<double, 4>> firstLinear{};  // the first cm's a b c d, when the case turns the content
};

const double kBand = Pt(10);

const std::vector<CaseExpectation>& Cases() {
  static const std::vector<CaseExpectation> cases = {
      {"rotate90", 90, 1.0, false,
       [](double, double h, double u, double v) {
         return Point{h - v, u};
       },
       [](double w, double h) {
         return Point{h, w};
       }},
      {"rotate180", 180, 1.0, false,
       [](double w, double h, double u, double v) {
         return Point{w - u, h - v};
       },
       [](double w, double h) {
         return Point{w, h};
       }},
      {"rotate270", 270, 1.0, false,
       [](double w, double, double u, double v) {
         return Point{v, w - u};
       },
       [](double w, double h) {
         return Point{h, w};
       }},
      {"origin", 0, 1.0, false,
       [](double, double, double u, double v) {
         return Point{u + 100, v + 200};
       },
       [](double w, double h) {
         return Point{w, h};
       }},
      {"cropbox", 0, 1.0, true,
       [](double, double, double u, double v) {
         return Point{u + kBand, v + kBand};
       },
       [](double w, double h) {
         return Point{w + 2 * kBand, h + 2 * kBand};
       }},
      {"userunit", 0, 2.0, false,
       [](double, double, double u, double v) {
         return Point{u / 2, v / 2};
       },
       [](double w, double h) {
         return Point{w / 2, h / 2};
       }},
      {"cm", 0, 1.0, false,
       [](double, double, double u, double v) {
         return Point{u, v};
       },
       [](double w, double h) {
         return Point{w, h};
       },
       std::array<double, 4>{0, 2, -2, 0}},
  };
  return cases;
}

// --- reading the pages back with libqpdf ----------------------------------------

Box ReadBox(QPDFObjectHandle box) {
  Box read{};
  for (int i = 0; i < 4; ++i) read[static_cast<std::size_t>(i)] = box.getArrayItem(i).getNumericValue();
  return read;
}

std::optional<Box> OwnBox(QPDFPageObjectHelper& page, const char* key) {
  QPDFObjectHandle box = page.getObjectHandle().getKey(key);
  if (!box.isArray()) return std::nullopt;
  return ReadBox(box);
}

struct PageFacts {
  Box media{};
  std::optional<Box> crop, trim, bleed, art;
  int rotate = 0;
  double userUnit = 1.0;
  std::vector<std::array<double, 6>> leadingMatrices;  // the cm operations before anything is drawn
};

std::vector<PageFacts> ReadPages(const fs::path& file) {
  // libqpdf reads a real number with the C library, in the process's locale.
  const testsupport::ClassicLocale classic;
  QPDF pdf;
  pdf.processFile(file.string().c_str());
  std::vector<PageFacts> pages;
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    PageFacts facts;
    facts.media = ReadBox(page.getAttribute("/MediaBox", false));
    facts.crop = OwnBox(page, "/CropBox");
    facts.trim = OwnBox(page, "/TrimBox");
    facts.bleed = OwnBox(page, "/BleedBox");
    facts.art = OwnBox(page, "/ArtBox");
    QPDFObjectHandle dictionary = page.getObjectHandle();
    if (dictionary.hasKey("/Rotate")) facts.rotate = dictionary.getKey("/Rotate").getIntValueAsInt();
    if (dictionary.hasKey("/UserUnit")) facts.userUnit = dictionary.getKey("/UserUnit").getNumericValue();
    pages.push_back(facts);
  }
  // The content's operations as libqpdf parses them.
  const testsupport::PdfReadBack read = testsupport::ReadPdf(file);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    for (const testsupport::ContentOperation& operation : read.pages.at(i).operations) {
      if (operation.op == "q" && pages[i].leadingMatrices.empty()) continue;
      if (operation.op != "cm") break;
      std::array<double, 6> m{};
      for (std::size_t k = 0; k < 6; ++k) m[k] = operation.operands.at(k).number;
      pages[i].leadingMatrices.push_back(m);
    }
  }
  return pages;
}

// Through the matrices as PDF applies them: the last one written acts first.
Point Through(const std::vector<std::array<double, 6>>& matrices, Point p) {
  for (auto m = matrices.rbegin(); m != matrices.rend(); ++m) {
    const auto& [a, b, c, d, e, f] = *m;
    p = {a * p[0] + c * p[1] + e, b * p[0] + d * p[1] + f};
  }
  return p;
}

Box Mapped(const ToPage& toPage, double w, double h, const Box& box) {
  const Point low = toPage(w, h, box[0], box[1]);
  const Point high = toPage(w, h, box[2], box[3]);
  return {std::min(low[0], high[0]), std::min(low[1], high[1]), std::max(low[0], high[0]), std::max(low[1], high[1])};
}

void ExpectBoxNear(const std::optional<Box>& written, const std::optional<Box>& expected, const char* what) {
  ASSERT_EQ(written.has_value(), expected.has_value()) << what;
  if (!written) return;
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR((*written)[k], (*expected)[k], 1e-9) << what << " " << k;
}

// --- rendering -------------------------------------------------------------------

struct GreyImage {
  int width = 0, height = 0;
  std::string pixels;
  int At(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]); }
};

GreyImage ReadPgm(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  GreyImage image;
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  in.get();
  if (magic != "P5" || maxValue != 255) throw std::runtime_error("not an 8-bit PGM: " + file.string());
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  in.read(image.pixels.data(), static_cast<std::streamsize>(image.pixels.size()));
  return image;
}

constexpr int kDpi = 50;
// Grey levels two renders of the same drawing may differ by: anti-aliasing
// rounds differently when the page's origin moves by a fraction of a pixel
// (10 levels seen on a registration target). A 0.1 mm frame line is 15 to 60
// levels below white at 50 dpi, so a frame a pixel off still shows.
constexpr int kGreyTolerance = 16;

struct Renderer {
  const char* name;
  std::function<std::vector<std::string>(const fs::path& pdf, int page, const fs::path& stem)> command;
  std::function<fs::path(const fs::path& stem)> output;
  bool honoursUserUnit;  // poppler 22.12 draws a /UserUnit page at its numbers' size: a finding, in the README
};

const std::vector<Renderer>& Renderers() {
  static const std::vector<Renderer> renderers = {
      {"pdftoppm",
       [](const fs::path& pdf, int page, const fs::path& stem) {
         const std::string n = std::to_string(page);
         // The CropBox is what a device shows; pdftoppm shows the MediaBox unless told.
         return std::vector<std::string>{
             "pdftoppm", "-cropbox", "-gray", "-r",          std::to_string(kDpi), "-f",
             n,          "-l",       n,       "-singlefile", pdf.string(),         stem.string()};
       },
       [](const fs::path& stem) { return fs::path(stem.string() + ".pgm"); }, false},
      {"mutool",
       [](const fs::path& pdf, int page, const fs::path& stem) {
         return std::vector<std::string>{"mutool",
                                         "draw",
                                         "-q",
                                         "-r",
                                         std::to_string(kDpi),
                                         "-c",
                                         "gray",
                                         "-o",
                                         stem.string() + ".pgm",
                                         pdf.string(),
                                         std::to_string(page)};
       },
       [](const fs::path& stem) { return fs::path(stem.string() + ".pgm"); }, true},
  };
  return renderers;
}

GreyImage Render(const Renderer& renderer, const fs::path& pdf, int page, const fs::path& stem) {
  const ToolResult run = testsupport::RunProgram(renderer.command(pdf, page, stem));
  if (run.exitStatus != 0) throw std::runtime_error(std::string(renderer.name) + " failed: " + run.standardError);
  return ReadPgm(renderer.output(stem));
}

// --- the setups ------------------------------------------------------------------

struct SuiteSetup {
  const char* name;
  std::vector<std::string> flags;
  double marginMm;                            // bleed + slug: where the plain page's trim sits on its media
  double offsetXMm = 10.0, offsetYMm = 10.0;  // the inner frame's, on every size of the run
};

void PrintTo(const SuiteSetup& setup, std::ostream* out) { *out << setup.name; }

class GeometrySuite : public ::testing::TestWithParam<SuiteSetup> {
 protected:
  void SetUp() override {
    std::vector<std::string> plain = GetParam().flags;
    plain.insert(plain.end(), {"--pages", "7", "-o", plain_.string()});
    std::vector<std::string> suite = GetParam().flags;
    suite.insert(suite.end(), {"--geometry", "all", "-o", suite_.string()});
    for (const auto& arguments : {plain, suite}) {
      const ToolResult run = RunFramePages(arguments);
      ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    }
  }

  testsupport::TempFolder folder_;
  fs::path plain_ = folder_.File("plain.pdf");
  fs::path suite_ = folder_.File("suite.pdf");
};

TEST_P(GeometrySuite, EachPageWritesItsCaseBoxesRotationUnitAndMatrix) {
  const std::vector<PageFacts> plain = ReadPages(plain_);
  const std::vector<PageFacts> suite = ReadPages(suite_);
  ASSERT_EQ(plain.size(), Cases().size());
  ASSERT_EQ(suite.size(), Cases().size());
  for (std::size_t i = 0; i < suite.size(); ++i) {
    const CaseExpectation& expected = Cases()[i];
    SCOPED_TRACE(expected.name);
    const PageFacts& page = suite[i];
    const Box& plainMedia = plain[i].media;
    ASSERT_EQ(plainMedia[0], 0.0);
    ASSERT_EQ(plainMedia[1], 0.0);
    const double w = plainMedia[2];
    const double h = plainMedia[3];
    EXPECT_EQ(page.rotate, expected.rotate);
    EXPECT_EQ(page.userUnit, expected.userUnit);
    const Point size = expected.mediaSize(w, h);
    EXPECT_NEAR(page.media[2] - page.media[0], size[0], 1e-9);
    EXPECT_NEAR(page.media[3] - page.media[1], size[1], 1e-9);
    // The plain page's corners land on the written MediaBox's, or on the CropBox's.
    const Box shown = Mapped(expected.toPage, w, h, plainMedia);
    ExpectBoxNear(expected.cropBox ? page.crop : std::optional<Box>(page.media), shown, "visible box");
    if (!expected.cropBox) {
      EXPECT_FALSE(page.crop.has_value());
    }
    // The boxes of print production move with the page, in its unrotated space.
    const auto moved = [&](const std::optional<Box>& box) {
      return box ? std::optional<Box>(Mapped(expected.toPage, w, h, *box)) : std::nullopt;
    };
    ExpectBoxNear(page.trim, moved(plain[i].trim), "TrimBox");
    ExpectBoxNear(page.bleed, moved(plain[i].bleed), "BleedBox");
    ExpectBoxNear(page.art, moved(plain[i].art), "ArtBox");
    // The content's matrices take the plain page's points where the case puts them.
    ASSERT_FALSE(page.leadingMatrices.empty());
    for (const Point& p : {Point{0, 0}, Point{w, 0}, Point{0, h}, Point{w / 3, h / 7}}) {
      const Point written = Through(page.leadingMatrices, p);
      const Point wanted = expected.toPage(w, h, p[0], p[1]);
      EXPECT_NEAR(written[0], wanted[0], 1e-9) << p[0] << " " << p[1];
      EXPECT_NEAR(written[1], wanted[1], 1e-9) << p[0] << " " << p[1];
    }
    if (expected.firstLinear) {
      const auto& m = page.leadingMatrices.front();
      EXPECT_EQ((std::array<double, 4>{m[0], m[1], m[2], m[3]}), *expected.firstLinear);
      EXPECT_GE(page.leadingMatrices.size(), 2u);
    }
  }
}

// Rendered next to the plain page, every pixel is the plain page's but in the
// note's corner of the inner frame, where the note must show.
TEST_P(GeometrySuite, RenderedPagesShowThePlainPageButForTheNote) {
  const SuiteSetup& setup = GetParam();
  const auto pixels = [](double mm) { return static_cast<int>(mm * kDpi / 25.4); };
  for (const Renderer& renderer : Renderers()) {
    for (std::size_t i = 0; i < Cases().size(); ++i) {
      const CaseExpectation& expected = Cases()[i];
      SCOPED_TRACE(std::string(renderer.name) + " " + expected.name);
      const int page = static_cast<int>(i + 1);
      const GreyImage plain = Render(renderer, plain_, page, folder_.File("plain-" + std::to_string(page)));
      const GreyImage shown = Render(renderer, suite_, page, folder_.File("suite-" + std::to_string(page)));
      if (expected.userUnit != 1.0 && !renderer.honoursUserUnit) {
        EXPECT_NEAR(shown.width, plain.width / 2, 1);
        EXPECT_NEAR(shown.height, plain.height / 2, 1);
        continue;
      }
      ASSERT_EQ(shown.width, plain.width);
      ASSERT_EQ(shown.height, plain.height);
      // The note: from 1 mm inside the inner frame's top-left corner to the page's middle, 8 mm down.
      const int noteLeft = pixels(setup.marginMm + setup.offsetXMm + 1.0);
      const int noteTop = pixels(setup.marginMm + setup.offsetYMm + 1.0);
      const int noteRight = plain.width / 2;
      const int noteBottom = noteTop + pixels(8.0);
      int inked = 0, differing = 0, inNote = 0;
      for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
          const bool note = x >= noteLeft && x <= noteRight && y >= noteTop && y <= noteBottom;
          inked += !note && plain.At(x, y) < 250 ? 1 : 0;
          if (std::abs(plain.At(x, y) - shown.At(x, y)) <= kGreyTolerance) continue;
          (note ? inNote : differing) += 1;
          if (!note && differing <= 3) ADD_FAILURE() << "pixel " << x << " " << y << " differs";
        }
      }
      EXPECT_EQ(differing, 0);
      EXPECT_GT(inNote, 50);                         // the note is there
      EXPECT_GT(inked, plain.width + plain.height);  // and the frames that must coincide are too
    }
  }
}

// Exit 1 is a page off its nominal size, as a page cut to whole points is: compared, not refused.
nlohmann::json MeasuredPages(const fs::path& file) {
  const ToolResult run = RunFramePages({"measure", "--json", file.string()});
  if (run.exitStatus != 0 && run.exitStatus != 1) {
    throw std::runtime_error("framepages measure failed: " + run.standardError);
  }
  return nlohmann::json::parse(run.standardOutput)["pages"];
}

TEST_P(GeometrySuite, MeasureFindsEveryPageWhereThePlainPageIs) {
  const nlohmann::json plain = MeasuredPages(plain_);
  const nlohmann::json suite = MeasuredPages(suite_);
  ASSERT_EQ(plain.size(), Cases().size());
  ASSERT_EQ(suite.size(), Cases().size());
  for (std::size_t i = 0; i < suite.size(); ++i) {
    SCOPED_TRACE(Cases()[i].name);
    const nlohmann::json& page = suite[i];
    EXPECT_EQ(page["page"], i + 1);
    EXPECT_EQ(page["matches"], plain[i]["matches"]);
    EXPECT_EQ(page["differences"].size(), plain[i]["differences"].size());
    EXPECT_EQ(page["rotation"], 0.0);
    EXPECT_EQ(page["mirrored"], false);
    for (const char* key : {"x", "y", "width", "height", "scale_x", "scale_y"}) {
      EXPECT_NEAR(page[key].get<double>(), plain[i][key].get<double>(), 0.05) << key;
    }
    for (const char* key : {"offset_x", "offset_y", "width", "height"}) {
      EXPECT_NEAR(page["inner"][key].get<double>(), plain[i]["inner"][key].get<double>(), 0.05) << "inner " << key;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Setups, GeometrySuite,
    ::testing::Values(SuiteSetup{"Defaults", {}, 0.0},
                      // Frames of 0.3 mm, over half a pixel: a frame moved by a pixel shows in tens of grey levels.
                      SuiteSetup{
                          "BleedBoxesAndMarks",
                          {"--bleed", "3", "--boxes", "--marks", "trim,registration,info", "--line-width", "0.3"},
                          15.0},
                      SuiteSetup{"MixedSizesChopped", {"--size", "a5,letter-landscape", "--chop-decimals"}, 0.0},
                      // A 20 mm slug holds the code; the scale bars and ladders stay on the page.
                      SuiteSetup{"PdfxAllMarks", {"--pdfx", "--bleed", "3", "--marks", "all"}, 23.0}),
    [](const auto& test) { return std::string(test.param.name); });

// --- the flag -------------------------------------------------------------------

class GeometryFlag : public ::testing::Test {
 protected:
  std::vector<int> Rotations(const fs::path& file) {
    std::vector<int> rotations;
    for (const PageFacts& page : ReadPages(file)) rotations.push_back(page.rotate);
    return rotations;
  }

  testsupport::TempFolder folder_;
  fs::path output_ = folder_.File("suite.pdf");
};

// A repeated --geometry adds its cases after the earlier ones.
TEST_F(GeometryFlag, WithoutPagesWritesOnePageACaseInTheOrderGiven) {
  for (const auto& flags : {std::vector<std::string>{"--geometry", "rotate270,cm,rotate90"},
                            std::vector<std::string>{"--geometry", "rotate270", "--geometry", "cm,rotate90"}}) {
    std::vector<std::string> arguments = flags;
    arguments.insert(arguments.end(), {"-o", output_.string()});
    const ToolResult run = RunFramePages(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(Rotations(output_), (std::vector<int>{270, 0, 90}));
  }
}

TEST_F(GeometryFlag, PagesCycleTheList) {
  for (const auto& order : {std::vector<std::string>{"--pages", "5", "--geometry", "rotate90,rotate180"},
                            std::vector<std::string>{"--geometry", "rotate90,rotate180", "--pages", "5"}}) {
    std::vector<std::string> arguments = order;
    arguments.insert(arguments.end(), {"-o", output_.string()});
    const ToolResult run = RunFramePages(arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(Rotations(output_), (std::vector<int>{90, 180, 90, 180, 90}));
  }
}

TEST_F(GeometryFlag, AnUnknownCaseIsRefusedWithTheKnownOnes) {
  // The list, and the first name in it that is not a case.
  const std::vector<std::array<std::string, 2>> refused = {
      {"rotate90,rotate45", "rotate45"}, {"rotate90,,cm", ""}, {"ALL", "ALL"}};
  for (const auto& [list, unknown] : refused) {
    SCOPED_TRACE(list);
    const ToolResult run = RunFramePages({"--geometry", list, "-o", output_.string()});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError, "framepages: --geometry: \"" + unknown +
                                     "\" is not a geometry case; the cases are rotate90, rotate180, rotate270, "
                                     "origin, cropbox, userunit, cm or all\n");
    EXPECT_FALSE(fs::exists(output_));
  }
}

// The cropbox page grows by 10 mm a side and the userunit page halves: a size
// PDF cannot hold is refused before anything is written, bleed included.
struct SizeRefusal {
  std::vector<std::string> flags;
  const char* message;
};

TEST_F(GeometryFlag, APageTheCaseCannotWriteIsRefusedWithItsSize) {
  const std::vector<SizeRefusal> refusals = {
      {{"--outer-width", "5080", "--outer-height", "300", "--geometry", "rotate90,cropbox"},
       "--geometry cropbox: the 5080.00 x 300.00 mm page would be written 5100.00 x 320.00 mm (its MediaBox reaches "
       "10 mm beyond the page on every side), and PDF allows sides of 1.06 to 5080 mm; use a smaller page or leave "
       "cropbox out"},
      {{"--outer-width", "5062", "--outer-height", "300", "--bleed", "5", "--geometry", "cropbox"},
       "--geometry cropbox: the 5062.00 x 300.00 mm page would be written 5092.00 x 330.00 mm (its MediaBox reaches "
       "10 mm beyond the page on every side), and PDF allows sides of 1.06 to 5080 mm; use a smaller page or leave "
       "cropbox out"},
      {{"--outer-width", "1.5", "--outer-height", "100", "--geometry", "all"},
       "--geometry userunit: the 1.50 x 100.00 mm page would be written 0.75 x 50.00 mm (/UserUnit 2 halves the "
       "page's numbers), and PDF allows sides of 1.06 to 5080 mm; use a larger page or leave userunit out"},
  };
  for (const SizeRefusal& refusal : refusals) {
    std::vector<std::string> arguments = refusal.flags;
    arguments.insert(arguments.end(), {"-o", output_.string()});
    const ToolResult run = RunFramePages(arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError, "framepages: " + std::string(refusal.message) + "\n");
    EXPECT_FALSE(fs::exists(output_));
  }
  // The same sizes without the case that cannot hold them are written.
  for (const auto& fits :
       {std::vector<std::string>{"--outer-width", "5080", "--outer-height", "300", "--geometry", "rotate90,origin"},
        std::vector<std::string>{"--outer-width", "1.5", "--outer-height", "100", "--geometry", "rotate270,cm"}}) {
    std::vector<std::string> arguments = fits;
    arguments.insert(arguments.end(), {"-o", output_.string()});
    const ToolResult run = RunFramePages(arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  }
}

}  // namespace
