#include "MatrixCases.h"

#include <cstdint>
#include <functional>
#include <random>

namespace truth {
namespace {

// Uniform draws from std::mt19937, whose sequence the standard fixes (the
// standard's distributions are free to differ between libraries).
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  double Between(double low, double high) { return low + (high - low) * (static_cast<double>(Next()) / 4294967296.0); }
  int Integer(int low, int high) { return low + static_cast<int>(Next() % static_cast<std::uint32_t>(high - low + 1)); }
  std::uint32_t Seed() { return Next(); }

 private:
  std::uint32_t Next() { return static_cast<std::uint32_t>(engine_()); }
  std::mt19937 engine_;
};

WrittenPage Page(double width, double height, double margin, double lineWidth) {
  WrittenPage page;
  page.outerWidth = width, page.outerHeight = height;
  page.offsetX = page.offsetY = margin;
  page.innerWidth = width - 2 * margin, page.innerHeight = height - 2 * margin;
  page.lineWidth = lineWidth;
  return page;
}

// A print gone slightly wrong and a plain flatbed scan of it: the page on a
// paper 24 mm larger each way, 12 mm in, as a proofing sheet would hold it.
// Most rows print A5; the A6, 25, 15 and 10 mm rows try smaller pages, whose
// text, larger than the page, crosses their frames (on a 10 mm page it hides
// most of them).
Case Misregistered(Draw& draw, const WrittenPage& page, int dpi) {
  Case c;
  c.page = page;
  c.paperWidth = page.outerWidth + 24.0;
  c.paperHeight = page.outerHeight + 24.0;
  c.slots = {Slot{1, 12.0, 12.0}};
  Printer& printer = c.printer;
  printer.offsetX = draw.Between(0.0, 6.0), printer.offsetY = draw.Between(0.0, 6.0);
  printer.scaleX = draw.Between(0.94, 1.0), printer.scaleY = draw.Between(0.94, 1.0);
  printer.degrees = draw.Between(-0.5, 0.5);
  Scanner& scanner = c.scanner;
  scanner.dpi = dpi;
  scanner.skewDegrees = draw.Between(-3.0, 3.0);
  scanner.scaleX = draw.Between(0.98, 1.02), scanner.scaleY = draw.Between(0.98, 1.02);
  scanner.blurSigmaPixels = draw.Between(0.5, 2.0);
  scanner.noiseSigma = draw.Between(1.0, 4.0);
  scanner.jpegQuality = draw.Integer(75, 95);
  scanner.paperWhite = draw.Integer(232, 250);
  scanner.lid = draw.Integer(20, 90);
  scanner.shadowDepth = draw.Between(0.0, 20.0);
  scanner.seed = draw.Seed();
  return c;
}

// Printed without margins on paper cut at the trim (or trimmed there): the
// outer frame's inner half lies along the paper's edge, against the scanner's
// background of a gray between `darkest` and `lightest`.
Case Borderless(Draw& draw, WrittenPage page, int darkest, int lightest) {
  page.bleed = 0;
  Case c = Misregistered(draw, page, 600);
  c.paperWidth = c.paperHeight = 0.0;
  c.slots = {Slot{}};
  c.printer = Printer{0, 0, 1, 1, 0, 0, 0, 0, 0};
  c.scanner.lid = draw.Integer(darkest, lightest);
  return c;
}

using Maker = std::function<Case(Draw&)>;

// Each condition's draws start from its name (FNV-1a), so a row added or moved
// leaves every other row's cases as they were.
std::uint32_t SeedOf(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return hash;
}

// Each condition's cases, drawn from its own seed.
std::vector<Condition> Drawn(const std::vector<std::pair<std::string, Maker>>& makers, int casesPerCondition) {
  std::vector<Condition> conditions;
  for (const auto& [name, make] : makers) {
    Condition condition{name, {}};
    Draw draw(SeedOf(name));
    for (int i = 0; i < casesPerCondition; ++i) {
      Case c = make(draw);
      c.name = name + " #" + std::to_string(i + 1);
      condition.cases.push_back(c);
    }
    conditions.push_back(condition);
  }
  return conditions;
}

}  // namespace

std::vector<Condition> MatrixConditions(int casesPerCondition) {
  const WrittenPage a5 = Page(148, 210, 10, 0.1);
  const auto lines = [&](double lineWidth) {
    WrittenPage page = a5;
    page.lineWidth = lineWidth;
    return page;
  };
  const auto marked = [&](const std::string& marks) {
    WrittenPage page = lines(0.1);
    page.marks = marks;
    return page;
  };
  const std::vector<std::pair<std::string, Maker>> makers{
      {"300 dpi, 0.1 mm", [&](Draw& d) { return Misregistered(d, lines(0.1), 300); }},
      {"300 dpi, 0.3 mm", [&](Draw& d) { return Misregistered(d, lines(0.3), 300); }},
      {"600 dpi, 0.05 mm", [&](Draw& d) { return Misregistered(d, lines(0.05), 600); }},
      {"600 dpi, 0.1 mm", [&](Draw& d) { return Misregistered(d, lines(0.1), 600); }},
      {"600 dpi, 0.3 mm", [&](Draw& d) { return Misregistered(d, lines(0.3), 600); }},
      {"600 dpi, 1 mm", [&](Draw& d) { return Misregistered(d, lines(1.0), 600); }},
      {"1200 dpi, 0.1 mm, 120 x 160", [&](Draw& d) { return Misregistered(d, Page(120, 160, 10, 0.1), 1200); }},
      {"1200 dpi, 0.3 mm, 120 x 160", [&](Draw& d) { return Misregistered(d, Page(120, 160, 10, 0.3), 1200); }},
      {"600 dpi, ladders", [&](Draw& d) { return Misregistered(d, marked("ladders"), 600); }},
      {"600 dpi, code", [&](Draw& d) { return Misregistered(d, marked("code"), 600); }},
      {"600 dpi, 10 x 10 mm page", [&](Draw& d) { return Misregistered(d, Page(10, 10, 2, 0.3), 600); }},
      {"600 dpi, 15 x 15 mm page", [&](Draw& d) { return Misregistered(d, Page(15, 15, 2, 0.3), 600); }},
      {"600 dpi, 25 x 25 mm page", [&](Draw& d) { return Misregistered(d, Page(25, 25, 2, 0.1), 600); }},
      {"600 dpi, A6 page", [&](Draw& d) { return Misregistered(d, Page(105, 148, 10, 0.3), 600); }},
      {"300 dpi, A0, 0.3 mm",
       [&](Draw& d) {
         Case c = Misregistered(d, Page(841, 1189, 10, 0.3), 300);
         c.supersampling = 1;  // A0's working image would pass any sensible bound
         return c;
       }},
      {"600 dpi, 2-up A5 on A3 landscape",
       [&](Draw& d) {
         WrittenPage page = lines(0.3);
         page.pages = 2;
         Case c = Misregistered(d, page, 600);
         c.paperWidth = 420, c.paperHeight = 297;
         c.slots = {Slot{1, 40, 40}, Slot{2, 232, 40}};
         return c;
       }},
      {"600 dpi, 4-up 120 x 160 on 320 x 400",
       [&](Draw& d) {
         WrittenPage page = Page(120, 160, 10, 0.3);
         page.pages = 4;
         Case c = Misregistered(d, page, 600);
         c.paperWidth = 320, c.paperHeight = 400;
         c.slots = {Slot{1, 25, 30}, Slot{2, 170, 30}, Slot{3, 25, 205}, Slot{4, 170, 205}};
         return c;
       }},
      {"600 dpi, quarter turns",
       [&](Draw& d) {
         Case c = Misregistered(d, lines(0.3), 600);
         c.scanner.quarterTurns = d.Integer(1, 3);
         return c;
       }},
      {"600 dpi, mirrored",
       [&](Draw& d) {
         Case c = Misregistered(d, lines(0.3), 600);
         c.scanner.mirrored = true;
         c.scanner.quarterTurns = d.Integer(0, 3);
         return c;
       }},
      {"600 dpi, margin clips the outer",
       [&](Draw& d) {
         Case c = Misregistered(d, lines(0.3), 600);
         c.paperWidth = c.paperHeight = 0.0;  // the page's own size
         c.slots = {Slot{}};
         c.printer.offsetX = d.Between(0.0, 1.0), c.printer.offsetY = d.Between(0.0, 1.0);
         c.printer.scaleX = c.printer.scaleY = 1.0;
         c.printer.degrees = 0.0;
         c.printer.marginLeft = d.Between(3.0, 6.0), c.printer.marginTop = d.Between(3.0, 6.0);
         c.printer.marginRight = d.Between(3.0, 6.0), c.printer.marginBottom = d.Between(3.0, 6.0);
         return c;
       }},
      {"600 dpi, A4 on A4, 4.2 mm margins",
       [&](Draw& d) {
         // A CUPS queue with the hardware margins of many office printers, at 100 %: the page exactly in place.
         Case c = Misregistered(d, Page(210, 297, 10, 0.1), 600);
         c.page.bleed = 0;
         c.paperWidth = c.paperHeight = 0.0;
         c.slots = {Slot{}};
         c.printer = Printer{0, 0, 1, 1, 0, 4.2, 4.2, 4.2, 4.2};
         return c;
       }},
      {"600 dpi, A4 on Letter, 4.2 mm margins",
       [&](Draw& d) {
         // Centred across, from the top: the paper's own edge cuts the page's foot.
         Case c = Misregistered(d, Page(210, 297, 10, 0.1), 600);
         c.page.bleed = 0;
         c.paperWidth = 215.9, c.paperHeight = 279.4;
         c.slots = {Slot{1, 2.95, 0}};
         c.printer = Printer{0, 0, 1, 1, 0, 4.2, 4.2, 4.2, 4.2};
         return c;
       }},
      {"600 dpi, borderless, gray background", [&](Draw& d) { return Borderless(d, lines(0.1), 30, 90); }},
      {"600 dpi, borderless, black background", [&](Draw& d) { return Borderless(d, lines(0.3), 0, 15); }},
      {"600 dpi, 0.3 mm, true to size",
       [&](Draw& d) {
         Case c = Misregistered(d, lines(0.3), 600);
         c.printer.scaleX = c.printer.scaleY = 1.0;  // moved and turned only: the page matches its nominal values
         return c;
       }},
      {"600 dpi, 0.3 mm, no bleed",
       [&](Draw& d) {
         WrittenPage page = lines(0.3);
         page.bleed = 0;
         return Misregistered(d, page, 600);
       }},
      {"300 dpi, 0.1 mm, no bleed",
       [&](Draw& d) {
         WrittenPage page = lines(0.1);
         page.bleed = 0;
         return Misregistered(d, page, 300);
       }},
      {"600 dpi, 0.1 mm, no bleed",
       [&](Draw& d) {
         WrittenPage page = lines(0.1);
         page.bleed = 0;
         return Misregistered(d, page, 600);
       }},
      {"300 dpi, 0.05 mm, 25 % ink",
       [&](Draw& d) {
         Case c = Misregistered(d, lines(0.05), 300);
         c.printer.inkDensity = 0.25;
         return c;
       }},
      {"600 dpi, 0.05 mm, 25 % ink",
       [&](Draw& d) {
         Case c = Misregistered(d, lines(0.05), 600);
         c.printer.inkDensity = 0.25;
         return c;
       }},
      {"1200 dpi, 0.05 mm, 25 % ink, 120 x 160",
       [&](Draw& d) {
         Case c = Misregistered(d, Page(120, 160, 10, 0.05), 1200);
         c.printer.inkDensity = 0.25;
         return c;
       }},
      {"600 dpi, 0.3 mm, direct",
       [&](Draw& d) {
         Case c = Misregistered(d, lines(0.3), 600);
         c.resampling = Resampling::Direct;
         return c;
       }},
      {"600 dpi, 0.3 mm, bilevel",
       [&](Draw& d) {
         Case c = Misregistered(d, lines(0.3), 600);
         c.antialiased = false;
         return c;
       }},
  };
  return Drawn(makers, casesPerCondition);
}

std::vector<Condition> ReadingConditions(int casesPerCondition) {
  // Twenty sizes from A7 to A0, each scanned at a resolution a user would pick for it.
  const struct {
    const char* name;
    double width, height;
    int dpi;
  } sizes[] = {{"A7", 74, 105, 1200}, {"A6", 105, 148, 600},  {"A5", 148, 210, 300},  {"A4", 210, 297, 300},
               {"A3", 297, 420, 200}, {"A2", 420, 594, 150},  {"A1", 594, 841, 150},  {"A0", 841, 1189, 150},
               {"B7", 88, 125, 600},  {"B6", 125, 176, 1200}, {"B5", 176, 250, 600},  {"B4", 250, 353, 300},
               {"B3", 353, 500, 200}, {"B2", 500, 707, 150},  {"B1", 707, 1000, 150}, {"C6", 114, 162, 600},
               {"C5", 162, 229, 300}, {"C4", 229, 324, 200},  {"DL", 110, 220, 600},  {"Letter", 215.9, 279.4, 300}};
  std::vector<std::pair<std::string, Maker>> makers;
  for (const auto& size : sizes) {
    makers.emplace_back(std::string(size.name) + " at " + std::to_string(size.dpi) + " dpi", [size](Draw& d) {
      Case c = Misregistered(d, Page(size.width, size.height, 10, 0.1), size.dpi);
      // The largest sheets' working images would pass any sensible bound at 4 times the resolution.
      if (size.width * size.height * size.dpi * size.dpi > 1.5e10) c.supersampling = 1;
      return c;
    });
  }
  return Drawn(makers, casesPerCondition);
}

}  // namespace truth
