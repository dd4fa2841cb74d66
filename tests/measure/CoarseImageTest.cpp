// The reduced sheet against blocks averaged and searched one pixel at a time:
// factors the vector loops are made for and others, widths and heights that
// leave a narrower last block, and blocks taller than a column's 16-bit sum holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <opencv2/core.hpp>

#include "CoarseImage.h"

namespace {

// Feeds a random sheet row by row to CoarseImage and compares each reduced pixel with a block that
// is summed and searched directly. Two reducers get the same rows, one that keeps the darkest
// levels and one told not to, and their means have to agree with the same sums. Rows go in from
// top to bottom, and the results are read after the last one.
struct Reduction {
  int width = 0, height = 0, factor = 1;
};

class CoarseImageBlocks : public ::testing::TestWithParam<Reduction> {};

TEST_P(CoarseImageBlocks, MeanAndDarkestOfEachBlock) {
  const Reduction test = GetParam();
  cv::Mat sheet(test.height, test.width, CV_8UC1);
  // A fixed state makes each run draw the same sheet.
  cv::theRNG().state = 20270104;
  // The upper bound is exclusive, so the levels run from 0 to 255.
  cv::randu(sheet, 0, 256);
  // A run of the darkest level, so that sums reach their most.
  sheet(cv::Rect(0, 0, std::min(test.width, 3 * test.factor), test.height)).setTo(255);
  measure::CoarseImage coarse(static_cast<std::uint32_t>(test.width), static_cast<std::uint32_t>(test.height),
                              test.factor);
  measure::CoarseImage meanOnly(static_cast<std::uint32_t>(test.width), static_cast<std::uint32_t>(test.height),
                                test.factor, measure::CoarseImage::Darkest::NotKept);
  for (int y = 0; y < test.height; ++y) {
    coarse.AddRow(static_cast<std::uint32_t>(y), sheet.ptr<std::uint8_t>(y));
    meanOnly.AddRow(static_cast<std::uint32_t>(y), sheet.ptr<std::uint8_t>(y));
  }
  // Rounds up so that a partial block counts: 203 pixels by 4 give 51 columns, the last one 3
  // wide.
  const int rows = (test.height + test.factor - 1) / test.factor,
            columns = (test.width + test.factor - 1) / test.factor;
  ASSERT_EQ(coarse.image().rows, rows);
  ASSERT_EQ(coarse.image().cols, columns);
  ASSERT_EQ(coarse.darkest().size(), coarse.image().size());
  EXPECT_TRUE(meanOnly.darkest().empty());
  for (int by = 0; by < rows; ++by) {
    for (int bx = 0; bx < columns; ++bx) {
      const cv::Rect block(bx * test.factor, by * test.factor, std::min(test.factor, test.width - bx * test.factor),
                           std::min(test.factor, test.height - by * test.factor));
      const cv::Mat pixels = sheet(block);
      std::uint64_t sum = 0;
      // High values are the dark ones here, so the search starts at 0 and keeps the maximum.
      std::uint8_t darkest = 0;
      for (int y = 0; y < pixels.rows; ++y) {
        for (int x = 0; x < pixels.cols; ++x) {
          sum += pixels.at<std::uint8_t>(y, x);
          darkest = std::max(darkest, pixels.at<std::uint8_t>(y, x));
        }
      }
      // Divides by the block's real area, which is smaller at the right and bottom edges, and
      // drops the fraction.
      const auto mean = static_cast<int>(sum / static_cast<std::uint64_t>(block.area()));
      ASSERT_EQ(coarse.image().at<std::uint8_t>(by, bx), mean) << "block " << bx << ", " << by;
      ASSERT_EQ(meanOnly.image().at<std::uint8_t>(by, bx), mean) << "block " << bx << ", " << by;
      ASSERT_EQ(coarse.darkest().at<std::uint8_t>(by, bx), darkest) << "block " << bx << ", " << by;
    }
  }
}

// With a factor of 300, a column of 255s sums to 76500, more than the 65535 that 16 bits hold.
INSTANTIATE_TEST_SUITE_P(Factors, CoarseImageBlocks,
                         ::testing::Values(Reduction{37, 23, 1}, Reduction{61, 45, 2}, Reduction{100, 31, 3},
                                           Reduction{203, 97, 4}, Reduction{160, 64, 8}, Reduction{333, 70, 16},
                                           Reduction{250, 120, 5}, Reduction{91, 41, 17}, Reduction{700, 610, 300}));

}  // namespace
