// The progress line: on a terminal, rewritten in place and wiped at the end;
// nothing while the work is young, nothing where it is not shown.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "ProgressLine.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgressLine, RewrittenInPlaceAndWipedAtTheEnd) {
  std::ostringstream terminal;
  {
    ProgressLine line(terminal, true, 0s);
    line.Show(1, 3, 0.0);
    line.Show(1, 3, 0.001);  // the same text is not written again
    line.Show(2, 3, 0.5);
    line.Show(10, std::nullopt, 1.0);
  }
  const std::string first = "framepages: measuring sheet 1 of 3, 0 %";
  const std::string second = "framepages: measuring sheet 2 of 3, 50 %";
  const std::string third = "framepages: measuring sheet 10, 100 %";
  EXPECT_EQ(terminal.str(), "\r" + first + "\r" + second + "\r" + third +
                                std::string(second.size() - third.size(), ' ') + "\r" + std::string(third.size(), ' ') +
                                "\r");
}

TEST(ProgressLine, SilentWhenNotShownOrWhileTheWorkIsYoung) {
  const struct {
    bool shown;
    std::chrono::seconds quietFor;
  } cases[] = {{false, 0s}, {true, 3600s}};
  for (const auto& c : cases) {
    std::ostringstream terminal;
    {
      ProgressLine line(terminal, c.shown, c.quietFor);
      line.Show(1, 2, 0.5);
      line.Clear();
      line.Show(2, 2, 0.5);
    }
    EXPECT_EQ(terminal.str(), "") << c.shown;
  }
}

}  // namespace
