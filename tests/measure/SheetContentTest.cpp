// The content interpreter and the finder on sheets built in memory with libqpdf:
// the path forms a frame may take, text pieced together from show operators and
// subset fonts, and hostile content, each refused by name.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "FindTestPages.h"
#include "Limits.h"
#include "MeasureFile.h"
#include "SheetContent.h"

namespace {

using measure::Limits;
using measure::SheetDrawing;

// One sheet: its content, Form XObjects /X0, /X1, ... (each with its content;
// every form and the page see all forms by those names) and a font /F1.
struct Sheet {
  std::string content;
  std::vector<std::string> forms;
  std::string fontToUnicode;  // a /ToUnicode CMap for /F1, or none
  bool compressed = false;
};

// Fills an empty `pdf` with one page and returns that page's handle. The objects belong to `pdf`,
// so it must outlive the handle and whatever is reached through it.
QPDFObjectHandle MakeSheet(QPDF& pdf, const Sheet& sheet) {
  pdf.emptyPDF();
  auto xobjects = QPDFObjectHandle::newDictionary();
  auto resources = QPDFObjectHandle::newDictionary();
  auto font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>");
  if (!sheet.fontToUnicode.empty()) font.replaceKey("/ToUnicode", pdf.newStream(sheet.fontToUnicode));
  auto fonts = QPDFObjectHandle::newDictionary();
  fonts.replaceKey("/F1", pdf.makeIndirectObject(font));
  // Handles to a dictionary share it, so the forms put into `xobjects` further down still appear
  // under these resources.
  resources.replaceKey("/Font", fonts);
  resources.replaceKey("/XObject", xobjects);
  // Made indirect because the forms point back to the resources that list them; a direct
  // dictionary cannot contain itself, while a reference can close the circle.
  resources = pdf.makeIndirectObject(resources);
  for (std::size_t i = 0; i < sheet.forms.size(); ++i) {
    QPDFObjectHandle form = pdf.newStream(sheet.forms[i]);
    form.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // The box also clips what a form draws: the path cases below place a frame at x = 1010, just
    // beyond it, and expect nothing.
    form.getDict().replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 1000 1000]"));
    form.getDict().replaceKey("/Resources", resources);
    xobjects.replaceKey("/X" + std::to_string(i), form);
  }
  auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 1000 1000] >>");
  page.replaceKey("/Resources", resources);
  page.replaceKey("/Contents", pdf.newStream(sheet.content));
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  return QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
}

// The document is gone once this returns, so callers can look only at what the SheetDrawing itself
// holds. Tests that alter the page first call MakeSheet and InterpretSheet themselves.
SheetDrawing Interpret(const Sheet& sheet, const Limits& limits = Limits{}) {
  QPDF pdf;
  return measure::InterpretSheet(MakeSheet(pdf, sheet), limits);
}

std::string Repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += text;
  return out;
}

// 1e308 as a PDF writes it: times ten it is no longer finite.
const std::string kHuge = "1" + std::string(308, '0');

// --- path forms --------------------------------------------------------------

struct PathCase {
  // Becomes part of the GoogleTest name through the lambda at the end of the suite, so it must be
  // unique there and made of letters, digits and underscores.
  const char* name;
  std::string content;
  // How many outlines must be kept; 0 means that the content is read but no frame comes of it.
  std::size_t outlines;
  std::vector<std::string> forms = {};
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class PathForms : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathForms, StrokedClosedFourSidedOutlinesAreKept) {
  const PathCase& c = GetParam();
  const SheetDrawing drawing = Interpret({c.content, c.forms, {}});
  // The count has to match before the geometry is looked at; with 0 expected, the loop below has
  // nothing to check.
  ASSERT_EQ(drawing.outlines.size(), c.outlines);
  for (const auto& outline : drawing.outlines) {
    // Every kept outline here is the 200 x 100 rectangle at (10, 20), however drawn.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    // Comparing the extent rather than the corners in order lets a case start at whichever corner
    // and run in either direction.
    for (const auto corner : outline.corners) {
      minX = std::min(minX, corner.x), maxX = std::max(maxX, corner.x);
      minY = std::min(minY, corner.y), maxY = std::max(maxY, corner.y);
    }
    EXPECT_DOUBLE_EQ(minX, 10.0);
    EXPECT_DOUBLE_EQ(maxX, 210.0);
    EXPECT_DOUBLE_EQ(minY, 20.0);
    EXPECT_DOUBLE_EQ(maxY, 120.0);
  }
}

// Cases differ in one detail each from a plain frame. In scaled_by_cm, 5 10 100 50 doubled is 10
// 20 200 100. In points_in_line_and_close_stroke, 110 20 lies on the side from 10 to 210 and must
// not count as a fifth corner. In bad_tokens_around, `re` has to use the last four of many
// operands. In clip_path_painted_itself the first frame is stroked, then two clips without common
// area hide the second. The first three image cases have 4 data bytes, `EI x`, so the first EI is
// data and the second ends the image.
INSTANTIATE_TEST_SUITE_P(
    Content, PathForms,
    ::testing::Values(
        PathCase{"five_points_back_to_the_start", "10 20 m 10 120 l 210 120 l 210 20 l 10 20 l S", 1},
        PathCase{"re", "10 20 200 100 re S", 1}, PathCase{"re_with_negative_height", "10 120 200 -100 re S", 1},
        PathCase{"other_corner_other_direction_closed_by_h", "210 120 m 10 120 l 10 20 l 210 20 l h S", 1},
        PathCase{"points_in_line_and_close_stroke", "10 20 m 110 20 l 210 20 l 210 120 l 10 120 l s", 1},
        PathCase{"scaled_by_cm", "2 0 0 2 0 0 cm 5 10 100 50 re S", 1},
        PathCase{"fill_and_stroke", "10 20 200 100 re B", 1},
        PathCase{"two_subpaths_in_one_stroke", "10 20 200 100 re 10 20 m 210 20 l 210 120 l 10 120 l h S", 2},
        PathCase{"inside_a_form", "/X0 Do", 0},  // the form list is empty: nothing drawn
        PathCase{"open_three_sides", "10 20 m 210 20 l 210 120 l 10 120 l S", 0},
        PathCase{"filled_only", "10 20 200 100 re f", 0}, PathCase{"clip_only", "10 20 200 100 re W n", 0},
        PathCase{"with_a_curve", "10 20 m 210 20 l 210 120 l 10 120 10 120 10 120 c h S", 0},
        PathCase{"not_a_parallelogram", "10 20 m 210 20 l 250 120 l 10 120 l h S", 0},
        PathCase{"zero_width", "10 20 0 100 re S", 0},
        PathCase{"non_finite_matrix", kHuge + " 0 0 " + kHuge + " 0 0 cm 10 0 0 10 0 0 cm 10 20 200 100 re S", 0},
        PathCase{"singular_matrix", "0 0 0 0 0 0 cm 10 20 200 100 re S", 0},
        PathCase{"lineto_without_moveto_then_a_frame", "5 5 l S 10 20 200 100 re S", 1},
        PathCase{"lone_moves_and_a_curve_before_a_frame",
                 Repeat("5 5 m ", 10) + "0 0 m 1 1 2 2 3 3 c 7 7 m 10 20 200 100 re S", 1},
        PathCase{"a_lone_move_after_a_closed_frame", "10 20 200 100 re 5 5 m S", 1},
        PathCase{"bad_tokens_around", "} ) 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 10 20 200 100 re S", 1},
        // A clip only hides what lies wholly outside it; a frame on its edge shows.
        PathCase{"on_the_edge_of_its_clip", "10 20 200 100 re W n 10 20 200 100 re S", 1},
        PathCase{"clip_elsewhere", "300 300 10 10 re W n 10 20 200 100 re S", 0},
        PathCase{"clipped_to_nothing", "0 0 0 0 re W n 10 20 200 100 re S", 0},
        PathCase{"clip_undone_by_Q", "q 0 0 0 0 re W* n Q 10 20 200 100 re S", 1},
        PathCase{"clip_path_painted_itself", "10 20 200 100 re W S 300 300 10 10 re W n 10 20 200 100 re S", 1},
        PathCase{"inside_the_form_bounding_box", "/X0 Do", 1, {"10 20 200 100 re S"}},
        PathCase{"outside_the_form_bounding_box", "/X0 Do", 0, {"1010 20 200 100 re S"}},
        // Inline image data of the length the dictionary fixes, beginning with "EI ".
        PathCase{"after_gray_image_data_EI", "BI /W 4 /H 1 /BPC 8 /CS /G ID EI x EI 10 20 200 100 re S", 1},
        PathCase{"after_image_mask_data_EI", "BI /IM true /W 16 /H 2 ID EI x EI 10 20 200 100 re S", 1},
        PathCase{"after_indexed_image_data_EI",
                 "BI /W 4 /H 1 /BPC 8 /CS [/I /RGB 1 <000000FFFFFF>] /DP << /K -1 >> ID EI x EI 10 20 200 100 re S", 1},
        PathCase{"after_filtered_image", "BI /W 1 /H 1 /BPC 8 /CS /G /F [/AHx] ID 00> EI 10 20 200 100 re S", 1}),
    [](const auto& row) { return std::string(row.param.name); });

// Checks that transformations combine from the inside out, the form's /Matrix first and the page's
// cm last, and that a form leaves the graphics state of its caller as it was.
TEST(FormXObjects, MatricesMultiplyAndStateIsRestored) {
  Sheet sheet;
  sheet.content = "q 1 0 0 1 100 0 cm /X0 Do Q 10 20 200 100 re S";
  // /X0 closes three more states than it opened. If those Q operators reached the page's stack,
  // they would disturb the state that the page's own Q restores.
  sheet.forms = {"2 0 0 2 0 0 cm /X1 Do Q Q Q", "0 0 10 10 re S"};
  QPDF pdf;
  QPDFObjectHandle page = MakeSheet(pdf, sheet);
  // /X1 gets a /Matrix: a further translation inside the form's own scaling.
  auto xobjects = page.getKey("/Resources").getKey("/XObject");
  // Works on the page already built, because getKey returns handles to the same underlying
  // objects, not copies.
  xobjects.getKey("/X1").getDict().replaceKey("/Matrix", QPDFObjectHandle::parse("[1 0 0 1 5 7]"));
  const SheetDrawing drawing = measure::InterpretSheet(page, Limits{});
  ASSERT_EQ(drawing.outlines.size(), 2u);
  // (0,0) -> +(5,7) -> x2 -> +(100,0)
  EXPECT_DOUBLE_EQ(drawing.outlines[0].corners[0].x, 110.0);
  EXPECT_DOUBLE_EQ(drawing.outlines[0].corners[0].y, 14.0);
  // The corner opposite the start has x = 10 in the form: (10 + 5) x 2 + 100 = 130.
  EXPECT_DOUBLE_EQ(drawing.outlines[0].corners[2].x, 130.0);
  // The form's extra Q cannot undo the page's state: the last frame is untransformed.
  EXPECT_DOUBLE_EQ(drawing.outlines[1].corners[0].x, 10.0);
}

// --- text --------------------------------------------------------------------

struct TextCase {
  const char* name;
  std::string content;
  // The expected texts in drawing order; the whole vector is compared, so a surplus line fails as
  // much as a missing one.
  std::vector<std::string> lines;
  // Goes to the sheet as its font's character map, for the case whose codes are not the characters
  // themselves.
  std::string toUnicode;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextLines : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextLines, ArePiecedTogetherByBaseline) {
  const TextCase& c = GetParam();
  const SheetDrawing drawing = Interpret({c.content, {}, c.toUnicode});
  std::vector<std::string> lines;
  for (const auto& line : drawing.lines) lines.push_back(line.text);
  EXPECT_EQ(lines, c.lines);
}

// Covers the three ways a map can name a target. The bfchar entries give codes one by one. The
// range 03 to 04 counts up from 0067, so 04 means 0068. The range 05 to 07 takes its targets from
// an array, the last of them a surrogate pair that must come out as one character of four UTF-8
// bytes.
const char* const kSubsetCMap =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /X def\n"
    "1 begincodespacerange <00> <ff> endcodespacerange\n"
    "2 beginbfchar <01> <0050> <02> <0061> endbfchar\n"
    "2 beginbfrange <03> <04> <0067> <05> <07> [<0020> <0033> <D83DDE00>] endbfrange\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end\n";

// Shows that pieces join while the baseline stays the same and that leaving it starts a new line.
// A move along the baseline adds no space, so `Page` and `5` read as `Page5`. In
// a_long_line_keeps_its_tail, 10,000 letters precede ` Page 3`; those 7 characters plus
// kTextLineTail - 7 letters make exactly kTextLineTail, so the front is cut and the page number
// survives. Text without a font, in render modes 3 and 7, clipped away or placed by a matrix that
// overflows gives no line.
INSTANTIATE_TEST_SUITE_P(
    Content, TextLines,
    ::testing::Values(
        TextCase{"one_show", "BT /F1 40 Tf 100 400 Td (Test page Page 1) Tj ET", {"Test page Page 1"}, ""},
        TextCase{"pieces_without_moves",
                 "BT /F1 40 Tf 100 400 Td (Test ) Tj (page Page 12) Tj ET",
                 {"Test page Page 12"},
                 ""},
        TextCase{"TJ_with_kerning", "BT /F1 40 Tf 100 400 Td [(Pa) -20 (ge) 120 ( 4)] TJ ET", {"Page 4"}, ""},
        TextCase{"moves_along_the_baseline", "BT /F1 10 Tf 100 400 Td (Page) Tj 30 0 Td (5) Tj ET", {"Page5"}, ""},
        TextCase{"two_lines",
                 "BT /F1 40 Tf 100 400 Td (Page 1) Tj 0 -100 Td (230.00 x 317.00) Tj ET",
                 {"Page 1", "230.00 x 317.00"},
                 ""},
        TextCase{"T_star_and_quote", "BT /F1 10 Tf 12 TL 0 500 Td (a) Tj T* (b) Tj (c) ' ET", {"a", "b", "c"}, ""},
        TextCase{"rotated_text_matrix", "BT /F1 1 Tf 0 20 -20 0 300 100 Tm (Page 9) Tj ET", {"Page 9"}, ""},
        TextCase{"subset_codes_through_ToUnicode",
                 "BT /F1 10 Tf 1 1 Td <0102030405060407> Tj ET",
                 {"Pagh 3h\xF0\x9F\x98\x80"},
                 kSubsetCMap},
        TextCase{"no_font", "BT 100 400 Td (Page 2) Tj ET", {}, ""},
        TextCase{"a_long_line_keeps_its_tail",
                 "BT /F1 10 Tf 1 1 Td " + Repeat("(x) Tj ", 10'000) + "( Page 3) Tj ET",
                 {std::string(measure::kTextLineTail - 7, 'x') + " Page 3"},
                 ""},
        TextCase{"invisible_render_mode", "BT /F1 10 Tf 3 Tr 1 1 Td (Page 1) Tj ET", {}, ""},
        TextCase{"clip_only_render_mode", "BT /F1 10 Tf 7 Tr 1 1 Td (Page 1) Tj ET", {}, ""},
        TextCase{"visible_again", "BT /F1 10 Tf 3 Tr 1 1 Td (Page 1) Tj 0 Tr 0 -20 Td (Page 2) Tj ET", {"Page 2"}, ""},
        TextCase{"clipped_to_nothing", "0 0 0 0 re W n BT /F1 10 Tf 1 1 Td (Page 1) Tj ET", {}, ""},
        TextCase{"non_finite_text_matrix",
                 "BT /F1 10 Tf " + kHuge + " 0 0 " + kHuge + " " + kHuge + " 0 Tm (Page 2) Tj ET",
                 {},
                 ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Both helpers return an optional, so a line that does not fit is told apart from one that holds a
// number. Spaces are optional in either form, between `Page` and its digits as well as around the
// x.
TEST(TestPageLines, PageNumberAndSize) {
  EXPECT_EQ(measure::PageNumberOf("Test page Page 12"), 12);
  EXPECT_EQ(measure::PageNumberOf(" Page 1 "), 1);
  EXPECT_EQ(measure::PageNumberOf("TestPage7"), 7);
  EXPECT_EQ(measure::PageNumberOf("Page"), std::nullopt);
  EXPECT_EQ(measure::PageNumberOf("Page x1"), std::nullopt);
  // Twenty digits do not fit an integer; the result must be no number rather than a wrapped or
  // capped one.
  EXPECT_EQ(measure::PageNumberOf("Page 99999999999999999999"), std::nullopt);
  EXPECT_EQ(measure::SizeOf("230.00 x 317.00"), std::make_pair(230.0, 317.0));
  EXPECT_EQ(measure::SizeOf("230.00x317.00"), std::make_pair(230.0, 317.0));
  // Half a size is no size: the second number is required.
  EXPECT_EQ(measure::SizeOf("230.00 x "), std::nullopt);
  EXPECT_EQ(measure::SizeOf("a x b"), std::nullopt);
}

// --- hostile content -----------------------------------------------------------

struct HostileCase {
  const char* name;
  Sheet sheet;
  std::string refusal;  // a part of the message; empty: read without refusal
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileContent : public ::testing::TestWithParam<HostileCase> {};

// Lowers the limits so that short contents can cross them; whatever is not set here keeps its
// default. The refusal texts in the cases quote these values, so a change here needs the same
// change there.
Limits SmallLimits() {
  Limits limits;
  limits.operatorsPerSheet = 100'000;
  // 1 << 20 is 1,048,576 bytes, the figure that the font test further down looks for in the
  // message.
  limits.contentBytesPerSheet = 1u << 20;
  limits.shapesPerSheet = 1000;
  limits.markedContentDepth = 1000;
  return limits;
}

// Runs the case under the small limits and, where a refusal is expected, looks for its text in the
// message. An exception of another type is not caught here and fails the test.
TEST_P(HostileContent, IsRefusedByNameQuickly) {
  const HostileCase& c = GetParam();
  const auto start = std::chrono::steady_clock::now();
  if (c.refusal.empty()) {
    EXPECT_NO_THROW(Interpret(c.sheet, SmallLimits()));
  } else {
    try {
      Interpret(c.sheet, SmallLimits());
      // Reached when the content was read to its end; it records the failure without throwing, so
      // the catch below does not see it.
      ADD_FAILURE() << "not refused";
    } catch (const measure::ContentRefused& refusal) {
      EXPECT_NE(std::string(refusal.what()).find(c.refusal), std::string::npos) << refusal.what();
    }
  }
  // Not a timing assertion: a hang would show as the test's timeout, this only names it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// Chain(3) gives `/X1 Do`, `/X2 Do` and an empty form, so drawing /X0 nests exactly `depth` forms.
// The cases use 32, which is still read, and 40, which is refused.
std::vector<std::string> Chain(int depth) {
  std::vector<std::string> forms;
  for (int i = 0; i < depth; ++i) forms.push_back(i + 1 < depth ? "/X" + std::to_string(i + 1) + " Do" : "");
  return forms;
}

// The cases use a depth of 30, below the 32 levels allowed, so the nesting limit does not step in
// and the count of operators has to stop the doubling. The last form alone would be drawn 2^29
// times.
std::vector<std::string> FanOut(int depth) {  // each form draws the next twice: 2^depth uses
  std::vector<std::string> forms;
  for (int i = 0; i < depth; ++i) {
    forms.push_back(i + 1 < depth ? Repeat("/X" + std::to_string(i + 1) + " Do ", 2) : "");
  }
  return forms;
}

// Several cases sit right at a limit: 1001 open q against 1000, 100,001 moves against 100,000.
// Surplus closing operators are harmless, so Q_without_q and EMC_without_BMC expect no refusal.
// The 5000 filled rectangles pass because the limit counts stroked outlines. In
// form_content_too_large a form of 200,000 bytes is drawn 8 times; five readings make 1,000,000
// bytes and the sixth goes past 1,048,576, so a form's bytes have to count again on each use.
INSTANTIATE_TEST_SUITE_P(
    Content, HostileContent,
    ::testing::Values(
        HostileCase{"form_draws_itself", {"/X0 Do", {"/X0 Do"}, {}}, "draws itself"},
        HostileCase{"two_forms_draw_each_other", {"/X0 Do", {"/X1 Do", "/X0 Do"}, {}}, "draws itself"},
        HostileCase{"forms_nested_too_deep", {"/X0 Do", Chain(40), {}}, "nested deeper than 32 levels"},
        HostileCase{"forms_nested_to_the_limit", {"/X0 Do", Chain(32), {}}, ""},
        HostileCase{"forms_fanning_out", {"/X0 Do", FanOut(30), {}}, "content operators"},
        HostileCase{"too_many_operators", {Repeat("0 0 m ", 100'001), {}, {}}, "more than 100000 content operators"},
        HostileCase{"q_without_Q", {Repeat("q ", 1001), {}, {}}, "graphics states (q) nested deeper than 1000"},
        HostileCase{"Q_without_q", {Repeat("Q ", 1000), {}, {}}, ""},
        HostileCase{
            "BMC_without_EMC", {Repeat("/X BMC ", 1001), {}, {}}, "sections (BMC, BDC) nested deeper than 1000"},
        HostileCase{"EMC_without_BMC", {Repeat("EMC ", 1000) + "/X0 Do", {"/Y BMC EMC EMC"}, {}}, ""},
        HostileCase{
            "too_many_outlines", {Repeat("0 0 1 1 re S ", 1001), {}, {}}, "more than 1000 stroked four-sided outlines"},
        HostileCase{"too_many_outlines_in_one_path",
                    {Repeat("0 0 1 1 re ", 1001) + "S", {}, {}},
                    "more than 1000 stroked four-sided outlines"},
        HostileCase{"many_rectangles_in_one_filled_path", {Repeat("0 0 1 1 re ", 5000) + "f", {}, {}}, ""},
        HostileCase{"content_too_large", {std::string(2u << 20, ' '), {}, {}}, "bytes of decoded content"},
        HostileCase{"form_content_too_large",
                    {Repeat("/X0 Do ", 8), {std::string(200'000, ' ')}, {}},
                    "bytes of decoded content"},
        HostileCase{"deep_arrays_and_dictionaries", {Repeat("[", 5000) + Repeat("<<", 5000) + " S", {}, {}}, ""},
        HostileCase{"unterminated_string_and_inline_image", {"BI /W 1 /H 1 ID \xff\xfe", {}, {}}, ""},
        HostileCase{"nan_and_absurd_numbers",
                    {"nan 0 0 1 0 0 cm 1e400 2 m 3 -1e400 l 99999999999999999999 0 re S", {}, {}},
                    ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The tail of an overlong token is the token's own bytes: a frame there is not drawn.
TEST(HostileContent, ATokenOverTheLimitEndsItsStream) {
  Limits limits;
  limits.tokenBytes = 64;
  Sheet sheet;
  // One frame stands inside the string and an identical one after it. The string is longer than
  // the 64 bytes allowed, so reading stops there and neither may be drawn.
  sheet.content = "(" + std::string(100, 'x') + " 10 20 200 100 re S) Tj 10 20 200 100 re S";
  sheet.forms = {};
  const SheetDrawing drawing = Interpret(sheet, limits);
  EXPECT_EQ(drawing.outlines.size(), 0u);
  // Going over this limit is no refusal: InterpretSheet returns normally and leaves a note about
  // what was not read.
  ASSERT_EQ(drawing.notes.size(), 1u);
  EXPECT_EQ(drawing.notes[0], "a token over 64 bytes ends the reading of its content stream: the rest is not read");
  // Within the limit the same string is only a string.
  EXPECT_EQ(Interpret(sheet).outlines.size(), 1u);
}

// Fonts given directly in the resources cannot be known again by their object:
// each reading of their maps counts, so thousands of names cannot make it endless.
TEST(HostileContent, FontsReadAgainAndAgainCountAgainstTheBytes) {
  // Measures the cost of character maps in bytes: 300 direct fonts share one map of 100,002 bytes,
  // so the eleventh reading already exceeds the 1,048,576 bytes that SmallLimits allows.
  QPDF pdf;
  MakeSheet(pdf, {"", {}, {}});
  QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle();
  // A single PDF comment line: it maps no codes, so the only thing it adds is its length.
  QPDFObjectHandle map = pdf.newStream("%" + std::string(100'000, 'x') + "\n");
  auto fonts = QPDFObjectHandle::newDictionary();
  std::string content;
  for (int i = 0; i < 300; ++i) {
    auto font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    font.replaceKey("/ToUnicode", map);
    // Stored as a direct dictionary, without an object number of its own; this is what sets the
    // first half of the test apart from the second.
    fonts.replaceKey("/D" + std::to_string(i), font);
    // Selecting the font is enough to have its map read; no text is shown.
    content += "/D" + std::to_string(i) + " 1 Tf ";
  }
  page.replaceKey("/Contents", pdf.newStream(content));
  page.getKey("/Resources").replaceKey("/Font", fonts);
  try {
    measure::InterpretSheet(page, SmallLimits());
    ADD_FAILURE() << "not refused";
  } catch (const measure::ContentRefused& refusal) {
    EXPECT_NE(std::string(refusal.what()).find("more than 1048576 bytes of decoded content"), std::string::npos)
        << refusal.what();
  }
  // The same font as one object under those 300 names is read once.
  QPDFObjectHandle shared = pdf.makeIndirectObject(fonts.getKey("/D0"));
  // Keeps the 300 names so that the page's content needs no change; they now lead to one indirect
  // object.
  auto named = QPDFObjectHandle::newDictionary();
  for (int i = 0; i < 300; ++i) named.replaceKey("/D" + std::to_string(i), shared);
  page.getKey("/Resources").replaceKey("/Font", named);
  // One reading of the map and the few thousand bytes of page content together stay far below the
  // limit that was exceeded before.
  EXPECT_NO_THROW(measure::InterpretSheet(page, SmallLimits()));
}

// Measures a document of two sheets, the first with a form that draws itself. The refusal must end
// up in that sheet's report instead of leaving MeasureDocument as an exception, and the second
// sheet must still be measured.
TEST(HostileContent, ALimitRefusesOnlyItsSheet) {
  QPDF pdf;
  MakeSheet(pdf, {"/X0 Do", {"/X0 Do"}, {}});
  // A second sheet drawn like a test page.
  auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 600 800] >>");
  // An outer frame of 600 x 800 and an inner one set in by 20 on each side, with a text line that
  // gives the page number.
  page.replaceKey("/Contents", pdf.newStream("BT /F1 40 Tf 200 400 Td (Page 2) Tj ET 0 0 600 800 re S "
                                             "20 20 560 760 re S"));
  // Borrows the first sheet's resources, because the text needs /F1; the form listed there does no
  // harm as long as this content does not draw it.
  page.replaceKey("/Resources", QPDFPageDocumentHelper(pdf).getAllPages()[0].getObjectHandle().getKey("/Resources"));
  QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
  const measure::Measurement m = measure::MeasureDocument(pdf, Limits{});
  // The refused sheet keeps its entry, so sheet numbers still follow the document's order, but it
  // adds nothing to the pages.
  ASSERT_EQ(m.sheets.size(), 2u);
  EXPECT_NE(m.sheets[0].refusal.find("draws itself"), std::string::npos);
  EXPECT_EQ(m.sheets[1].refusal, "");
  ASSERT_EQ(m.pages.size(), 1u);
  // Sheets count from 1, so this is the second one; the 2 checked next is the number read from the
  // text `Page 2`.
  EXPECT_EQ(m.pages[0].sheet, 2);
  EXPECT_EQ(m.pages[0].page, 2);
  // Has to stop the test when there is no inner frame, since the line below dereferences it.
  ASSERT_TRUE(m.pages[0].inner.has_value());
  // The offset runs from the outer frame to the inner one, here 20 - 0 = 20 pt or about 7.056 mm;
  // the tolerance absorbs rounding in the conversion.
  EXPECT_NEAR(m.pages[0].inner->offsetX, 20.0 * 25.4 / 72.0, 1e-9);  // 20 pt in mm
}

}  // namespace
