// framepages --print and --list-queues against a cupsd of the test's own,
// whose queues write what they print to a file: the job's attributes read back
// with ipptool, and the delivered PDF measured with framepages measure.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "CaseTables.h"
#include "ExternalTools.h"
#include "TestPrintServer.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TestPrintServer;
using testsupport::ToolResult;

using casetables::CaseName;
using casetables::PrintTo;

// The cases below rely on these flags: the first is whether the queue prints on both sides, the
// second whether it accepts jobs. TESTQ does both, SIMPLEXQ turns down duplex, and CLOSEDQ refuses
// the job sent to it.
const std::vector<testsupport::TestQueue> kQueues{
    {"TESTQ", true, true}, {"SIMPLEXQ", false, true}, {"CLOSEDQ", false, false}};

// A line end at the close of the text adds no empty line, so "a\nb\n" gives two entries and an
// empty text none. The tests that count lines depend on that.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Writes the page and prints it with framepages --print.
ToolResult PrintWithFramePages(const TestPrintServer& server, const fs::path& pdf, const std::string& queue,
                               const std::vector<std::string>& flags) {
  // The file gets an explicit path so that a test can still inspect it after printing. The command
  // goes through server.Run, as do the other programs that must reach the test's own server; those
  // that only handle files use RunProgram.
  std::vector<std::string> arguments{FRAMEPAGES_PATH, "-o", pdf.string(), "--print", queue};
  arguments.insert(arguments.end(), flags.begin(), flags.end());
  return server.Run(arguments);
}

// Keeps measure's exit status beside its report, since a shrunk page makes measure exit with 1 and
// is an expected result in one of the cases.
struct Landed {
  int exitStatus = -1;
  nlohmann::json page;
};

// Reads the first page's entry only. Output that is not JSON, or a report without pages, throws
// here, which GoogleTest reports as a failure of the running test.
Landed MeasureDelivered(const fs::path& delivered) {
  const ToolResult run = testsupport::RunProgram({FRAMEPAGES_PATH, "measure", "--json", delivered.string()});
  const nlohmann::json report = nlohmann::json::parse(run.standardOutput);
  return {run.exitStatus, report.at("pages").at(0)};
}

// ---- the page on the sheet ----

struct DeliveryCase {
  const char* name;
  bool throughFramePages;  // else plain lp, no options
  // The expected result: true where the page should arrive shrunk to the sheet.
  bool fitted;
};

class PageOnTheSheet : public ::testing::TestWithParam<DeliveryCase> {};

// Sends the same A4 page down two routes to the same queue and measures what the queue delivered.
// The plain lp route is the control: it shows that this queue does shrink a page when no options
// forbid it, so full size on the other route is owed to what framepages sends.
TEST_P(PageOnTheSheet, PrintedByFramePagesItIsAtFullSizeWhereLpAloneShrinksIt) {
  const DeliveryCase& test = GetParam();
  const TestPrintServer server(kQueues);
  const fs::path pdf = server.Folder().File("page.pdf");
  int job = 0;
  if (test.throughFramePages) {
    const ToolResult printed = PrintWithFramePages(server, pdf, "TESTQ", {"--size", "a4"});
    ASSERT_EQ(printed.exitStatus, 0) << printed.standardError;
    // framepages reports the job on standard error, lp on standard output, hence the different
    // stream in each branch.
    job = testsupport::JobNumberIn(printed.standardError, "TESTQ");
  } else {
    ASSERT_EQ(testsupport::RunProgram({FRAMEPAGES_PATH, "--size", "a4", "-o", pdf.string()}).exitStatus, 0);
    const ToolResult printed = server.Run({"lp", "-d", "TESTQ", pdf.string()});
    ASSERT_EQ(printed.exitStatus, 0) << printed.standardError;
    job = testsupport::JobNumberIn(printed.standardOutput, "TESTQ");
  }
  // Catches a job number that could not be read before it is used to ask the server about the job.
  ASSERT_GT(job, 0);
  const auto attributes = server.FinishedJob("TESTQ", job);
  // The delivered file is measured only once the job is known to have completed.
  ASSERT_EQ(attributes.at("job-state"), "completed");

  const Landed landed = MeasureDelivered(server.Output("TESTQ"));
  const double scale = landed.page.at("scale_x").get<double>();
  if (test.fitted) {
    // The queue's default Letter, less its margins: some 91 %.
    EXPECT_LT(scale, 0.95);
    EXPECT_EQ(landed.exitStatus, 1) << landed.page.dump();
  } else {
    EXPECT_EQ(landed.exitStatus, 0) << landed.page.dump();
    EXPECT_NEAR(scale, 1.0, 0.001);
    EXPECT_NEAR(landed.page.at("scale_y").get<double>(), 1.0, 0.001);
    // The queue's A4 is 595 x 842 whole points, the page's 595.28 x 841.89: centred, it moves by half the difference.
    EXPECT_NEAR(landed.page.at("x").get<double>(), 0.0, 0.1);
    // Half the difference is 0.138 points across, or 0.049 mm, and 0.055 points in height, about
    // 0.02 mm. Both stay inside the tenth of a millimetre allowed.
    EXPECT_NEAR(landed.page.at("y").get<double>(), 0.0, 0.1);
    // No flag named a medium, so this one was derived from the page's size.
    EXPECT_EQ(attributes.at("media"), "iso_a4_210x297mm");
  }
}

INSTANTIATE_TEST_SUITE_P(Delivery, PageOnTheSheet,
                         ::testing::Values(DeliveryCase{"FramePagesPrint", true, false},
                                           DeliveryCase{"PlainLp", false, true}),
                         CaseName);

// ---- what the job carries ----

struct JobCase {
  const char* name;
  std::vector<std::string> flags;
  // Only what the case adds to, or changes in, the attributes common to all jobs.
  std::map<std::string, std::string> expected;
};

class JobAttributes : public ::testing::TestWithParam<JobCase> {};

// Reads the attributes back from the server, so it checks what arrived with the job and not what
// framepages meant to send.
TEST_P(JobAttributes, TheJobCarriesFullSizeAndTheFlagsOptions) {
  const JobCase& test = GetParam();
  const TestPrintServer server(kQueues);
  const ToolResult printed = PrintWithFramePages(server, server.Folder().File("page.pdf"), "TESTQ", test.flags);
  ASSERT_EQ(printed.exitStatus, 0) << printed.standardError;
  const auto attributes = server.FinishedJob("TESTQ", testsupport::JobNumberIn(printed.standardError, "TESTQ"));
  EXPECT_EQ(attributes.at("job-state"), "completed");
  std::map<std::string, std::string> expected{
      {"print-scaling", "none"}, {"fit-to-page", "false"}, {"media", "iso_a4_210x297mm"}};
  // Laid over the common attributes, so a case may replace one of them as well as add its own.
  for (const auto& [name, value] : test.expected) expected[name] = value;
  for (const auto& [name, value] : expected) {
    const auto found = attributes.find(name);
    // Stops with the attribute's name when it is missing, before found is dereferenced below.
    ASSERT_NE(found, attributes.end()) << name << " is not among the job's attributes";
    EXPECT_EQ(found->second, value) << name;
  }
}

// The landscape case lists no medium, so the common iso_a4_210x297mm applies: the job asks for the
// portrait medium while its name keeps the page's own 297 x 210 mm. The first case expects
// one-sided and one copy to be stated in the job although no flag asked for them.
INSTANTIATE_TEST_SUITE_P(
    Flags, JobAttributes,
    ::testing::Values(
        JobCase{"OneSidedByDefault",
                {"--size", "a4"},
                {{"sides", "one-sided"}, {"copies", "1"}, {"job-name", "Varnholt test page 210 x 297 mm, 1 page"}}},
        JobCase{"LongEdge",
                {"--size", "a4", "--duplex", "long", "--pages", "2"},
                {{"sides", "two-sided-long-edge"}, {"job-name", "Varnholt test page 210 x 297 mm, 2 pages"}}},
        JobCase{
            "ShortEdge", {"--size", "a4", "--duplex", "short", "--pages", "4"}, {{"sides", "two-sided-short-edge"}}},
        JobCase{"Copies", {"--size", "a4", "--copies", "3"}, {{"copies", "3"}}},
        JobCase{"FurtherOptions",
                {"--size", "a4", "--print-option", "job-priority=70", "--print-option", "job-sheets=none,none"},
                {{"job-priority", "70"}, {"job-sheets", "none,none"}}},
        JobCase{"LandscapeOnItsPortraitMedium",
                {"--size", "a4-landscape"},
                {{"job-name", "Varnholt test page 297 x 210 mm, 1 page"}}}),
    CaseName);

// ---- failures leave the file and say why in one line ----

struct FailureCase {
  const char* name;
  // Chooses the failure together with the flags: an unknown queue, a closed one, or a queue that
  // lacks what the flags ask for.
  std::string queue;
  std::vector<std::string> flags;
  std::vector<std::string> said;  // what the line must name
};

class PrintFailure : public ::testing::TestWithParam<FailureCase> {};

// These failures exit with 1, unlike flags refused during parsing, which exit with 2. By then the
// PDF has been written, so the message must say where it is, and the file must still be a sound
// PDF.
TEST_P(PrintFailure, ExitsOneWithOneLineAndTheFileLeftInPlace) {
  const FailureCase& test = GetParam();
  const TestPrintServer server(kQueues);
  const fs::path pdf = server.Folder().File("page.pdf");
  const ToolResult run = PrintWithFramePages(server, pdf, test.queue, test.flags);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.standardOutput, "");
  // The file's own line, then the failure's.
  const std::vector<std::string> lines = Lines(run.standardError);
  // The second line is indexed next, so the count has to be right first.
  ASSERT_EQ(lines.size(), 2u) << run.standardError;
  const std::string& line = lines[1];
  EXPECT_EQ(line.rfind("framepages: ", 0), 0u) << line;
  for (const std::string& part : test.said) EXPECT_NE(line.find(part), std::string::npos) << part << "\n" << line;
  EXPECT_NE(line.find("the file is left at " + pdf.string()), std::string::npos) << line;
  EXPECT_EQ(testsupport::QpdfCheck(pdf).exitStatus, 0);
  EXPECT_FALSE(fs::exists(server.Output(test.queue))) << "a job was printed";
}

// Where the queue cannot do what was asked, the message also names what it can do: its media with
// their sizes, or its sides. A4 reads 209.9 x 297 mm there because the queue's medium is 595 x 842
// whole points. The mixed case needs two pages for both of its sizes to occur.
INSTANTIATE_TEST_SUITE_P(
    Failures, PrintFailure,
    ::testing::Values(FailureCase{"UnknownQueue",
                                  "NOSUCHQ",
                                  {"--size", "a4"},
                                  {"no print queue NOSUCHQ", "its queues are CLOSEDQ, SIMPLEXQ, TESTQ"}},
                      FailureCase{"RefusedJob",
                                  "CLOSEDQ",
                                  {"--size", "a4"},
                                  // The server's reason follows in the user's language.
                                  {"queue CLOSEDQ refused the job ("}},
                      FailureCase{"SizeTheQueueLacks",
                                  "TESTQ",
                                  {"--size", "a5"},
                                  {"TESTQ has no 148 x 210 mm medium", "iso_a4_210x297mm (209.9 x 297 mm)",
                                   "na_letter_8.5x11in (215.9 x 279.4 mm)"}},
                      FailureCase{"DuplexOnASimplexQueue",
                                  "SIMPLEXQ",
                                  {"--size", "a4", "--duplex", "long", "--pages", "2"},
                                  {"SIMPLEXQ does not print two-sided-long-edge", "its sides are one-sided"}},
                      FailureCase{"MixedSizes",
                                  "TESTQ",
                                  {"--size", "a4,letter", "--pages", "2"},
                                  {"more than one size", "210 x 297 mm", "215.9 x 279.4 mm"}}),
    CaseName);

// ---- no server ----

// A server that ran and stopped: its port answers no more.
std::string StoppedServer() {
  // The address is copied into the return value before the local server is destroyed, so the
  // caller receives an address whose server has already gone.
  const auto server = std::make_unique<TestPrintServer>(kQueues);
  return server->Address();
}

// With no server object to run the commands, the address is passed through CUPS_SERVER by env,
// which sets it for that one child process and leaves the test's own environment as it was.
TEST(NoPrintServer, PrintAndListExitOneWithOneLineNamingTheServer) {
  const testsupport::TempFolder folder;
  const std::string address = StoppedServer();
  const fs::path pdf = folder.File("page.pdf");
  const ToolResult printed = testsupport::RunProgram(
      {"env", "CUPS_SERVER=" + address, FRAMEPAGES_PATH, "--size", "a4", "-o", pdf.string(), "--print", "TESTQ"});
  EXPECT_EQ(printed.exitStatus, 1);
  const std::vector<std::string> lines = Lines(printed.standardError);
  // Two lines again, the file's and then the failure's: the page is written even though no server
  // can be reached.
  ASSERT_EQ(lines.size(), 2u) << printed.standardError;
  EXPECT_NE(lines[1].find("no print server answers at " + address), std::string::npos) << lines[1];
  EXPECT_EQ(testsupport::QpdfCheck(pdf).exitStatus, 0);

  const ToolResult listed =
      testsupport::RunProgram({"env", "CUPS_SERVER=" + address, FRAMEPAGES_PATH, "--list-queues"});
  EXPECT_EQ(listed.exitStatus, 1);
  EXPECT_EQ(listed.standardOutput, "");
  // Listing writes no file, so the failure's line is all there is and can be compared whole.
  EXPECT_EQ(listed.standardError, "framepages: cannot list the print queues: no print server answers at " + address +
                                      ": start cupsd, or set CUPS_SERVER to a server that runs\n");
}

// Compares the listing with lpstat's line by line, so the order of the queues must agree as well
// as their names.
TEST(ListQueues, NamesEveryQueueOnALineOfItsOwn) {
  const TestPrintServer server(kQueues);
  const ToolResult listed = server.Run({FRAMEPAGES_PATH, "--list-queues"});
  ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
  const std::vector<std::string> lines = Lines(listed.standardOutput);
  // lpstat, which we did not write, names the same queues.
  const ToolResult lpstat = server.Run({"lpstat", "-e"});
  const std::vector<std::string> expected = Lines(lpstat.standardOutput);
  // Ties lpstat's answer to the queues the test set up. Without this, two empty listings would
  // agree and pass.
  ASSERT_EQ(expected.size(), kQueues.size()) << lpstat.standardOutput;
  ASSERT_EQ(lines.size(), expected.size()) << listed.standardOutput;
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
}

}  // namespace
