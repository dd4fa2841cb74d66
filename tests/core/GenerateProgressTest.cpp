// The progress policy on a clock of the test's own: when the progress dialog
// shows, how often its line changes, and that the window is busy from the
// first moment to the last.
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeView.h"

namespace {

struct Policy {
  const char* name;
  std::chrono::milliseconds delay;
  std::int32_t pages;
  // What the view shows, from the policy's rules for a clock that moves 10 ms a page.
  std::vector<std::string> lines;
  int inputRounds;
};

std::vector<std::string> Lines(std::int32_t first, std::int32_t last, std::int32_t step, std::int32_t count) {
  std::vector<std::string> lines;
  for (std::int32_t page = first; page <= last; page += step) {
    lines.push_back("line Writing page " + std::to_string(page) + " of " + std::to_string(count));
  }
  return lines;
}

class GenerateProgressTest : public testing::TestWithParam<Policy> {};

// Page n is written at n x 10 ms: the view hears of every fifth page (50 ms
// apart), and the dialog shows at the first of those once the delay is over.
TEST_P(GenerateProgressTest, ShowsTheDialogAfterTheDelayAndItsLineNoMoreThanOnceIn50Ms) {
  FakeView view;
  SteppingClock clock(std::chrono::milliseconds(10));
  {
    GenerateProgress progress(view, GetParam().delay, clock.Clock());
    EXPECT_EQ(view.events, std::vector<std::string>{"busy"});
    for (std::int32_t page = 1; page <= GetParam().pages; ++page) {
      ASSERT_TRUE(progress.PageWritten(page, GetParam().pages));
    }
  }
  std::vector<std::string> expected{"busy"};
  if (!GetParam().lines.empty()) {
    expected.push_back("progress " + std::to_string(GetParam().pages));
    expected.insert(expected.end(), GetParam().lines.begin(), GetParam().lines.end());
    expected.push_back("hidden");
  }
  expected.push_back("idle");
  EXPECT_EQ(view.events, expected);
  EXPECT_EQ(view.inputRounds, GetParam().inputRounds);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, GenerateProgressTest,
    testing::Values(Policy{"NoDelay", std::chrono::milliseconds(0), 100, Lines(5, 100, 5, 100), 20},
                    Policy{"ShowsAfter200Ms", std::chrono::milliseconds(200), 100, Lines(20, 100, 5, 100), 20},
                    Policy{"ShortRunShowsNone", std::chrono::milliseconds(1000), 99, {}, 19},
                    Policy{"FewPagesNoInput", std::chrono::milliseconds(0), 4, {}, 0}),
    [](const testing::TestParamInfo<Policy>& tested) { return std::string(tested.param.name); });

TEST(GenerateProgressMessages, AMessageEndsTheBusyStateFirstAndTheRunEndsItOnce) {
  FakeView view;
  SteppingClock clock(std::chrono::milliseconds(100));
  {
    GenerateProgress progress(view, std::chrono::milliseconds(0), clock.Clock());
    ASSERT_TRUE(progress.PageWritten(1, 10));
    progress.ShowMessage("PDF error: disk full", MessageIcon::Warning);
    EXPECT_FALSE(progress.PageWritten(2, 10)) << "no page after the run was reported";
  }
  EXPECT_EQ(view.events, (std::vector<std::string>{"busy", "progress 10", "line Writing page 1 of 10", "hidden", "idle",
                                                   "message PDF error: disk full"}));
}

TEST(GenerateProgressMessages, CancelAndCloseAnswerFalseFromTheNextPageOn) {
  FakeView view;
  SteppingClock clock(std::chrono::milliseconds(1));
  GenerateProgress progress(view, std::chrono::hours(1), clock.Clock());
  EXPECT_TRUE(progress.PageWritten(1, 10));
  progress.Cancel();
  EXPECT_FALSE(progress.PageWritten(2, 10));
  EXPECT_FALSE(progress.CloseRequested());
  progress.RequestClose();
  EXPECT_TRUE(progress.CloseRequested());
}

}  // namespace
