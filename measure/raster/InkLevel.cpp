#include "InkLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace measure {
namespace {

constexpr double kPaperShare = 0.35;  // of the sheet at least is bare paper, the lightest part of it
constexpr int kPaperSpread = 8;       // levels past that share where the paper's peak may still lie
constexpr double kNoiseMargin = 4.5;  // standard deviations of the paper's noise above it
constexpr int kLeastMargin = 5;       // levels above a noiseless paper: a render's anti-aliasing fringe
constexpr int kMostMargin = 48;       // levels: even on a grainy scan, a printed line stands out by this
constexpr int kGap = 5;               // reduced pixels along a faint line that noise may leave blank
constexpr int kLongest = 24;          // reduced pixels a faint line runs at least
constexpr int kPlainInk = 40;         // darkness a printed line's reduced pixels reach, black on white

using Histogram = std::array<double, 256>;

Histogram HistogramOf(const cv::Mat& darkness) {
  // Whole counts a row, four tables so that a run of one level does not wait on itself.
  std::array<std::array<std::uint32_t, 256>, 4> tables{};
  for (int y = 0; y < darkness.rows; ++y) {
    const auto* row = darkness.ptr<std::uint8_t>(y);
    int x = 0;
    for (; x + 4 <= darkness.cols; x += 4) {
      ++tables[0][row[x]];
      ++tables[1][row[x + 1]];
      ++tables[2][row[x + 2]];
      ++tables[3][row[x + 3]];
    }
    for (; x < darkness.cols; ++x) ++tables[0][row[x]];
  }
  Histogram counts{};
  for (const auto& table : tables) {
    for (std::size_t level = 0; level < 256; ++level) counts[level] += table[level];
  }
  return counts;
}

int LevelHolding(const Histogram& counts, double share) {
  double total = 0.0;
  for (const double count : counts) total += count;
  double seen = 0.0;
  for (int level = 0; level < 256; ++level) {
    seen += counts[static_cast<std::size_t>(level)];
    if (seen >= share * total) return level;
  }
  return 255;
}

// Where the paper's peak falls to exp(-1/2) of its height on its darker side:
// one standard deviation from its middle for normal noise. The darker side,
// because a white paper's lighter side is clipped at 0 and it is the darker
// tail that could pass for ink; the peak's shoulder, because ink only adds to
// the far tail.
double PeakDeviation(const Histogram& counts, int paper) {
  const double height = counts[static_cast<std::size_t>(paper)];
  double previous = height;
  for (int level = paper + 1; level < 256; ++level) {
    const double count = counts[static_cast<std::size_t>(level)];
    if (count < 0.607 * height) return level - 1 - paper + (previous - 0.607 * height) / (previous - count);
    previous = count;
  }
  return 255.0 - paper;
}

// Only what runs long: faint lines, not the grain of a scan nor the fringes of
// text, which would tell the coarse find's other readers (the text's spread) wrong.
cv::Mat LongOnly(const cv::Mat& mask) {
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 8, CV_32S);
  std::vector<std::uint8_t> keep(static_cast<std::size_t>(count), 0);
  for (int label = 1; label < count; ++label) {
    const int extent = std::max(stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
    keep[static_cast<std::size_t>(label)] = extent >= kLongest ? 255 : 0;
  }
  cv::Mat kept(mask.size(), CV_8UC1);
  for (int y = 0; y < mask.rows; ++y) {
    const int* from = labels.ptr<int>(y);
    auto* to = kept.ptr<std::uint8_t>(y);
    for (int x = 0; x < mask.cols; ++x) to[x] = keep[static_cast<std::size_t>(from[x])];
  }
  return kept;
}

}  // namespace

InkLevel InkLevelOf(const cv::Mat& darkness) {
  const Histogram counts = HistogramOf(darkness);
  const int lightest = std::min(255, LevelHolding(counts, kPaperShare) + kPaperSpread);
  InkLevel level;
  for (int l = 0; l <= lightest; ++l) {
    if (counts[static_cast<std::size_t>(l)] > counts[static_cast<std::size_t>(level.paper)]) level.paper = l;
  }
  level.noise = PeakDeviation(counts, level.paper);
  const int margin = std::clamp(static_cast<int>(std::ceil(kNoiseMargin * level.noise)), kLeastMargin, kMostMargin);
  level.threshold = std::min(254, level.paper + margin);
  return level;
}

cv::Mat InkOf(const CoarseImage& coarse) {
  const int meanThreshold = InkLevelOf(coarse.image()).threshold;
  cv::Mat strong, weak, darkest;
  cv::threshold(coarse.image(), strong, std::max(kPlainInk, meanThreshold), 255, cv::THRESH_BINARY);
  cv::threshold(coarse.image(), weak, meanThreshold, 255, cv::THRESH_BINARY);
  cv::threshold(coarse.darkest(), darkest, InkLevelOf(coarse.darkest()).threshold, 255, cv::THRESH_BINARY);
  cv::bitwise_or(weak, darkest, weak);
  // A faint line's noise leaves gaps along it; a frame's side must be one line.
  cv::Mat across, down;
  cv::dilate(weak, across, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kGap, 1)));
  cv::dilate(weak, down, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, kGap)));
  cv::bitwise_or(across, down, weak);
  // Faint ink only away from plain ink: it adds the lines a fixed level lost,
  // and neither widens a line seen plainly (a wide one passes for a solid area)
  // nor fills the gaps between a ladder's ticks.
  cv::Mat nearStrong, ink;
  cv::dilate(strong, nearStrong, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
  cv::subtract(weak, nearStrong, weak);
  cv::bitwise_or(strong, LongOnly(weak), ink);
  return ink;
}

}  // namespace measure
