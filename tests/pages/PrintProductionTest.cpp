// Print production end to end: each file is written by the page writer and
// read back with libqpdf (recovery off), qpdf --check, pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "ClassicLocale.h"
#include "ExternalTools.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TempFolder.h"
#include "WriteFramePages.h"

namespace {

namespace fs = std::filesystem;
using Box = std::array<double, 4>;
using framepagetest::RecordingMessages;

// Names the parameterized cases in the gtest output. The generic lambda takes the test info of any
// table whose row type has a `name`. gtest wants these names non-empty, unique within a suite and
// made of letters and digits, so a new row needs a name such as BleedAndSlug, without spaces or
// dashes.
constexpr auto CaseName = [](const auto& test) { return std::string(test.param.name); };

// Points from millimetres at 72/25.4, worked out here rather than taken from
// the writer's constant; compared within 1e-9 pt.
constexpr double Pt(double mm) { return mm * 72.0 / 25.4; }

// The default page, 230 x 317 mm, in points.
constexpr double kDefaultTrimWidth = 651.96850393700788;
constexpr double kDefaultTrimHeight = 898.58267716535431;

// A stroked segment in the page's default coordinates, and how it was drawn.
struct Segment {
  // Filled by position in StrokeCollector, so the order of these members matters.
  double x1, y1, x2, y2;
  bool registration;  // stroked in the /Separation /All colour
  bool inForm;        // drawn by a form XObject
  double Length() const { return std::hypot(x2 - x1, y2 - y1); }
};

// What the pages draw, followed through q/Q, translations and form XObjects.
class StrokeCollector : public QPDFObjectHandle::ParserCallbacks {
 public:
  // The two references are shared by the page's collector and the ones it makes for forms, so
  // segments and counts from every depth land in the same place. What they refer to must outlive
  // the parse. The starting offset is zero for a page and the current offset for a form.
  StrokeCollector(QPDFObjectHandle resources, std::vector<Segment>& segments, double dx, double dy, bool inForm,
                  int& formsPlaced)
      : resources_(resources), segments_(segments), inForm_(inForm), formsPlaced_(formsPlaced) {
    state_.dx = dx;
    state_.dy = dy;
  }

  // Called by libqpdf for each token in turn. PDF writes operands before their operator, so
  // anything that is not an operator is kept until the operator arrives to use it. Only the l
  // operator adds a segment: curves and rectangles pass through unrecorded.
  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      operands_.push_back(object);
      return;
    }
    const std::string op = object.getOperatorValue();
    // at() throws when an operator has fewer operands than it needs, which fails the test instead
    // of reading past the end.
    auto number = [this](std::size_t i) { return operands_.at(i).getNumericValue(); };
    if (op == "q") {
      saved_.push_back(state_);
    } else if (op == "Q") {
      // Brings back the offset and the stroke colour space together, so a translation or
      // registration colour set between q and Q does not leak into later lines.
      state_ = saved_.back();
      saved_.pop_back();
    } else if (op == "cm") {
      // Just the offset is tracked, so the coordinates hold only while the matrices are
      // translations. A scale other than 1 fails the test here. Offsets add up: 10 and then 5
      // along x put a point given as 2 at 17.
      EXPECT_EQ(number(0), 1.0);
      EXPECT_EQ(number(3), 1.0);
      state_.dx += number(4);
      state_.dy += number(5);
    } else if (op == "CS") {
      // CS sets the stroke colour space. The name means something only through the resources of
      // the stream being read, which is why each form gets a collector with its own resources.
      state_.registration = IsRegistrationSpace(operands_.at(0).getName());
    } else if (op == "m") {
      // Kept without the offset, which is added when a segment is recorded.
      current_ = {number(0), number(1)};
    } else if (op == "l") {
      // Segments are stored in drawing order, which the boxes test relies on when it looks at
      // segments[0]. The end point becomes the next start, so one m with several l operators gives
      // a chain of segments.
      segments_.push_back({current_[0] + state_.dx, current_[1] + state_.dy, number(0) + state_.dx,
                           number(1) + state_.dy, state_.registration, inForm_});
      current_ = {number(0), number(1)};
    } else if (op == "Do") {
      // Counts placements, not form objects: a form placed on three pages adds one to each page's
      // count, while FileFacts::formObjects counts it once.
      ++formsPlaced_;
      QPDFObjectHandle form = resources_.getKey("/XObject").getKey(operands_.at(0).getName());
      // A form is drawn in the graphics state at the Do, so the inner collector starts from the
      // current offset and, on the next line, the current colour space. Its q/Q stack is its own,
      // so nothing the form does changes the state out here.
      StrokeCollector inner(form.getDict().getKey("/Resources"), segments_, state_.dx, state_.dy, true, formsPlaced_);
      inner.state_.registration = state_.registration;
      QPDFObjectHandle::parseContentStream(form, &inner);
    }
    // Runs for operators the chain above ignores too; otherwise their operands would be taken for
    // those of the next operator.
    operands_.clear();
  }
  void handleEOF() override {}

 private:
  // What q saves and Q restores. The current point is left out because a path is not part of the
  // PDF graphics state.
  struct State {
    double dx = 0.0;
    double dy = 0.0;
    bool registration = false;
  };

  // /Separation with the colorant /All paints on every plate, which is what registration marks
  // need. A space that is not an array gives false.
  bool IsRegistrationSpace(const std::string& name) {
    QPDFObjectHandle space = resources_.getKey("/ColorSpace").getKey(name);
    return space.isArray() && space.getArrayItem(0).getName() == "/Separation" &&
           space.getArrayItem(1).getName() == "/All";
  }

  QPDFObjectHandle resources_;
  std::vector<Segment>& segments_;
  bool inForm_;
  int& formsPlaced_;
  State state_;
  std::vector<State> saved_;
  // Operands seen since the last operator.
  std::vector<QPDFObjectHandle> operands_;
  std::array<double, 2> current_{};
};

// Looks in the page's own dictionary and gives nullopt for a missing key, so a test can tell a box
// that was not written from one with wrong numbers. The result is in the file's order: left,
// bottom, right, top.
std::optional<Box> ReadBox(QPDFObjectHandle page, const char* key) {
  QPDFObjectHandle box = page.getKey(key);
  if (box.isNull()) return std::nullopt;
  Box out{};
  for (int i = 0; i < 4; ++i) out[static_cast<std::size_t>(i)] = box.getArrayItem(i).getNumericValue();
  return out;
}

// Holds plain values, with no libqpdf handles, so it stays usable after the QPDF object it was
// read from is gone.
struct PageFacts {
  Box media{};
  std::optional<Box> trim, bleed, art;
  std::vector<Segment> segments;
  int formsPlaced = 0;
};

// formObjects is the number of form streams stored in the file, PageFacts::formsPlaced the number
// of times a page draws one. Comparing both shows whether one form is shared between pages or
// written again for each.
struct FileFacts {
  std::vector<PageFacts> pages;
  std::string printScaling;  // "" without /ViewerPreferences
  int formObjects = 0;
};

// Reads a file in one go: the viewer preference, the count of form streams, then each page's boxes
// and strokes. It returns a value, so it cannot use gtest's ASSERT macros; a file that cannot be
// read ends in an exception from libqpdf, which gtest reports as a failure.
FileFacts ReadFacts(const fs::path& file) {
  // libqpdf reads a real's digits with the C library, which follows the process's locale.
  const testsupport::ClassicLocale classic;
  QPDF pdf;
  // With recovery on, libqpdf would rebuild a broken cross-reference table and the tests would
  // pass on a damaged file.
  pdf.setAttemptRecovery(false);
  pdf.processFile(file.string().c_str());
  FileFacts facts;
  QPDFObjectHandle preferences = pdf.getRoot().getKey("/ViewerPreferences");
  if (preferences.isDictionary()) facts.printScaling = preferences.getKey("/PrintScaling").getName();
  for (QPDFObjectHandle object : pdf.getAllObjects()) {
    // The isName check comes first so that streams without a /Subtype, such as page contents, are
    // passed over before getName is called.
    if (object.isStream() && object.getDict().getKey("/Subtype").isName() &&
        object.getDict().getKey("/Subtype").getName() == "/Form") {
      ++facts.formObjects;
    }
  }
  for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    PageFacts pageFacts;
    // getAttribute also finds a value inherited from the page tree, unlike ReadBox. The false asks
    // for no private copy on the page, as nothing is changed here.
    QPDFObjectHandle media = page.getAttribute("/MediaBox", false);
    for (int i = 0; i < 4; ++i) pageFacts.media[static_cast<std::size_t>(i)] = media.getArrayItem(i).getNumericValue();
    pageFacts.trim = ReadBox(page.getObjectHandle(), "/TrimBox");
    pageFacts.bleed = ReadBox(page.getObjectHandle(), "/BleedBox");
    pageFacts.art = ReadBox(page.getObjectHandle(), "/ArtBox");
    // Writes straight into pageFacts through references, so pageFacts may be moved into the list
    // only after the parse has finished.
    StrokeCollector collector(page.getAttribute("/Resources", false), pageFacts.segments, 0.0, 0.0, false,
                              pageFacts.formsPlaced);
    page.parseContents(&collector);
    facts.pages.push_back(std::move(pageFacts));
  }
  // Checked last because libqpdf reads objects as they are asked for, so a warning can turn up at
  // any step above.
  EXPECT_FALSE(pdf.anyWarnings());
  return facts;
}

// Edges may coincide: with no bleed the trim and bleed boxes are equal and still count as nested.
// There is no tolerance here, unlike in PointIn.
bool Within(const Box& inner, const Box& outer) {
  return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] && inner[3] <= outer[3];
}

// A positive slack widens the box and a negative one shrinks it, so that -1e-6 asks whether a
// point is truly inside and not merely on the edge.
bool PointIn(double x, double y, const Box& box, double slack = 1e-9) {
  return x >= box[0] - slack && x <= box[2] + slack && y >= box[1] - slack && y <= box[3] + slack;
}

// Away from the box's inside: on or beyond its edge.
bool PointOutsideOrOn(double x, double y, const Box& box) {
  // One coordinate at or past an edge is enough, so a point level with the box but to its left
  // counts as outside.
  const double e = 1e-9;
  return x <= box[0] + e || x >= box[2] - e || y <= box[1] + e || y >= box[3] - e;
}

// Each edge moves by the full amount, so width and height grow by twice that. It makes the bleed
// box from the trim and the clearance around a label.
Box Grow(const Box& box, double by) { return {box[0] - by, box[1] - by, box[2] + by, box[3] + by}; }

// Shared by all the tests here: Setup gives the default page aimed at a temporary file, a test
// changes what it needs, Write produces and checks the file, and ReadFacts or an external tool
// then looks at it.
class PrintProduction : public ::testing::Test {
 protected:
  PageSetup Setup() const {
    PageSetup setup;
    setup.outputPath = output_.string();
    return setup;
  }

  // Returns void because ASSERT_EQ needs it. Every file passes qpdf --check before a test looks at
  // its contents, and on failure the writer's own first message is shown with the result.
  void Write(const PageSetup& setup) {
    RecordingMessages messages;
    std::ostringstream standardOutput;
    ASSERT_EQ(WriteFramePages(setup, messages, standardOutput), WriteOutcome::Written)
        << standardOutput.str() << (messages.shown.empty() ? "" : messages.shown.front().text);
    const auto check = testsupport::QpdfCheck(output_);
    EXPECT_EQ(check.exitStatus, 0) << check.standardOutput << check.standardError;
    EXPECT_EQ(check.standardOutput.find("WARNING"), std::string::npos) << check.standardOutput;
  }

  // Must stay above output_, whose initializer calls folder_.File: members are initialized in the
  // order they are declared.
  testsupport::TempFolder folder_;
  fs::path output_ = folder_.File("print.pdf");
};

// --- a table of setups ---------------------------------------------------------

struct ProductionCase {
  const char* name;
  // Applied after the test has set three pages and boxes, so a row states only what differs.
  std::function<void(PageSetup&)> change;
  // The expected slug in millimetres, which need not be set in the row: trim marks without a slug
  // are expected to come to 12, while an explicit slug of 4 stays 4.
  double slugMm;                           // what the slug comes to
  bool placesForm = false;                 // marks that are the same on every page: one form XObject
  double trimWidth = kDefaultTrimWidth;    // points
  double trimHeight = kDefaultTrimHeight;  // points
  // Left, bottom, right, top. The offset counts from the top left, so the default 210 x 297 frame
  // at 10 mm on a 317 mm page has its bottom at 317 - 10 - 297 = 10 and its top at 307.
  Box artMm{10, 10, 220, 307};             // the inner frame from the trim's lower-left corner
};

class ProductionSetups : public PrintProduction, public ::testing::WithParamInterface<ProductionCase> {};

// Boxes exact and nested, every mark in the registration colour and on the
// media, trim, registration and centre marks beyond the bleed, the form
// written once and placed on every page.
TEST_P(ProductionSetups, BoxesAndMarksWhereTheyBelong) {
  PageSetup setup = Setup();
  setup.pageCount = 3;
  setup.boxes = true;
  GetParam().change(setup);
  Write(setup);
  const FileFacts facts = ReadFacts(output_);

  const double trimW = GetParam().trimWidth;
  const double trimH = GetParam().trimHeight;
  const double b = Pt(setup.bleed);
  // The distance from the sheet's edge to the trim, the same on all four sides. With 3 mm bleed
  // and 12 mm slug it is 15 mm, or 42.52 pt, and the default sheet is 651.97 + 2 x 42.52 = 737.01
  // pt wide.
  const double m = b + Pt(GetParam().slugMm);
  const Box trim{m, m, m + trimW, m + trimH};
  const Box bleed = Grow(trim, b);
  const Box media{0.0, 0.0, trimW + 2 * m, trimH + 2 * m};
  const Box& artMm = GetParam().artMm;
  const Box art{m + Pt(artMm[0]), m + Pt(artMm[1]), m + Pt(artMm[2]), m + Pt(artMm[3])};
  // One form in the whole file and one placement on each of the three pages, or none of either
  // when the row has no marks in a form.
  const int forms = GetParam().placesForm ? 1 : 0;
  EXPECT_EQ(facts.formObjects, forms);
  // Fatal on purpose: with no pages the loop below would check nothing and pass.
  ASSERT_EQ(facts.pages.size(), 3u);
  for (const PageFacts& page : facts.pages) {
    for (int i = 0; i < 4; ++i) {
      const auto k = static_cast<std::size_t>(i);
      EXPECT_NEAR(page.media[k], media[k], 1e-9) << i;
      // value() throws if the box is missing, so the plain dereferences further down are reached
      // only when the boxes exist.
      EXPECT_NEAR(page.trim.value()[k], trim[k], 1e-9) << i;
      EXPECT_NEAR(page.bleed.value()[k], bleed[k], 1e-9) << i;
      EXPECT_NEAR(page.art.value()[k], art[k], 1e-9) << i;
    }
    EXPECT_TRUE(Within(*page.trim, *page.bleed));
    EXPECT_TRUE(Within(*page.bleed, page.media));
    EXPECT_EQ(page.formsPlaced, forms);
    // The frames keep their numbers, moved as one onto the trim.
    ASSERT_GE(page.segments.size(), 8u);
    EXPECT_NEAR(page.segments[0].x1, m, 1e-9);
    EXPECT_NEAR(page.segments[0].y1, m, 1e-9);
    for (const Segment& s : page.segments) {
      // Lines outside a form are the page's own frames, which need neither the registration colour
      // nor a place beyond the bleed.
      if (!s.inForm) continue;
      EXPECT_TRUE(s.registration) << s.x1 << " " << s.y1;
      EXPECT_TRUE(PointIn(s.x1, s.y1, media) && PointIn(s.x2, s.y2, media)) << s.x1 << " " << s.y1;
      // Ladders run up to 10 mm into the trim and scale bars lie in the inner frame, so the rule
      // about staying beyond the bleed is skipped whenever either is on.
      if (!setup.marks.ladders && !setup.marks.scale) {
        EXPECT_TRUE(PointOutsideOrOn(s.x1, s.y1, bleed) && PointOutsideOrOn(s.x2, s.y2, bleed))
            << s.x1 << " " << s.y1 << " " << s.x2 << " " << s.y2;
        EXPECT_FALSE(PointIn(s.x1, s.y1, bleed, -1e-6)) << s.x1 << " " << s.y1;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Setups, ProductionSetups,
    ::testing::Values(ProductionCase{"BoxesOnly", [](PageSetup&) {}, 0.0},
                      ProductionCase{"Bleed3", [](PageSetup& s) { s.bleed = 3; }, 0.0},
                      ProductionCase{"BleedAndSlug",
                                     [](PageSetup& s) {
                                       // The margin here is 3 + 5 = 8 mm, which moves the trim to
                                       // 22.68 pt from the left and bottom of the sheet.
                                       s.bleed = 3;
                                       s.slug = 5;
                                     },
                                     5.0},
                      ProductionCase{"TrimMarks",
                                     [](PageSetup& s) {
                                       s.bleed = 3;
                                       s.marks.trim = true;
                                     },
                                     12.0, true},
                      ProductionCase{"TrimMarksNoBleed", [](PageSetup& s) { s.marks.trim = true; }, 12.0, true},
                      ProductionCase{"RegistrationTargets",
                                     [](PageSetup& s) {
                                       s.bleed = 2;
                                       s.marks.registration = true;
                                     },
                                     12.0, true},
                      ProductionCase{"CentreMarksSmallSlug",
                                     [](PageSetup& s) {
                                       s.bleed = 1;
                                       s.slug = 4;
                                       s.marks.centre = true;
                                     },
                                     4.0, true},
                      ProductionCase{"LaddersWithBleed",
                                     [](PageSetup& s) {
                                       s.bleed = 3;
                                       s.marks.ladders = true;
                                     },
                                     0.0, true},
                      ProductionCase{"ScaleBars", [](PageSetup& s) { s.marks.scale = true; }, 0.0, true},
                      // 210.5 x 297.3 mm = 596.69 x 842.74 pt, cut to 596 x 842; the inner frame
                      // keeps its unrounded place: from 297.3 - 10 = 287.3 mm down to -9.7 mm.
                      ProductionCase{"AllMarksChopped",
                                     [](PageSetup& s) {
                                       s.outerWidth = 210.5;
                                       s.outerHeight = 297.3;
                                       s.chopDecimals = 1;
                                       s.bleed = 3;
                                       // Filled by position, one value for each mark; with every
                                       // value true, their order makes no difference.
                                       s.marks = {true, true, true, true, true, true};
                                     },
                                     12.0, true, 596.0, 842.0, Box{10, -9.7, 220, 287.3}}),
    CaseName);

// --- ladders and scale bars ----------------------------------------------------

// The bottom ladder: ticks along x at the trim's middle, every 0.5 mm from the
// outer bleed edge to 10 mm inward, the whole millimetres longer, zero on the trim.
TEST_F(PrintProduction, LadderTicksEveryHalfMillimetreFromTheBleedToTenMillimetresIn) {
  PageSetup setup = Setup();
  setup.bleed = 3;
  setup.marks.ladders = true;
  Write(setup);
  const FileFacts facts = ReadFacts(output_);
  ASSERT_EQ(facts.pages.size(), 1u);
  const double b = Pt(3);
  // With no slug the trim starts at the bleed, so this is 118 mm, or 334.49 pt, from the sheet's
  // left edge.
  const double middle = b + Pt(115);  // the middle of 230 mm
  std::vector<Segment> ticks;
  for (const Segment& s : facts.pages[0].segments) {
    const bool horizontal = std::abs(s.y1 - s.y2) < 1e-9 && s.Length() > 0;
    // Picks the bottom ladder by shape and place: level lines from a form that cross the page's
    // middle. The limit of 11 mm above the trim edge leaves room beyond the last tick at 10 mm and
    // keeps out the ladder at the top.
    if (s.inForm && horizontal && s.x1 < middle && s.x2 > middle && s.y1 < b + Pt(11)) ticks.push_back(s);
  }
  // Sorted by height so that an index stands for a position whatever order the ticks were drawn
  // in.
  std::sort(ticks.begin(), ticks.end(), [](const Segment& a, const Segment& c) { return a.y1 < c.y1; });
  ASSERT_EQ(ticks.size(), 27u);  // 6 across the 3 mm bleed, the zero, 20 inward
  EXPECT_NEAR(ticks.front().y1, 0.0, 1e-9);
  EXPECT_NEAR(ticks[6].y1, b, 1e-9);  // the zero on the trim edge
  EXPECT_NEAR(ticks.back().y1, b + Pt(10), 1e-9);
  for (std::size_t i = 1; i < ticks.size(); ++i) {
    EXPECT_NEAR(ticks[i].y1 - ticks[i - 1].y1, Pt(0.5), 1e-9) << i;
    // Index 0 is the bleed edge at -3 mm and each step is 0.5 mm, so even indexes fall on whole
    // millimetres. Tick 7 at 0.5 mm must not be longer than the zero, and tick 8 at 1 mm must be
    // longer than tick 7.
    const bool whole = (i % 2) == 0;  // tick 6 is the zero
    EXPECT_EQ(ticks[i].Length() > ticks[i - 1].Length(), whole) << i;
  }
}

TEST_F(PrintProduction, ScaleBarsAreOneHundredMillimetresInsideTheInnerFrame) {
  PageSetup setup = Setup();
  setup.marks.scale = true;
  Write(setup);
  const FileFacts facts = ReadFacts(output_);
  ASSERT_EQ(facts.pages.size(), 1u);
  // There is neither bleed nor slug here, so the trim starts at the sheet's corner and no margin
  // has to be added.
  const Box inner{Pt(10), Pt(10), Pt(220), Pt(307)};  // 210 x 297 mm at 10 mm from the left and the top
  int bars = 0;
  int horizontal = 0;
  for (const Segment& s : facts.pages[0].segments) {
    if (!s.inForm) continue;
    EXPECT_TRUE(PointIn(s.x1, s.y1, inner) && PointIn(s.x2, s.y2, inner));
    // Bars are told from their shorter lines by length alone. The counts below then ask for two
    // bars, exactly one of them level.
    if (std::abs(s.Length() - Pt(100)) < 1e-9) {
      ++bars;
      horizontal += std::abs(s.y1 - s.y2) < 1e-9 ? 1 : 0;
    }
  }
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(horizontal, 1);
}

// --- labels clear of lines ------------------------------------------------------

// A word as pdftotext -bbox places it (from the font's ascent and descent), in
// the page's default coordinates.
struct Word {
  Box box;  // x0 y0 x1 y1
  std::string text;
};

// pdftotext measures y downward from the top of the page, so yMin and yMax swap places when turned
// over: on a 900 pt sheet, a word from 100 to 110 comes out as 790 to 800.
std::vector<Word> WordsOnFirstPage(const fs::path& file, double mediaHeight) {
  const auto run = testsupport::RunProgram({"pdftotext", "-bbox", "-f", "1", "-l", "1", file.string(), "-"});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  std::vector<Word> words;
  std::istringstream lines(run.standardOutput);
  std::string line;
  // Reads the line the loop is on, as `line` is captured by reference. The position skips the key,
  // the equals sign and the opening quote: for yMax that is 4 + 2 characters, landing on the first
  // digit.
  const auto value = [&line](const std::string& key) {
    // from_chars: the same full stop under every locale.
    const std::size_t at = line.find(key + "=\"") + key.size() + 2;
    double number = 0.0;
    std::from_chars(line.data() + at, line.data() + line.find('"', at), number);
    return number;
  };
  while (std::getline(lines, line)) {
    if (line.find("<word ") == std::string::npos) continue;
    // The first > ends the opening tag, so the text runs from there to </word>. Character entities
    // are left as they are written.
    const std::size_t textAt = line.find('>') + 1;
    words.push_back({{value("xMin"), mediaHeight - value("yMax"), value("xMax"), mediaHeight - value("yMin")},
                     line.substr(textAt, line.find("</word>") - textAt)});
  }
  return words;
}

// Whether the segment reaches into the box (Liang-Barsky clipping).
bool Touches(const Segment& s, const Box& box) {
  // The stretch of the segment still inside the box, as fractions of its length, cut down by one
  // edge at a time. A segment from (0, 5) to (10, 5) against a box from (4, 4) to (6, 6) enters at
  // 0.4 and leaves at 0.6, so it touches.
  double enter = 0.0, leave = 1.0;
  const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
  for (const auto& [p, q] : {std::pair{-dx, s.x1 - box[0]}, std::pair{dx, box[2] - s.x1}, std::pair{-dy, s.y1 - box[1]},
                             std::pair{dy, box[3] - s.y1}}) {
    // Parallel to this edge, so there is no crossing to work out: the segment is either wholly
    // beyond it or not limited by it. A segment of no length takes this path for all four edges
    // and is tested as a point.
    if (p == 0.0) {
      if (q < 0.0) return false;
      continue;
    }
    const double t = q / p;
    // A negative p means the segment is heading inward across this edge, a positive one outward.
    if (p < 0.0)
      enter = std::max(enter, t);
    else
      leave = std::min(leave, t);
  }
  // Equality counts, so just meeting an edge or a corner is a touch.
  return enter <= leave;
}

// A word that only meets an edge, from either side, does not straddle it.
bool Straddles(const Box& word, const Box& edges) {
  const bool inside = Within(word, edges);
  const bool outside = word[2] <= edges[0] || word[0] >= edges[2] || word[3] <= edges[1] || word[1] >= edges[3];
  return !inside && !outside;
}

struct LabelCase {
  const char* name;
  std::function<void(PageSetup&)> change;
};

class LabelsOfMarks : public PrintProduction, public ::testing::WithParamInterface<LabelCase> {};

// Every label a mark writes (the words under 8 pt: the page's own lines are
// 20 and 40 pt) keeps 0.15 pt clear of every stroked line, lies whole on the
// sheet, and is either inside the trim or outside it, never across its edge.
TEST_P(LabelsOfMarks, TouchNoLineAndStayWholeOnTheSheet) {
  PageSetup setup = Setup();
  GetParam().change(setup);
  Write(setup);
  const FileFacts facts = ReadFacts(output_);
  ASSERT_FALSE(facts.pages.empty());
  const PageFacts& page = facts.pages[0];
  // The rows do not state the slug, so it is worked back from the sheet: a 260 mm wide sheet with
  // a 230 mm trim and 3 mm bleed leaves (260 - 230 - 6) / 2 = 12 mm, making m 15 mm. This uses the
  // unchopped width, so a row that chops the trim would need it handled here.
  const double m = Pt(setup.bleed) + (page.media[2] - Pt(setup.outerWidth) - 2 * Pt(setup.bleed)) / 2;
  const Box trim{m, m, page.media[2] - m, page.media[3] - m};
  int labels = 0;
  for (const Word& word : WordsOnFirstPage(output_, page.media[3])) {
    if (word.box[3] - word.box[1] >= 8.0) continue;
    ++labels;
    SCOPED_TRACE("\"" + word.text + "\" at " + std::to_string(word.box[0]) + " " + std::to_string(word.box[1]));
    EXPECT_TRUE(Within(word.box, page.media));
    EXPECT_FALSE(Straddles(word.box, trim));
    // All lines count, the page's frames as well as those in forms, since a label can run into
    // either.
    for (const Segment& segment : page.segments) {
      EXPECT_FALSE(Touches(segment, Grow(word.box, 0.15)))
          << "line " << segment.x1 << " " << segment.y1 << " to " << segment.x2 << " " << segment.y2;
    }
  }
  // Without this a writer that drew no labels, or labels of 8 pt and more, would pass with nothing
  // checked.
  EXPECT_GT(labels, 0);
}

INSTANTIATE_TEST_SUITE_P(Marks, LabelsOfMarks,
                         ::testing::Values(LabelCase{"AllMarksWithBleed",
                                                     [](PageSetup& s) {
                                                       s.bleed = 3;
                                                       s.marks = {true, true, true, true, true, true};
                                                     }},
                                           LabelCase{
                                               "AllMarksNoBleed",
                                               [](PageSetup& s) { s.marks = {true, true, true, true, true, true}; }},
                                           // The ladder's zero on the sheet's edge, its ten on the inner frame's line.
                                           LabelCase{"LaddersWithoutBleedOrSlug",
                                                     [](PageSetup& s) {
                                                       s.slug = 0.0;
                                                       s.marks.ladders = true;
                                                     }},
                                           LabelCase{"LaddersOnAnInnerFrameSevenIn",
                                                     [](PageSetup& s) {
                                                       s.bleed = 2;
                                                       // Puts the frame's left and top lines at 7 mm,
                                                       // within the 10 mm the ladders reach inward, so
                                                       // labels there have a frame line to avoid. The right
                                                       // and bottom lines end up 13 mm in.
                                                       s.offsetX = 7;
                                                       s.offsetY = 7;
                                                       s.marks.ladders = true;
                                                     }},
                                           LabelCase{"ScaleBarsAndInfoWithoutSlug",
                                                     [](PageSetup& s) {
                                                       s.slug = 0.0;
                                                       s.marks.scale = s.marks.info = true;
                                                     }},
                                           LabelCase{"InfoInAHalfMillimetreSlug",
                                                     [](PageSetup& s) {
                                                       // Half a millimetre is only 1.42 pt, yet at least
                                                       // one label must still be found, whole on the sheet
                                                       // and clear of the trim's edge.
                                                       s.slug = 0.5;
                                                       s.marks.info = true;
                                                     }},
                                           LabelCase{"InfoAndCentreMarksOnAnA4Trim",
                                                     [](PageSetup& s) {
                                                       s.outerWidth = 210;
                                                       s.outerHeight = 297;
                                                       s.innerWidth = 190;
                                                       s.innerHeight = 277;
                                                       s.marks.centre = s.marks.info = true;
                                                     }},
                                           LabelCase{"TenMillimetrePage",
                                                     [](PageSetup& s) {
                                                       // The trim is as wide as a ladder is long, so
                                                       // ladders from opposite edges cover the same ground
                                                       // and labels have very little free space.
                                                       s.outerWidth = s.outerHeight = 10;
                                                       s.innerWidth = s.innerHeight = 6;
                                                       s.offsetX = s.offsetY = 2;
                                                       s.bleed = 1;
                                                       s.marks = {true, true, true, true, true, true};
                                                     }},
                                           LabelCase{"A6WithAllMarks",
                                                     [](PageSetup& s) {
                                                       s.outerWidth = 105;
                                                       s.outerHeight = 148;
                                                       s.innerWidth = 85;
                                                       s.innerHeight = 128;
                                                       s.bleed = 3;
                                                       s.marks = {true, true, true, true, true, true};
                                                     }}),
                         CaseName);

struct BarCase {
  const char* name;
  // Millimetres. The one offset is used from the left and from the top.
  double outerWidth, outerHeight, innerWidth, innerHeight, offset;
  double levelMm, uprightMm;  // 0: no bar
};

class ScaleBarLengths : public PrintProduction, public ::testing::WithParamInterface<BarCase> {};

// The longest of 100, 50 and 20 mm that fits the inner frame, labelled with its length.
TEST_P(ScaleBarLengths, AreTheLongestThatFitTheInnerFrame) {
  const BarCase& c = GetParam();
  PageSetup setup = Setup();
  setup.outerWidth = c.outerWidth;
  setup.outerHeight = c.outerHeight;
  setup.innerWidth = c.innerWidth;
  setup.innerHeight = c.innerHeight;
  setup.offsetX = setup.offsetY = c.offset;
  setup.marks.scale = true;
  Write(setup);
  // A copy, because the FileFacts it comes from is gone at the end of this statement.
  const PageFacts page = ReadFacts(output_).pages.at(0);
  // Left at zero when no bar is found, which is what a row with 0 expects.
  double level = 0.0, upright = 0.0;
  for (const Segment& s : page.segments) {
    // The shortest bar is 20 mm, so 19 mm keeps the bars and drops the small lines drawn with
    // them.
    if (!s.inForm || s.Length() < Pt(19)) continue;
    (std::abs(s.y1 - s.y2) < 1e-9 ? level : upright) = s.Length();
  }
  EXPECT_NEAR(level, Pt(c.levelMm), 1e-9);
  EXPECT_NEAR(upright, Pt(c.uprightMm), 1e-9);
  std::vector<std::string> labels;
  const auto words = WordsOnFirstPage(output_, page.media[3]);
  // A label such as "100 mm" arrives as two words, so the number is the word before each "mm".
  // Writing the bound as i + 1 keeps it right for an empty list, where size() - 1 would wrap
  // around.
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i + 1].text == "mm" && words[i].box[3] - words[i].box[1] < 8.0) labels.push_back(words[i].text);
  }
  std::vector<std::string> expected;
  for (const double length : {c.uprightMm, c.levelMm}) {
    if (length > 0.0) expected.push_back(std::to_string(static_cast<int>(length)));
  }
  // Both lists are sorted as text, so the order in which pdftotext reports the two labels does not
  // matter.
  std::sort(labels.begin(), labels.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(labels, expected);
}

// On Forty the frame spans 5 to 35 mm, so a bar from 13 mm fits 20 (to 33) but not 50 (to 63). On
// InnerFrameOffTheSheet the frame's bottom lies at 200 - 10 - 297 = -107 mm, and neither bar is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Pages, ScaleBarLengths,
    ::testing::Values(BarCase{"DefaultPage", 230, 317, 210, 297, 10, 100, 100},
                      // 8 mm in from 10 mm: 100 mm would end at 118 of the frame's 95 mm across.
                      BarCase{"A6", 105, 148, 85, 128, 10, 50, 100}, BarCase{"Forty", 40, 40, 30, 30, 5, 20, 20},
                      BarCase{"TenMillimetres", 10, 10, 6, 6, 2, 0, 0},
                      // The inner frame's lower left corner off the sheet: no bar rather than one running off it.
                      BarCase{"InnerFrameOffTheSheet", 60, 200, 210, 297, 10, 0, 0}),
    CaseName);

// --- the viewer preference and the info line ---------------------------------

TEST_F(PrintProduction, ActualSizeAsksForNoPrintScaling) {
  PageSetup setup = Setup();
  // The comma makes the write finish before the file is read. The same path is then written again
  // with the option on.
  EXPECT_EQ((Write(setup), ReadFacts(output_).printScaling), "");
  setup.actualSize = true;
  Write(setup);
  const FileFacts facts = ReadFacts(output_);
  EXPECT_EQ(facts.printScaling, "/None");
  ASSERT_EQ(facts.pages.size(), 1u);
  EXPECT_FALSE(facts.pages[0].trim.has_value());  // nothing else changes: no boxes asked for
}

TEST_F(PrintProduction, InfoLineNamesThePageTheTrimTheBleedAndTheBoxes) {
  PageSetup setup = Setup();
  setup.pageCount = 2;
  setup.bleed = 3;
  setup.boxes = true;
  setup.marks.info = true;
  Write(setup);
  // The expected text is that of the second page, so the test also shows that the line changes
  // from page to page. Points are rounded to two decimals: 651.9685 becomes 651.97.
  const std::string text = testsupport::PdfToText(output_).standardOutput;
  EXPECT_NE(
      text.find("Page 2 of 2 | trim 230.00 x 317.00 mm (651.97 x 898.58 pt) | bleed 3.00 mm | boxes Trim Bleed Art"),
      std::string::npos)
      << text;
}

// --- a rendering check ----------------------------------------------------------

// pdftoppm's grey levels, one byte a pixel, rows from the top.
struct GreyImage {
  int width = 0, height = 0;
  std::string pixels;
  // Rows are stored one after another, and x and y must lie inside the image. The cast matters
  // where char is signed: white, 255, would otherwise read as -1.
  int At(int x, int y) const { return static_cast<unsigned char>(pixels[static_cast<std::size_t>(y * width + x)]); }
};

// -singlefile renders one page and leaves the page number out of the name, so the output is
// exactly the stem plus .pgm. Failure throws because a function returning a value cannot use
// ASSERT.
GreyImage Render(const fs::path& file, const fs::path& stem, int dpi) {
  const auto run = testsupport::RunProgram(
      {"pdftoppm", "-gray", "-r", std::to_string(dpi), "-singlefile", file.string(), stem.string()});
  if (run.exitStatus != 0) throw std::runtime_error("pdftoppm failed: " + run.standardError);
  std::ifstream in(stem.string() + ".pgm", std::ios::binary);
  GreyImage image;
  std::string magic;
  int maxValue = 0;
  in >> magic >> image.width >> image.height >> maxValue;
  // One whitespace byte separates the PGM header from the pixels, and >> leaves it in the stream.
  // Left unread, it would shift every pixel by one.
  in.get();
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  in.read(image.pixels.data(), static_cast<std::streamsize>(image.pixels.size()));
  return image;
}

// The darkest pixel in a square of `half` pixels around (x, y) points from the page's lower left.
int Darkest(const GreyImage& image, double x, double y, double pageHeight, int dpi, int half) {
  // Turns points into pixels and flips y, because image rows run from the top. At 150 dpi, 36 pt
  // is pixel 75. The square around it takes up the rounding: with half at 2 it is 5 x 5 pixels.
  const int cx = static_cast<int>(x * dpi / 72.0);
  const int cy = static_cast<int>((pageHeight - y) * dpi / 72.0);
  int darkest = 255;
  for (int py = cy - half; py <= cy + half; ++py) {
    for (int px = cx - half; px <= cx + half; ++px) darkest = std::min(darkest, image.At(px, py));
  }
  return darkest;
}

TEST_F(PrintProduction, RenderedTrimMarkShowsInTheSlugAndTheSlugIsOtherwiseBlank) {
  PageSetup setup = Setup();
  setup.bleed = 3;
  setup.marks.trim = true;
  Write(setup);
  constexpr int kDpi = 150;
  const GreyImage image = Render(output_, folder_.File("render"), kDpi);
  const double b = Pt(3);
  // The slug that trim marks bring when none is set, as the TrimMarks row expects.
  const double s = Pt(12);
  const double m = b + s;
  // About 983.62 pt. The mark is sampled at x = 17.01 and y = 42.52 pt, which at 150 dpi is pixel
  // (35, 1960). The corner sample at s / 8 = 4.25 pt is column 8, so its square covers columns 6
  // to 10 and stays on the image.
  const double mediaHeight = kDefaultTrimHeight + 2 * m;
  // The lower left horizontal trim mark, halfway along, on the trim's bottom edge.
  EXPECT_LT(Darkest(image, m - b - s / 2, m, mediaHeight, kDpi, 2), 160);
  // Inside the bleed beside it nothing is drawn (the frame lies on the trim, 3 mm away).
  EXPECT_EQ(Darkest(image, m - b / 2, m - b / 2, mediaHeight, kDpi, 2), 255);
  // The slug's far corner stays blank.
  EXPECT_EQ(Darkest(image, s / 8, s / 8, mediaHeight, kDpi, 2), 255);
}

// --- off means exactly as before ----------------------------------------------

// sha256 of the files the writer gave before print production existed; every
// option off must keep them byte for byte.
struct IdentityCase {
  const char* name;
  std::function<void(PageSetup&)> change;
  // 64 lowercase hex digits, the form sha256sum prints.
  const char* sha256;
};

class OptionsOff : public PrintProduction, public ::testing::WithParamInterface<IdentityCase> {};

// A hash allows no difference at all, so the writer's output cannot contain anything that varies
// between runs, such as a creation time. The first 64 characters are the hash; the file name
// follows it.
TEST_P(OptionsOff, WriteTheSameBytesAsBefore) {
  PageSetup setup = Setup();
  GetParam().change(setup);
  Write(setup);
  const auto run = testsupport::RunProgram({"sha256sum", output_.string()});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
  EXPECT_EQ(run.standardOutput.substr(0, 64), GetParam().sha256);
}

INSTANTIATE_TEST_SUITE_P(
    Before, OptionsOff,
    ::testing::Values(IdentityCase{"Defaults", [](PageSetup&) {},
                                   "195a744acef5fa8a299330697b41eb41d0b0201fd78c466d0b894ed1c4aeb8b5"},
                      IdentityCase{"ThreePagesChopped",
                                   [](PageSetup& s) {
                                     // The same trim as AllMarksChopped but without marks, bleed
                                     // or boxes, so the chopped page size and several pages are
                                     // held to fixed bytes too.
                                     s.pageCount = 3;
                                     s.outerWidth = 210.5;
                                     s.outerHeight = 297.3;
                                     s.chopDecimals = 1;
                                   },
                                   "ca16dec62130dac41fa27436f2a2d0641f6d73553e69d70d682ad767586feea2"}),
    CaseName);

}  // namespace
