// Duplex backs, written by the page writer and read back with libqpdf: the
// back's inner frame lies at the mirrored place given here in millimetres,
// and every line, text and code of the marks on a back is the front's mirrored.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "ClassicLocale.h"
#include "FramePath.h"
#include "PageSetup.h"
#include "PdfReadBack.h"
#include "RecordingMessages.h"
#include "TempFolder.h"
#include "TextPlacement.h"
#include "WriteFramePages.h"

namespace {

namespace fs = std::filesystem;
using framepagetest::Frames;
using framepagetest::Point;

constexpr auto CaseName = [](const auto& test) { return std::string(test.param.name); };

// Points from millimetres at 72/25.4, worked out here rather than taken from the writer.
constexpr double Pt(double mm) { return mm * 72.0 / 25.4; }

struct Segment {
  Point a, b;
};

struct Text {
  std::string text;
  double size = 0.0;
  Point origin;
};

struct Rect {
  double x0, y0, x1, y1;
};

// What a page draws, in its default coordinates, followed through q/Q,
// translations and form XObjects.
struct Drawn {
  double width = 0.0, height = 0.0;
  std::vector<Segment> segments;
  std::vector<Text> texts;
  std::vector<Rect> rects;
};

class Collector : public QPDFObjectHandle::ParserCallbacks {
 public:
  Collector(QPDFObjectHandle resources, Drawn& drawn, Point shift)
      : resources_(resources), drawn_(drawn), shift_(shift) {}

  void handleObject(QPDFObjectHandle object) override {
    if (!object.isOperator()) {
      operands_.push_back(object);
      return;
    }
    const std::string op = object.getOperatorValue();
    const auto number = [this](std::size_t i) { return operands_.at(i).getNumericValue(); };
    const auto at = [this](double x, double y) { return Point{x + shift_.x, y + shift_.y}; };
    if (op == "q") {
      saved_.push_back(shift_);
    } else if (op == "Q") {
      shift_ = saved_.back();
      saved_.pop_back();
    } else if (op == "cm") {
      EXPECT_TRUE(number(0) == 1.0 && number(1) == 0.0 && number(2) == 0.0 && number(3) == 1.0);
      shift_ = at(number(4), number(5));
    } else if (op == "m") {
      current_ = at(number(0), number(1));
    } else if (op == "l") {
      drawn_.segments.push_back({current_, at(number(0), number(1))});
      current_ = drawn_.segments.back().b;
    } else if (op == "re") {
      const Point corner = at(number(0), number(1));
      drawn_.rects.push_back({corner.x, corner.y, corner.x + number(2), corner.y + number(3)});
    } else if (op == "BT") {
      lineStart_ = {};
    } else if (op == "Tf") {
      fontSize_ = number(1);
    } else if (op == "Td") {
      lineStart_ = {lineStart_.x + number(0), lineStart_.y + number(1)};
    } else if (op == "Tm") {
      lineStart_ = {number(4), number(5)};
    } else if (op == "Tj") {
      drawn_.texts.push_back({operands_.at(0).getStringValue(), fontSize_, at(lineStart_.x, lineStart_.y)});
    } else if (op == "Do") {
      QPDFObjectHandle form = resources_.getKey("/XObject").getKey(operands_.at(0).getName());
      Collector inner(form.getDict().getKey("/Resources"), drawn_, shift_);
      QPDFObjectHandle::parseContentStream(form, &inner);
    }
    operands_.clear();
  }
  void handleEOF() override {}

 private:
  QPDFObjectHandle resources_;
  Drawn& drawn_;
  Point shift_;
  std::vector<Point> saved_;
  std::vector<QPDFObjectHandle> operands_;
  Point current_;
  Point lineStart_;
  double fontSize_ = 0.0;
};

std::vector<Drawn> ReadDrawn(const fs::path& file) {
  const testsupport::ClassicLocale classic;
  QPDF pdf;
  pdf.setAttemptRecovery(false);
  pdf.processFile(file.string().c_str());
  std::vector<Drawn> pages;
  for (QPDFPageObjectHelper page : QPDFPageDocumentHelper(pdf).getAllPages()) {
    Drawn drawn;
    QPDFObjectHandle media = page.getAttribute("/MediaBox", false);
    drawn.width = media.getArrayItem(2).getNumericValue();
    drawn.height = media.getArrayItem(3).getNumericValue();
    Collector collector(page.getAttribute("/Resources", false), drawn, {});
    page.parseContents(&collector);
    pages.push_back(std::move(drawn));
  }
  EXPECT_FALSE(pdf.anyWarnings());
  return pages;
}

PageSetup Asymmetric(DuplexBinding binding, bool landscape, const fs::path& output) {
  PageSetup setup;
  setup.outputPath = output.string();
  setup.duplex = binding;
  setup.pageCount = 2;
  setup.outerWidth = landscape ? 317.0 : 230.0;
  setup.outerHeight = landscape ? 230.0 : 317.0;
  setup.innerWidth = landscape ? 280.0 : 180.0;
  setup.innerHeight = landscape ? 180.0 : 280.0;
  setup.offsetX = landscape ? 12.0 : 7.0;
  setup.offsetY = landscape ? 7.0 : 12.0;
  return setup;
}

void Write(const PageSetup& setup) {
  framepagetest::RecordingMessages messages;
  std::ostringstream standardOutput;
  ASSERT_EQ(WriteFramePages(setup, messages, standardOutput), WriteOutcome::Written) << standardOutput.str();
}

// A page of outer x outer mm whose inner frame is at left, top, width, height mm.
Frames FramesMm(double outerWidth, double outerHeight, double left, double top, double width, double height) {
  return {Pt(outerWidth),        Pt(outerHeight),  Pt(left),
          Pt(outerHeight - top), Pt(left + width), Pt(outerHeight - top - height)};
}

// --- the inner frame of a back ----------------------------------------------------

struct BackCase {
  const char* name;
  DuplexBinding binding;
  bool landscape;
  double backLeft, backTop;  // mm, worked out by hand from the front's offsets
  const char* backLine;
};

class Backs : public ::testing::TestWithParam<BackCase> {};

// 230 x 317 mm, inner 180 x 280 at 7 mm from the left and 12 from the top
// (landscape: the page and the frame turned, offsets 12 and 7).
TEST_P(Backs, InnerFrameLiesAtTheMirroredPlace) {
  const BackCase& c = GetParam();
  testsupport::TempFolder folder;
  const fs::path file = folder.File("duplex.pdf");
  const PageSetup setup = Asymmetric(c.binding, c.landscape, file);
  Write(setup);
  const testsupport::PdfReadBack read = testsupport::ReadPdf(file);
  ASSERT_EQ(read.pages.size(), 2U);
  const double w = setup.outerWidth, h = setup.outerHeight;
  const auto front = framepagetest::StrokedPath(read.pages[0].operations);
  const auto back = framepagetest::StrokedPath(read.pages[1].operations);
  EXPECT_EQ(
      framepagetest::PathDifference(front, framepagetest::FramePath(FramesMm(w, h, setup.offsetX, setup.offsetY,
                                                                             setup.innerWidth, setup.innerHeight))),
      "");
  EXPECT_EQ(framepagetest::PathDifference(back, framepagetest::FramePath(FramesMm(
                                                    w, h, c.backLeft, c.backTop, setup.innerWidth, setup.innerHeight))),
            "");

  // The back keeps its number line for measure, and says whose back it is.
  std::vector<std::string> backTexts;
  for (const auto& placed : framepagetest::PlacedTexts(read.pages[1].operations)) backTexts.push_back(placed.text);
  ASSERT_EQ(backTexts.size(), 3U);
  EXPECT_EQ(backTexts[0], "Test page Page 2");
  EXPECT_EQ(backTexts[2], c.backLine);
}

INSTANTIATE_TEST_SUITE_P(Duplex, Backs,
                         ::testing::Values(BackCase{"LongEdgePortraitSwapsLeftAndRight", DuplexBinding::LongEdge, false,
                                                    43.0, 12.0, "back of page 1 (long edge)"},
                                           BackCase{"ShortEdgePortraitSwapsTopAndBottom", DuplexBinding::ShortEdge,
                                                    false, 7.0, 25.0, "back of page 1 (short edge)"},
                                           BackCase{"LongEdgeLandscapeSwapsTopAndBottom", DuplexBinding::LongEdge, true,
                                                    12.0, 43.0, "back of page 1 (long edge)"},
                                           BackCase{"ShortEdgeLandscapeSwapsLeftAndRight", DuplexBinding::ShortEdge,
                                                    true, 25.0, 7.0, "back of page 1 (short edge)"}),
                         CaseName);

// --- the marks of a back ------------------------------------------------------------

Point Mirrored(Point p, const Drawn& page, bool leftRight) {
  return leftRight ? Point{page.width - p.x, p.y} : Point{p.x, page.height - p.y};
}

bool Near(Point a, Point b) { return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6; }

// How many of `segments` have no twin among `others`, either way round.
std::size_t Unmatched(const std::vector<Segment>& segments, std::vector<Segment> others) {
  std::size_t unmatched = 0;
  for (const Segment& s : segments) {
    const auto twin = std::find_if(others.begin(), others.end(), [&](const Segment& o) {
      return (Near(s.a, o.a) && Near(s.b, o.b)) || (Near(s.a, o.b) && Near(s.b, o.a));
    });
    if (twin == others.end()) {
      ++unmatched;
    } else {
      others.erase(twin);
    }
  }
  return unmatched;
}

// The origin a text of the front takes on the back: its box mirrored, the text
// itself not, so the far end of the box becomes its near end.
Point MirroredOrigin(const Text& text, const Drawn& page, bool leftRight) {
  const double scale = text.size / 1000.0;
  const Point mirrored = Mirrored(text.origin, page, leftRight);
  return leftRight ? Point{mirrored.x - framepagetest::HelveticaBoldWidth(text.text) * scale, mirrored.y}
                   : Point{mirrored.x, mirrored.y - framepagetest::kHelveticaBoldCapHeight * scale};
}

// The page's own lines stay in place; the info line names the page.
bool IsPageText(const std::string& text) {
  return text.find("Page") != std::string::npos || text.find(" x ") != std::string::npos ||
         text.find("back of") != std::string::npos;
}

Rect Bounds(const std::vector<Rect>& rects) {
  Rect bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Rect& r : rects) {
    bounds = {std::min(bounds.x0, r.x0), std::min(bounds.y0, r.y0), std::max(bounds.x1, r.x1),
              std::max(bounds.y1, r.y1)};
  }
  return bounds;
}

struct MarksCase {
  const char* name;
  DuplexBinding binding;
  bool leftRight;
  double bleed;
  std::optional<double> slug;
};

class MirroredMarks : public ::testing::TestWithParam<MarksCase> {};

// Every mark: trim and registration marks, centre marks, ladders, scale bars,
// the info line and the code, in the slug and (slug 0) inside the inner frame.
TEST_P(MirroredMarks, EveryLineTextAndCodeOfTheBackIsTheFrontsMirrored) {
  const MarksCase& c = GetParam();
  testsupport::TempFolder folder;
  const fs::path file = folder.File("marks.pdf");
  PageSetup setup = Asymmetric(c.binding, false, file);
  setup.bleed = c.bleed;
  setup.slug = c.slug;
  // Without a slug, only the marks that go inside the frame: trim, registration and centre marks need one.
  const bool slug = c.slug.value_or(1.0) > 0.0;
  setup.marks = {slug, slug, true, slug, true, true, true};
  Write(setup);
  const std::vector<Drawn> pages = ReadDrawn(file);
  ASSERT_EQ(pages.size(), 2U);
  const Drawn& front = pages[0];
  const Drawn& back = pages[1];

  std::vector<Segment> mirrored;
  for (const Segment& s : front.segments) {
    mirrored.push_back({Mirrored(s.a, front, c.leftRight), Mirrored(s.b, front, c.leftRight)});
  }
  ASSERT_GT(front.segments.size(), slug ? 400U : 250U) << "ladders, bars and (with a slug) targets are drawn";
  EXPECT_EQ(back.segments.size(), front.segments.size());
  EXPECT_EQ(Unmatched(mirrored, back.segments), 0U);

  std::size_t markTexts = 0;
  for (const Text& text : front.texts) {
    if (IsPageText(text.text) && text.text.find("trim") == std::string::npos) continue;
    ++markTexts;
    const Point expected = MirroredOrigin(text, front, c.leftRight);
    // The info line's page number differs; its digits are as wide as the front's.
    const bool found = std::any_of(back.texts.begin(), back.texts.end(), [&](const Text& t) {
      return t.size == text.size && t.text.size() == text.text.size() && Near(t.origin, expected);
    });
    EXPECT_TRUE(found) << "\"" << text.text << "\" at " << text.origin << " has no mirrored twin at " << expected;
  }
  EXPECT_GT(markTexts, 40U) << "ladder numbers, bar labels and the info line";

  const Rect frontCode = Bounds(front.rects), backCode = Bounds(back.rects);
  const Point low = Mirrored({frontCode.x0, frontCode.y0}, front, c.leftRight);
  const Point high = Mirrored({frontCode.x1, frontCode.y1}, front, c.leftRight);
  EXPECT_TRUE(Near({std::min(low.x, high.x), std::min(low.y, high.y)}, {backCode.x0, backCode.y0}) &&
              Near({std::max(low.x, high.x), std::max(low.y, high.y)}, {backCode.x1, backCode.y1}))
      << "the code's modules from " << Point{backCode.x0, backCode.y0} << " to " << Point{backCode.x1, backCode.y1};
}

INSTANTIATE_TEST_SUITE_P(
    Duplex, MirroredMarks,
    ::testing::Values(MarksCase{"LongEdgeInTheSlug", DuplexBinding::LongEdge, true, 3.0, std::nullopt},
                      MarksCase{"ShortEdgeInTheSlug", DuplexBinding::ShortEdge, false, 3.0, std::nullopt},
                      MarksCase{"LongEdgeInsideTheFrame", DuplexBinding::LongEdge, true, 0.0, 0.0},
                      MarksCase{"ShortEdgeInsideTheFrame", DuplexBinding::ShortEdge, false, 0.0, 0.0}),
    CaseName);

// A mixed-size job cycles its sizes sheet by sheet: a back has its front's size.
TEST(DuplexSizes, BothSidesOfASheetTakeOneSize) {
  testsupport::TempFolder folder;
  PageSetup setup;
  setup.outputPath = folder.File("mixed.pdf").string();
  setup.duplex = DuplexBinding::LongEdge;
  setup.pageCount = 5;
  setup.sizeCycle = {{210, 297, 190, 277, 10, 10}, {148, 210, 128, 190, 10, 10}};
  Write(setup);
  std::vector<std::array<double, 2>> sizes;
  for (const Drawn& page : ReadDrawn(setup.outputPath)) sizes.push_back({page.width, page.height});
  const std::array<double, 2> a4{Pt(210), Pt(297)}, a5{Pt(148), Pt(210)};
  ASSERT_EQ(sizes.size(), 5U);
  const std::vector<std::array<double, 2>> expected{a4, a4, a5, a5, a4};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_NEAR(sizes[i][0], expected[i][0], 1e-9) << "page " << i + 1;
    EXPECT_NEAR(sizes[i][1], expected[i][1], 1e-9) << "page " << i + 1;
  }
}

}  // namespace
