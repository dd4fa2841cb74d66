// framepages --duplex written, then read back by framepages measure --duplex
// as a child process: from the PDF, from a PDF whose backs libqpdf moved by a
// known amount, and from Ghostscript's renders of both.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "ClassicLocale.h"
#include "ExternalTools.h"
#include "FrontToBack.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ToolResult;

constexpr double kPointsPerMm = 72.0 / 25.4;

ToolResult FramePages(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), FRAMEPAGES_PATH);
  return testsupport::RunProgram(arguments);
}

std::string Number(double value) {
  std::array<char, 64> buffer{};
  const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 9).ptr;
  return std::string(buffer.data(), end);
}

// Four pages, two sheets' fronts and backs, with the inner frame off centre
// both ways; a bleed keeps a moved back on its sheet.
void WriteDuplex(const std::string& binding, const fs::path& file) {
  const ToolResult run = FramePages({"--duplex", binding, "--pages", "4", "--offset-x", "7", "--inner-width", "180",
                                     "--offset-y", "12", "--inner-height", "280", "--bleed", "3", "-o", file.string()});
  ASSERT_EQ(run.exitStatus, 0) << run.standardError;
}

// Every back's content moved by (dx, dy) mm, x right and y up, with a cm that
// libqpdf puts around it: the fault a printer with poor back registration makes.
void MoveBacks(const fs::path& from, const fs::path& to, double dx, double dy) {
  const testsupport::ClassicLocale classic;
  QPDF pdf;
  pdf.processFile(from.string().c_str());
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
  for (std::size_t i = 1; i < pages.size(); i += 2) {
    const std::string move = "q 1 0 0 1 " + Number(dx * kPointsPerMm) + " " + Number(dy * kPointsPerMm) + " cm\n";
    pages[i].addPageContents(QPDFObjectHandle::newStream(&pdf, move), true);
    pages[i].addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n"), false);
  }
  // QPDFWriter keeps the name's pointer until it writes: the string must outlive it.
  const std::string path = to.string();
  QPDFWriter writer(pdf, path.c_str());
  writer.write();
}

fs::path RenderTiff(const fs::path& pdf, const fs::path& tiff) {
  const ToolResult run = testsupport::RunProgram({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=tiffgray",
                                                  "-r300", "-sOutputFile=" + tiff.string(), pdf.string()});
  EXPECT_EQ(run.exitStatus, 0) << run.standardError;
  return tiff;
}

struct MeasureCase {
  const char* name;
  const char* binding;
  double backOffsetX, backOffsetY;  // mm, the back's inner frame in its page: mirrored by hand
  double moveX, moveY;              // mm the backs are moved by, x right, y up
  double dx, dy;                    // mm: the offset seen through the sheet from the front, x right, y down
  bool raster;
  double within;                 // mm
  bool backsUpsideDown = false;  // turned by qpdf, as a back scanned the wrong way up
};

class FrontToBack : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(FrontToBack, ReportsTheBacksOffsetSeenThroughTheSheet) {
  const MeasureCase& c = GetParam();
  testsupport::TempFolder folder;
  fs::path file = folder.File("duplex.pdf");
  WriteDuplex(c.binding, file);
  if (c.moveX != 0.0 || c.moveY != 0.0) {
    const fs::path moved = folder.File("moved.pdf");
    MoveBacks(file, moved, c.moveX, c.moveY);
    file = moved;
  }
  if (c.backsUpsideDown) {
    const fs::path turned = folder.File("turned.pdf");
    const ToolResult run = testsupport::RunProgram({"qpdf", file.string(), "--rotate=+180:2,4", turned.string()});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    file = turned;
  }
  if (c.raster) file = RenderTiff(file, folder.File("duplex.tif"));
  std::vector<std::string> arguments{"measure", "--json", "--duplex", c.binding, file.string()};
  // A 300 dpi render knows each side to half a pixel: the tolerance is set beyond that uncertainty, so that
  // the registered pages are judged.
  if (c.raster) {
    arguments.insert(arguments.end(), {"--inner-width", "180", "--inner-height", "280", "--tolerance", "0.15"});
  }
  const ToolResult run = FramePages(arguments);
  const bool registered = c.moveX == 0.0 && c.moveY == 0.0;
  EXPECT_EQ(run.exitStatus, registered ? 0 : 1) << run.standardError << run.standardOutput;
  const auto doc = nlohmann::json::parse(run.standardOutput);
  EXPECT_EQ(doc["matches"], registered);
  const auto& pages = doc["pages"];
  ASSERT_EQ(pages.size(), 4U);
  for (std::size_t back = 1; back < 4; back += 2) {
    const auto& page = pages[back];
    EXPECT_EQ(page["page"], back + 1);
    EXPECT_NEAR(page["inner"]["offset_x"].get<double>(), c.backOffsetX, c.within);
    EXPECT_NEAR(page["inner"]["offset_y"].get<double>(), c.backOffsetY, c.within);
    const auto& pair = page["front_to_back"];
    ASSERT_TRUE(pair.is_object()) << page.dump();
    EXPECT_EQ(pair["front_page"], back);
    EXPECT_EQ(pair["binding"], c.binding);
    EXPECT_NEAR(pair["dx"].get<double>(), c.dx, c.within);
    EXPECT_NEAR(pair["dy"].get<double>(), c.dy, c.within);
    EXPECT_EQ(pair["matches"], registered);
    EXPECT_FALSE(pages[back - 1].contains("front_to_back"));
  }
}

// The back as written, 230 x 317 mm, inner 180 x 280 at 7 and 12 mm: long
// edge 43 mm from the left, short edge 25 mm from the top, wherever the page
// lands on its sheet. Moved 1.5 mm right
// and 0.8 mm up on the back, seen from the front through the sheet it lies
// 1.5 mm left (long edge: left and right swap) or right (short edge), and
// 0.8 mm up (long edge) or down (short edge: top and bottom swap).
INSTANTIATE_TEST_SUITE_P(
    Duplex, FrontToBack,
    ::testing::Values(MeasureCase{"LongEdgeRegistered", "long", 43, 12, 0, 0, 0, 0, false, 1e-3},
                      MeasureCase{"ShortEdgeRegistered", "short", 7, 25, 0, 0, 0, 0, false, 1e-3},
                      MeasureCase{"LongEdgeBacksMoved", "long", 43, 12, 1.5, 0.8, -1.5, -0.8, false, 1e-3},
                      MeasureCase{"ShortEdgeBacksMoved", "short", 7, 25, 1.5, 0.8, 1.5, 0.8, false, 1e-3},
                      // Half a 300 dpi pixel a side: 0.042 mm, for each of front and back.
                      MeasureCase{"LongEdgeRasterRegistered", "long", 43, 12, 0, 0, 0, 0, true, 0.09},
                      MeasureCase{"ShortEdgeRasterBacksMoved", "short", 7, 25, 1.5, 0.8, 1.5, 0.8, true, 0.09},
                      // Each side is turned upright by its own test page's turn first.
                      MeasureCase{"LongEdgeBacksUpsideDown", "long", 43, 12, 0, 0, 0, 0, false, 1e-3, true},
                      MeasureCase{"LongEdgeRasterBacksUpsideDown", "long", 43, 12, 1.5, 0.8, -1.5, -0.8, true, 0.09,
                                  true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FrontToBackTable, ListsEachPairWithItsOffset) {
  testsupport::TempFolder folder;
  const fs::path file = folder.File("duplex.pdf");
  WriteDuplex("long", file);
  const fs::path moved = folder.File("moved.pdf");
  MoveBacks(file, moved, 1.5, 0.8);
  const ToolResult run = FramePages({"measure", "--duplex", "long", moved.string()});
  EXPECT_EQ(run.exitStatus, 1) << run.standardError;
  EXPECT_NE(run.standardOutput.find("Front to back (long-edge binding)"), std::string::npos) << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("    1     2     1/2   left-right    -1.500    -0.800  offset\n"),
            std::string::npos)
      << run.standardOutput;
  EXPECT_NE(run.standardOutput.find("    3     4     3/4   left-right    -1.500    -0.800  offset\n"),
            std::string::npos)
      << run.standardOutput;
}

// A page just off square: the writer mirrors its back by the sides it was
// given, exactly, and the measure must take the same edge, or a registered
// back reads as moved by the difference of the two mirrors.
struct NearSquareCase {
  const char* name;
  const char* width;
  const char* height;
  const char* binding;
  const char* mirrored;  // as the rule has it for these sides
  bool raster;
  double within;  // mm
};

class NearSquareFrontToBack : public ::testing::TestWithParam<NearSquareCase> {};

TEST_P(NearSquareFrontToBack, RegisteredBacksMeasureNoOffset) {
  const NearSquareCase& c = GetParam();
  testsupport::TempFolder folder;
  fs::path file = folder.File("square.pdf");
  const ToolResult write =
      FramePages({"--outer-width", c.width, "--outer-height", c.height, "--inner-width", "180", "--inner-height", "170",
                  "--offset-x", "7", "--offset-y", "12", "--duplex", c.binding, "--pages", "2", "-o", file.string()});
  ASSERT_EQ(write.exitStatus, 0) << write.standardError;
  std::vector<std::string> arguments{"measure", "--json", "--duplex", c.binding};
  if (c.raster) {
    file = RenderTiff(file, folder.File("square.tif"));
    // A 300 dpi render is known to half a pixel a side, 0.042 mm, on the front and on the back: the
    // tolerance lies beyond what that leaves open, so the pages are judged.
    arguments.insert(arguments.end(), {"--inner-width", "180", "--inner-height", "170", "--tolerance", "0.15"});
  }
  arguments.push_back(file.string());
  const ToolResult run = FramePages(arguments);
  ASSERT_EQ(run.exitStatus, 0) << run.standardError << run.standardOutput;
  const auto doc = nlohmann::json::parse(run.standardOutput);
  ASSERT_EQ(doc["pages"].size(), 2U);
  const auto& pair = doc["pages"][1]["front_to_back"];
  ASSERT_TRUE(pair.is_object()) << doc.dump();
  EXPECT_EQ(pair["mirrored"], c.mirrored);
  EXPECT_NEAR(pair["dx"].get<double>(), 0.0, c.within);
  EXPECT_NEAR(pair["dy"].get<double>(), 0.0, c.within);
  EXPECT_EQ(pair["matches"], true);
}

INSTANTIATE_TEST_SUITE_P(
    Duplex, NearSquareFrontToBack,
    ::testing::Values(NearSquareCase{"LongEdgeWider", "200.3", "200", "long", "top-bottom", false, 1e-3},
                      NearSquareCase{"ShortEdgeWider", "200.3", "200", "short", "left-right", false, 1e-3},
                      NearSquareCase{"LongEdgeTaller", "200", "200.3", "long", "left-right", false, 1e-3},
                      NearSquareCase{"LongEdgeSquare", "200", "200", "long", "left-right", false, 1e-3},
                      NearSquareCase{"LongEdgeWiderByAHundredth", "200.01", "200", "long", "top-bottom", false, 1e-3},
                      NearSquareCase{"LongEdgeWiderRaster", "200.3", "200", "long", "top-bottom", true, 0.09}),
    [](const auto& test) { return std::string(test.param.name); });

// The sides as written decide, not the sides as measured: a raster's
// rounding may make a 200.3 x 200 mm page measure taller than wide.
TEST(BackMirror, FollowsTheWrittenSidesOverTheMeasuredOnes) {
  measure::TestPage front;
  front.width = 200.0;
  front.height = 200.02;
  EXPECT_TRUE(measure::BackMirrorsLeftRight(front, measure::Binding::LongEdge, 200.0, 200.02));
  front.writtenWidth = 200.3;
  front.writtenHeight = 200.0;
  EXPECT_FALSE(measure::BackMirrorsLeftRight(front, measure::Binding::LongEdge, 200.0, 200.02));
  EXPECT_TRUE(measure::BackMirrorsLeftRight(front, measure::Binding::ShortEdge, 200.0, 200.02));
  // With neither, the upright sheet decides.
  const measure::TestPage unknown;
  EXPECT_FALSE(measure::BackMirrorsLeftRight(unknown, measure::Binding::LongEdge, 297.0, 210.0));
}

// Both commands refuse a binding edge they do not know, in plain words, with exit status 2.
TEST(FrontToBackFlags, UnknownBindingEdgeIsRefused) {
  testsupport::TempFolder folder;
  const fs::path file = folder.File("duplex.pdf");
  WriteDuplex("long", file);
  const std::vector<std::vector<std::string>> refused{
      {"--duplex", "sideways", "-o", folder.File("never.pdf").string()},
      {"--duplex", "", "-o", folder.File("never.pdf").string()},
      {"measure", "--duplex", "top", file.string()},
  };
  for (const auto& arguments : refused) {
    const ToolResult run = FramePages(arguments);
    EXPECT_EQ(run.exitStatus, 2) << ::testing::PrintToString(arguments);
    const std::string& edge = arguments[arguments[0] == "measure" ? 2 : 1];
    EXPECT_NE(run.standardError.find("\"" + edge + "\" is not a binding edge; give long or short"), std::string::npos)
        << run.standardError;
    EXPECT_FALSE(fs::exists(folder.File("never.pdf")));
  }
}

}  // namespace
