#include "PageNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

struct PageNumbersCase {
  std::int32_t pageCount;
  std::int64_t expectedSize;
};
// Printed as its count, not its bytes: the case's CTest name then stays the same from build to build.
void PrintTo(const PageNumbersCase& tested, std::ostream* out) { *out << tested.pageCount; }

class PageNumbersFor : public ::testing::TestWithParam<PageNumbersCase> {};

TEST_P(PageNumbersFor, RunFromOneToTheCount) {
  const auto numbers = PageNumbers(GetParam().pageCount);
  ASSERT_EQ(static_cast<std::int64_t>(numbers.size()), GetParam().expectedSize);
  // Calling front or back on an empty range is undefined, so empty cases stop at the size.
  if (GetParam().expectedSize > 0) {
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers.back(), GetParam().pageCount);
  }
}

constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(Counts, PageNumbersFor,
                         ::testing::Values(PageNumbersCase{1, 1}, PageNumbersCase{3, 3}, PageNumbersCase{0, 0},
                                           PageNumbersCase{-5, 0}, PageNumbersCase{kSmallest, 0},
                                           PageNumbersCase{kLargest, kLargest}));

// The last number of the largest count is followed by the end, not by a wrap
// to a negative page number.
TEST(PageNumbers, EndAfterTheLargestCount) {
  const auto numbers = PageNumbers(kLargest);
  // The range begins at 1, so kLargest - 1 steps reach kLargest itself.
  auto last = std::ranges::next(numbers.begin(), kLargest - 1);
  EXPECT_EQ(*last, kLargest);
  EXPECT_EQ(std::ranges::next(last), numbers.end());
}

}  // namespace
