// Numbers reach the file in plain decimal notation and read back as the same double.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ExternalTools.h"
#include "LibraryRun.h"
#include "PdfReadBack.h"
#include "TempFolder.h"
#include "pdflib.h"

namespace {

// value and readBack differ where the sign or the size is lost: -0.0, 1e-300 and -5e-324 are
// expected back as 0. A nullptr in writtenAs, as for -3.4e38, still leaves the read-back and the
// no-exponent check.
struct NumberCase {
  double value;
  double readBack;        // what a reader gets
  const char* writtenAs;  // the token in the file, or nullptr to skip that check
};

// googletest finds this by argument-dependent lookup. The stream's default six digits make
// 651.9685039370079 show as 651.969 in a failure report.
void PrintTo(const NumberCase& number, std::ostream* out) { *out << number.value; }

class NumberFormatTest : public ::testing::TestWithParam<NumberCase> {
 protected:
  // Writes the value as both coordinates of a moveto and returns that operation.
  testsupport::ContentOperation WriteAndReadBack(double value) {
    const auto outcome = pdftests::WriteOnePage(path_, 100.0, 100.0, [value](PDF* p, int) {
      // x and y carry the same value, so one moveto gives the two operands the test loops over.
      PDF_moveto(p, value, value);
      // A path in a content stream has to end with a painting operator, hence the segment and the
      // stroke after the moveto.
      PDF_lineto(p, 1.0, 1.0);
      PDF_stroke(p);
    });
    // The ASSERT_ macros return without a value and cannot stand in a function that returns one,
    // so these checks are EXPECT_. With no "m" found, at(0) throws and googletest reports the
    // exception as a failure.
    EXPECT_TRUE(outcome.completed) << outcome.message;
    const auto pdf = testsupport::ReadPdf(path_);
    EXPECT_FALSE(pdf.anyWarnings);
    const auto moves = testsupport::OperationsNamed(pdf.pages.at(0).operations, "m");
    EXPECT_EQ(moves.size(), 1u);
    return moves.at(0);
  }

  // Must stay above path_, whose initializer calls folder_.File(): members are built in
  // declaration order.
  testsupport::TempFolder folder_;
  std::filesystem::path path_ = folder_.File("numbers.pdf");
};

TEST_P(NumberFormatTest, ReadsBackExactlyWithoutExponent) {
  const NumberCase& number = GetParam();
  const auto move = WriteAndReadBack(number.value);
  ASSERT_EQ(move.operands.size(), 2u);
  for (const auto& operand : move.operands) {
    ASSERT_EQ(operand.kind, testsupport::Operand::Kind::Number);
    // Compared without tolerance: 0.30000000000000004 coming back as 0.3 is a failure.
    EXPECT_EQ(operand.number, number.readBack) << operand.text;
    // -0.0 == 0.0 holds, so the comparison above lets a negative zero through; the sign bit tells
    // the two apart.
    EXPECT_FALSE(std::signbit(operand.number) && operand.number == 0.0) << "negative zero";
    // PDF syntax has no exponent form for numbers, so 1e-7 has to be spelled out as 0.0000001.
    EXPECT_EQ(operand.text.find_first_of("eE"), std::string::npos) << operand.text;
    if (number.writtenAs != nullptr) {
      EXPECT_EQ(operand.text, number.writtenAs);
    }
  }
  const auto check = testsupport::QpdfCheck(path_);
  EXPECT_EQ(check.exitStatus, 0) << check.standardOutput;
}

// Whole numbers change form at the edge of int: 2147483647 is expected as bare digits, but
// -2147483648 and 1e20 with ".0". The 3.4e38 pair lies just inside the range of a float.
INSTANTIATE_TEST_SUITE_P(Values, NumberFormatTest,
                         ::testing::Values(NumberCase{0.1, 0.1, "0.1"}, NumberCase{1e-7, 1e-7, "0.0000001"},
                                           NumberCase{1e20, 1e20, "100000000000000000000.0"},
                                           NumberCase{-0.0, 0.0, "0"},
                                           NumberCase{651.9685039370079, 651.9685039370079, "651.9685039370079"},
                                           NumberCase{0.30000000000000004, 0.30000000000000004, "0.30000000000000004"},
                                           NumberCase{-2.5, -2.5, "-2.5"}, NumberCase{42.0, 42.0, "42"},
                                           NumberCase{2147483647.0, 2147483647.0, "2147483647"},
                                           NumberCase{-2147483648.0, -2147483648.0, "-2147483648.0"},
                                           NumberCase{3.4e38, 3.4e38, "339999999999999996123846586046231871488.0"},
                                           NumberCase{-3.4e38, -3.4e38, nullptr}, NumberCase{1.5e-38, 1.5e-38, nullptr},
                                           // Below the smallest normal float PDF readers read 0; so do we write it.
                                           NumberCase{1e-300, 0.0, "0"}, NumberCase{-5e-324, 0.0, "0"}));

}  // namespace
