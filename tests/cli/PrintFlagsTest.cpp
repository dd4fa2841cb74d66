// The print flags as framepages reads them: what reaches the job, what is
// refused before anything is written, and the job's name.
#include <gtest/gtest.h>

#include <sstream>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "CaseTables.h"
#include "ParsedFlags.h"
#include "FramePages.h"
#include "PrintJob.h"

namespace {

using casetables::CaseName;
using casetables::PrintTo;
using parsedflags::Parse;
using parsedflags::Streams;

// ---- what reaches the job ----

struct OrderCase {
  // Handed to CaseName, which names the cases in the suites of this file.
  const char* name;
  std::vector<std::string> flags;
  // Filled in the table as queue, number of copies, then the options as name and value pairs in
  // the order they were given.
  PrintOrder expected;
};

class PrintFlagsGiveTheOrder : public ::testing::TestWithParam<OrderCase> {};

// Parses the same page twice, first without and then with the print flags. Without them the
// outcome is a bare PageSetup; with them it is a PrintRequest holding a setup and an order, and
// that setup must equal the bare one, so that printing never alters the page.
TEST_P(PrintFlagsGiveTheOrder, TheOrderAsGivenAndThePageAsWithoutThem) {
  const OrderCase& test = GetParam();
  std::vector<std::string> flags{"--size", "a4", "-o", "page.pdf"};
  Streams plain;
  const FlagsOutcome withoutPrint = Parse(flags, plain);
  flags.insert(flags.end(), test.flags.begin(), test.flags.end());
  Streams streams;
  const FlagsOutcome outcome = Parse(flags, streams);
  // get_if gives null for another alternative instead of throwing, so a refusal can be reported
  // with the line it printed.
  const auto* request = std::get_if<PrintRequest>(&outcome);
  ASSERT_NE(request, nullptr) << streams.standardError.str();
  EXPECT_EQ(request->order, test.expected);
  EXPECT_TRUE(request->setup == std::get<PageSetup>(withoutPrint));
  EXPECT_EQ(streams.standardOutput.str(), "");
  EXPECT_EQ(streams.standardError.str(), "");
}

// An option is split at its first equals sign: a=b=c has the name a and the value b=c. An empty
// value is kept as given. The third case puts an option ahead of --print, so flags that depend on
// the queue can be judged only once all of them are read. Copies are 1 unless stated.
INSTANTIATE_TEST_SUITE_P(Flags, PrintFlagsGiveTheOrder,
                         ::testing::Values(OrderCase{"QueueAlone", {"--print", "Q"}, {"Q", 1, {}}},
                                           OrderCase{"Copies", {"--print", "Q", "--copies", "12"}, {"Q", 12, {}}},
                                           OrderCase{"OptionsInOrder",
                                                     {"--print-option", "InputSlot=Tray2", "--print", "Q",
                                                      "--print-option", "a=b=c"},
                                                     {"Q", 1, {{"InputSlot", "Tray2"}, {"a", "b=c"}}}},
                                           OrderCase{"EmptyValue",
                                                     {"--print", "Q", "--print-option", "job-hold-until="},
                                                     {"Q", 1, {{"job-hold-until", ""}}}}),
                         CaseName);

// Listing has an alternative of its own in the outcome: the parser only records the request and
// contacts no server itself in this test's view, which sees no error text.
TEST(PrintFlags, ListQueuesAsksForTheListAlone) {
  Streams streams;
  const FlagsOutcome outcome = Parse({"--list-queues"}, streams);
  EXPECT_TRUE(std::holds_alternative<QueueListing>(outcome));
  EXPECT_EQ(streams.standardError.str(), "");
}

// ---- refused while the flags are read ----

struct RefusalCase {
  const char* name;
  std::vector<std::string> flags;
  // A fragment the line must contain, not the whole line.
  std::string said;
};

class PrintFlagRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Checks the form every refusal shares, then the words peculiar to the case.
TEST_P(PrintFlagRefusals, ExitTwoWithOneLineNamingTheFlag) {
  const RefusalCase& test = GetParam();
  Streams streams;
  const FlagsOutcome outcome = Parse(test.flags, streams);
  ASSERT_TRUE(std::holds_alternative<int>(outcome));
  EXPECT_EQ(std::get<int>(outcome), kExitBadFlags);
  EXPECT_EQ(streams.standardOutput.str(), "");
  const std::string error = streams.standardError.str();
  // rfind with position 0 can match only at the start, so this asks whether the text begins with
  // the prefix.
  EXPECT_EQ(error.rfind("framepages: ", 0), 0u) << error;
  // The first line end must also be the last character, which means exactly one line. For an empty
  // text both sides would be npos and agree; the prefix check above is what rules that out.
  EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
  EXPECT_NE(error.find(test.said), std::string::npos) << error;
}

// Options that framepages decides itself are refused even when well formed: scaling and fitting,
// the medium, and those with a flag of their own, where the message points to --duplex or
// --copies. Copies start at 1, so 0 fails as 2.5 does. Standard output is refused as the PDF's
// destination when printing.
INSTANTIATE_TEST_SUITE_P(
    Refusals, PrintFlagRefusals,
    ::testing::Values(
        RefusalCase{"NoCopies", {"--print", "Q", "--copies", "0"}, "\"0\" is not a whole number of 1 or more"},
        RefusalCase{"CopiesNotANumber", {"--print", "Q", "--copies", "2.5"}, "\"2.5\" is not a whole number"},
        RefusalCase{"CopiesWithoutAQueue", {"--copies", "2"}, "--copies needs --print QUEUE"},
        RefusalCase{"OptionWithoutAQueue", {"--print-option", "a=b"}, "--print-option needs --print QUEUE"},
        RefusalCase{"OptionWithoutValue", {"--print", "Q", "--print-option", "Duplex"}, "\"Duplex\" is not NAME=VALUE"},
        RefusalCase{"OptionWithoutName", {"--print", "Q", "--print-option", "=x"}, "\"=x\" is not NAME=VALUE"},
        RefusalCase{"ScalingIsOurs",
                    {"--print", "Q", "--print-option", "print-scaling=fit"},
                    "--print-option print-scaling: framepages sets this option itself"},
        RefusalCase{
            "FitToPageIsOurs", {"--print", "Q", "--print-option", "fit-to-page=true"}, "--print-option fit-to-page"},
        RefusalCase{"MediaIsOurs",
                    {"--print", "Q", "--print-option", "media=iso_a4_210x297mm"},
                    "the medium is the page's own size"},
        RefusalCase{"SidesIsDuplex", {"--print", "Q", "--print-option", "sides=one-sided"}, "give --duplex"},
        RefusalCase{"CopiesIsItsFlag", {"--print", "Q", "--print-option", "copies=2"}, "give --copies N"},
        RefusalCase{"EmptyQueue", {"--print="}, "--print: give the name of a queue"},
        RefusalCase{"StandardOutput", {"--print", "Q", "-o", "-"}, "--print and -o - cannot be given together"}),
    CaseName);

// ---- the job's name ----

struct NameCase {
  const char* name;
  // One entry per page, repeats included: the page count in the name is the length of this list.
  std::vector<SheetSize> sheets;
  std::string expected;
};

class JobName : public ::testing::TestWithParam<NameCase> {};

// Sizes are named once, in order of first appearance, while the count covers all sheets: A4,
// Letter, A4 gives two sizes and 3 pages.
TEST_P(JobName, NamesEachSizeOnceAndThePages) { EXPECT_EQ(JobNameOf(GetParam().sheets), GetParam().expected); }

// Sides are rounded to a tenth of a millimetre and a zero tenth is dropped, so 297.039 reads 297
// and 209.903 reads 209.9. Those two are 842 and 595 whole points in millimetres. A single sheet
// takes the singular "page".
INSTANTIATE_TEST_SUITE_P(
    Sheets, JobName,
    ::testing::Values(NameCase{"OnePage", {{230.0, 317.0}}, "Varnholt test page 230 x 317 mm, 1 page"},
                      NameCase{"WholePointsRoundToTheTenth",
                               {{209.903, 297.039}, {209.903, 297.039}},
                               "Varnholt test page 209.9 x 297 mm, 2 pages"},
                      NameCase{"EachSizeOnceInOrder",
                               {{210.0, 297.0}, {215.9, 279.4}, {210.0, 297.0}},
                               "Varnholt test page 210 x 297 mm, 215.9 x 279.4 mm, 3 pages"}),
    CaseName);

}  // namespace
