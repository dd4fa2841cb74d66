// Our own PDF reader against libqpdf: on every file, the report is the same
// byte for byte whichever reader measured it, and our reader takes the files
// written plainly while libqpdf takes the rest (object streams, encryption,
// damage). The files come from framepages, from qpdf's rewriting, and from
// the hostile-file writer.

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "HostileFiles.h"
#include "MeasureFile.h"
#include "MustRun.h"
#include "PdfReadBack.h"
#include "RawPdf.h"
#include "Report.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;
using measure::PdfReader;
using testsupport::MustRun;

// Turns a measurement or a refusal into one string, so that two readers can be compared even when
// both refuse. The file name written into it is fixed, and the count of repair warnings is part of
// the comparison. An exception of another type passes through and fails the test.
std::string Report(const std::function<measure::Measurement()>& measure) {
  try {
    const measure::Measurement measurement = measure();
    std::ostringstream out;
    measure::WriteJson(measurement, measure::Nominal{}, "file.pdf", out);
    measure::WriteTable(measurement, measure::Nominal{}, "file.pdf", out);
    out << "repair warnings: " << measurement.repairWarnings;
    return out.str();
  } catch (const measure::UnreadableFile& refusal) {
    return std::string("unreadable: ") + refusal.what();
  }
}

// Binary mode keeps line ends as they are; a translated one would move the byte offsets the PDF's
// cross-reference table holds. The temporary stream closes at the end of the statement, so the
// file can be read on return.
void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void FramePages(const fs::path& path, std::vector<std::string> flags) {
  std::vector<std::string> arguments{FRAMEPAGES_PATH, "--output", path.string()};
  arguments.insert(arguments.end(), flags.begin(), flags.end());
  MustRun(arguments);
}

// A framepages file rewritten by qpdf with `flags`.
std::function<void(const fs::path&)> Rewritten(std::vector<std::string> flags) {
  // Captures the flags by value, because the function runs later, from the case table, when the
  // parameter is gone.
  return [flags](const fs::path& path) {
    const fs::path plain = path.string() + ".source.pdf";
    FramePages(plain, {"--pages", "3", "--marks", "all", "--bleed", "3"});
    std::vector<std::string> arguments{"qpdf"};
    // qpdf's options go before the input and output names; a group such as --encrypt must also
    // bring its own closing "--", or the names would be read as part of it.
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    arguments.push_back(plain.string());
    arguments.push_back(path.string());
    MustRun(arguments);
  };
}

// A framepages file with its bytes changed by `change`.
std::function<void(const fs::path&)> Changed(std::function<void(std::string&)> change) {
  // `change` edits the finished file and nothing is recomputed afterwards, so an edit that alters
  // the length leaves the cross-reference offsets behind it out of step.
  return [change](const fs::path& path) {
    FramePages(path, {"--pages", "2"});
    std::string bytes = testsupport::ReadFileBytes(path);
    change(bytes);
    WriteBytes(path, bytes);
  };
}

// A second page appended as an incremental update, as an editor saves.
void IncrementalUpdate(const fs::path& path) {
  FramePages(path, {"--pages", "1"});
  std::string bytes = testsupport::ReadFileBytes(path);
  // Skips the nine letters of the keyword and its line end to reach the offset. Searching from the
  // back finds the last one in the file, which /Prev must point to.
  const std::size_t previous = std::stoul(bytes.substr(bytes.rfind("startxref") + 10));
  // The size is carried over unchanged: the update reuses object number 1, so the highest number
  // does not grow.
  const int size = std::stoi(bytes.substr(bytes.rfind("/Size ") + 6));
  const std::size_t object = bytes.size();
  // Object 1 is the page tree: it is replaced by one whose /Count is 1 again,
  // so that the update adds an object and replaces one.
  const std::string update = "1 0 obj<</Type/Pages/Kids[6 0 R]/Count 1/MediaBox[0 0 400 500]>>endobj\n";
  bytes += update;
  // Taken after the object is appended and before the table is, so that startxref points at the
  // word xref itself.
  const std::size_t xref = bytes.size();
  // A cross-reference entry is exactly 20 bytes: ten digits, a space, five digits, a space, the
  // letter n and a two-byte line end. The 21st holds the terminating null.
  char entry[21];
  std::snprintf(entry, sizeof entry, "%010zu 00000 n\r\n", object);
  // "1 1" means one entry, starting at object 1. The other objects are found through /Prev in the
  // older table.
  bytes += "xref\n1 1\n" + std::string(entry) + "trailer\n<</Size " + std::to_string(size) + "/Root 2 0 R/Prev " +
           std::to_string(previous) + ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  WriteBytes(path, bytes);
}

// One file and what should come of it: `make` writes it to the path given, `reader` is the one
// expected to have measured it, and `reported` must occur in the report, be it a measurement or a
// refusal.
struct Case {
  const char* name;
  std::function<void(const fs::path&)> make;
  PdfReader reader;
  const char* reported;  // a part of the report
};

class PlainPdfTest : public testing::TestWithParam<Case> {};

TEST_P(PlainPdfTest, ReportsWhatLibqpdfReportsAndReadsThePlainFilesItself) {
  testsupport::TempFolder folder;
  const fs::path file = folder.File("file.pdf");
  GetParam().make(file);
  // Starts as Qpdf, so a case expecting Plain passes only if MeasureFile sets it. That includes
  // the refusals expected from the plain reader, where it has to be set before the exception
  // leaves.
  PdfReader reader = PdfReader::Qpdf;
  const std::string ours = Report([&] { return measure::MeasureFile(file.string(), {}, &reader); });
  const std::string theirs = Report([&] { return measure::MeasureFileWithQpdf(file.string(), {}); });
  EXPECT_EQ(ours, theirs);
  EXPECT_EQ(reader, GetParam().reader) << (reader == PdfReader::Plain ? "read plainly" : "read by libqpdf");
  // Equal reports are not enough: two readers refusing a file in the same words would agree too.
  // This tells a page found from a refusal.
  EXPECT_NE(ours.find(GetParam().reported), std::string::npos) << ours;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Changes the first occurrence and returns the bytes untouched if there is none. A case whose text
// is no longer in the file then shows up, because the undamaged file is read plainly where Qpdf is
// expected.
std::string Replace(std::string bytes, const std::string& from, const std::string& to) {
  const std::size_t at = bytes.find(from);
  return at == std::string::npos ? bytes : bytes.replace(at, from.size(), to);
}

const char* const kPages = "{\"sheet\":1,\"page\":1,";  // a test page found on sheet 1

// Some damage keeps the file's length: 465 to 460 and /Size 10 to 11 leave every offset right, so
// just that value is wrong. The two bytes inserted before object 6 instead push it past its
// recorded offset. The page trees of 999 and 1500 levels lie on either side of the 1000-level
// limit. Literals such as 465 and 10 match what framepages writes for two pages, so a change in
// its output can require new ones here.
const Case kCases[] = {
    {"default",
     [](const fs::path& p) {
       FramePages(p, {"--pages", "3"});
     },
     PdfReader::Plain, kPages},
    {"all_marks_bleed_boxes",
     [](const fs::path& p) {
       FramePages(p, {"--pages", "2", "--marks", "all", "--bleed", "3", "--boxes"});
     },
     PdfReader::Plain, kPages},
    {"pdfx",
     [](const fs::path& p) {
       FramePages(p, {"--pages", "2", "--pdfx", "--marks", "all"});
     },
     PdfReader::Plain, kPages},
    {"geometry_edge_cases",
     [](const fs::path& p) {
       FramePages(p, {"--pages", "7", "--geometry", "all"});
     },
     PdfReader::Plain, kPages},
    {"duplex_sizes",
     [](const fs::path& p) {
       FramePages(p, {"--pages", "4", "--duplex", "long", "--size", "a4,letter"});
     },
     PdfReader::Plain, kPages},
    {"incremental_update", IncrementalUpdate, PdfReader::Plain, kPages},
    {"flate_streams", Rewritten({"--compress-streams=y", "--object-streams=disable"}), PdfReader::Plain, kPages},
    {"qdf_with_comments", Rewritten({"--qdf", "--object-streams=disable"}), PdfReader::Plain, kPages},
    {"rotated_copy", Rewritten({"--rotate=+90", "--object-streams=disable"}), PdfReader::Plain, kPages},
    {"object_streams", Rewritten({"--object-streams=generate"}), PdfReader::Qpdf, kPages},
    {"linearized", Rewritten({"--linearize", "--object-streams=disable"}), PdfReader::Plain, kPages},
    {"encrypted_without_password", Rewritten({"--encrypt", "", "owner", "256", "--"}), PdfReader::Qpdf, kPages},
    {"predictor_flate",
     Rewritten({"--compress-streams=y", "--recompress-flate", "--object-streams=disable", "--decode-level=none",
                "--normalize-content=n"}),
     PdfReader::Plain, kPages},
    {"cross_reference_offsets_shifted", Changed([](std::string& b) { b.insert(b.find("6 0 obj"), "\n\n"); }),
     PdfReader::Qpdf, kPages},
    {"stream_length_wrong", Changed([](std::string& b) { b = Replace(b, "/Length 465", "/Length 460"); }),
     PdfReader::Qpdf, kPages},
    {"length_is_its_own_stream",
     Changed([](std::string& b) { b = Replace(b, "7 0 obj<</Length 465>>", "7 0 obj<</Length 7 0 R>>"); }),
     PdfReader::Qpdf, "qpdf repaired it while reading"},
    {"size_too_large", Changed([](std::string& b) { b = Replace(b, "/Size 10", "/Size 11"); }), PdfReader::Qpdf,
     kPages},
    {"cut_short", Changed([](std::string& b) { b.resize(b.size() * 2 / 3); }), PdfReader::Qpdf,
     "unreadable: it is damaged beyond recovery"},
    {"deep_page_tree", [](const fs::path& p) { hostile::DeepPageTree(p, 999); }, PdfReader::Plain, kPages},
    {"too_deep_page_tree", [](const fs::path& p) { hostile::DeepPageTree(p, 1'500); }, PdfReader::Plain,
     "unreadable: its page tree is more than 1000 levels deep"},
    {"form_cycle", hostile::TestPageThenAFormCycle, PdfReader::Plain, kPages},
    {"long_string", hostile::TestPageInsideALongString, PdfReader::Plain, "a token over"},
    {"optional_content_off", hostile::TestPageInOptionalContentThatIsOff, PdfReader::Plain,
     "optional content that is off"},
    {"invisible_text", hostile::TestPageWithInvisibleText, PdfReader::Plain, "render mode 3 or 7 is invisible"},
    {"clipped_to_nothing", hostile::TestPageClippedToNothing, PdfReader::Plain, "clipped away entirely"},
    {"cut_8_mm_each_side", hostile::TestPageCut8MmEachSide, PdfReader::Plain, kPages},
    {"inline_image_EI", hostile::InlineImageDataStartingWithEI, PdfReader::Plain, kPages},
    {"type3_font", hostile::TestPageInAType3Font, PdfReader::Plain, kPages},
    {"rotate_two_to_the_64", hostile::RotateOfTwoToThe64, PdfReader::Qpdf,
     "overflow/underflow converting 18446744073709551616"},
    {"long_differences", hostile::FontWithLongDifferencesUnderManyNames, PdfReader::Plain, kPages},
};

// Case names become test names, so each must be unique and hold nothing but letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Files, PlainPdfTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
