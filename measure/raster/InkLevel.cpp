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
constexpr int kPlainCore = 80;        // darkness of a plain line's core, well above a faint line's patches at 40
constexpr int kAlong = 9;             // reduced pixels a faint line is averaged along: a scan's grain falls by 3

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

// Where 15.9 % of the paper's pixels (those no darker than `lightest`) lie
// further to the darker side: one standard deviation for normal noise. Unlike
// the peak's shape, this holds for a white paper whose noise is clipped at 0,
// where half the pixels pile up in one level and the peak looks sharp.
double TailDeviation(const Histogram& counts, int paper, int lightest) {
  double population = 0.0;
  for (int level = 0; level <= lightest; ++level) population += counts[static_cast<std::size_t>(level)];
  const double target = 0.159 * population;
  double beyond = 0.0;  // pixels darker than `level`, up to `lightest`
  for (int level = lightest; level > paper; --level) {
    const double count = counts[static_cast<std::size_t>(level)];
    if (beyond + count > target) return level - paper - (target - beyond) / count;
    beyond += count;
  }
  return 0.0;
}

// Only what runs long: faint lines, not the grain of a scan nor the fringes of
// text, which would tell the coarse find's other readers (the text's spread)
// wrong. Judged by the whole line it belongs to in `lines`, where a faint line
// seen plainly in places is still one.
cv::Mat LongOnly(const cv::Mat& mask, const cv::Mat& lines) {
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(lines, labels, stats, centroids, 8, CV_32S);
  std::vector<std::uint8_t> keep(static_cast<std::size_t>(count), 0);
  for (int label = 1; label < count; ++label) {
    const int extent = std::max(stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
    keep[static_cast<std::size_t>(label)] = extent >= kLongest ? 255 : 0;
  }
  cv::Mat kept(mask.size(), CV_8UC1);
  for (int y = 0; y < mask.rows; ++y) {
    const int* from = labels.ptr<int>(y);
    const auto* in = mask.ptr<std::uint8_t>(y);
    auto* to = kept.ptr<std::uint8_t>(y);
    for (int x = 0; x < mask.cols; ++x) to[x] = in[x] & keep[static_cast<std::size_t>(from[x])];
  }
  return kept;
}

// A frame's sides run along the sheet's axes, give or take a scanner's skew:
// averaged along rows and along columns, a faint line keeps its contrast while
// the grain around it falls, and it stands out where a pixel alone does not.
// In floating point: a 300 dpi scan's 0.05 mm line stands five or six levels
// over the paper once blurred, and the grain's average under one, which eight
// bits would round into the line's own levels. A ridge is the average's height
// over the higher of the averages kBeside pixels either side across the line:
// a line down a column, averaged along rows, spreads sideways but stands no
// higher than beside it.
constexpr int kBeside = 2;
constexpr double kLeastRidge = 2.5;      // levels of ridge at least, where the paper has no grain to tell (a render)
constexpr double kRidgeOverGrain = 4.5;  // spreads of the paper's own ridges
constexpr double kRidgeSamples = 20000;  // of the paper's ridges tell their spread to a percent

struct AlongTheAxes {
  cv::Mat acrossRows, downColumns;             // CV_32F
  float acrossRidge = 0.0F, downRidge = 0.0F;  // ridges above these are a line's
};

// An average's height over the higher of its neighbours kBeside either side across the line.
float RidgeOver(float average, float oneSide, float otherSide) { return average - std::max(oneSide, otherSide); }

float RidgeAcrossRows(const cv::Mat& along, int y, int x) {
  const float above = along.ptr<float>(std::max(0, y - kBeside))[x];
  const float below = along.ptr<float>(std::min(along.rows - 1, y + kBeside))[x];
  return RidgeOver(along.ptr<float>(y)[x], above, below);
}

float RidgeDownColumns(const cv::Mat& along, int y, int x) {
  const float* row = along.ptr<float>(y);
  return RidgeOver(row[x], row[std::max(0, x - kBeside)], row[std::min(along.cols - 1, x + kBeside)]);
}

// The ridge no bare paper reaches: from the spread of the ridges where the
// sheet is paper, measured rather than taken from the pixels' noise, since a
// scan's blur and JPEG leave its grain correlated along the rows.
template <typename Ridge>
float RidgeLevel(const cv::Mat& along, const cv::Mat& mean, int paperAbove, Ridge ridge) {
  // Every step-th pixel of every step-th row: the sheet's paper evenly, and in a few milliseconds.
  const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(mean.total()) / kRidgeSamples)));
  std::vector<float> ridges;
  for (int y = 0; y < mean.rows; y += step) {
    const auto* m = mean.ptr<std::uint8_t>(y);
    for (int x = 0; x < mean.cols; x += step) {
      if (m[x] <= paperAbove) ridges.push_back(ridge(along, y, x));
    }
  }
  if (ridges.size() < 16) return static_cast<float>(kLeastRidge);
  // A normal spread's median and 84th percentile lie one deviation apart.
  const auto middle = ridges.begin() + static_cast<std::ptrdiff_t>(ridges.size() / 2);
  std::nth_element(ridges.begin(), middle, ridges.end());
  const float median = *middle;
  const auto upper = ridges.begin() + static_cast<std::ptrdiff_t>(ridges.size() * 841 / 1000);
  std::nth_element(middle, upper, ridges.end());
  const double spread = *upper - median;
  return static_cast<float>(std::max(kLeastRidge, median + kRidgeOverGrain * spread));
}

AlongTheAxes AveragedAlongTheAxes(const cv::Mat& mean, const InkLevel& meanLevel) {
  AlongTheAxes along;
  cv::Mat levels;
  mean.convertTo(levels, CV_32F);
  cv::blur(levels, along.acrossRows, cv::Size(kAlong, 1), cv::Point(-1, -1), cv::BORDER_REPLICATE);
  cv::blur(levels, along.downColumns, cv::Size(1, kAlong), cv::Point(-1, -1), cv::BORDER_REPLICATE);
  along.acrossRidge = RidgeLevel(along.acrossRows, mean, meanLevel.threshold, RidgeAcrossRows);
  along.downRidge = RidgeLevel(along.downColumns, mean, meanLevel.threshold, RidgeDownColumns);
  return along;
}

struct InkMasks {
  cv::Mat weak, strong, core;
};

// One pass over the reduced sheet for all three masks. Weak: the mean or the
// darkest pixel above its paper, or a ridge along an axis whose average
// stands over the paper as far as the ridge must (no dip between two darker
// areas is a line), where the pixel itself is above the paper too: else the
// average carries ink on past a line's end, which on a turned scan of a page
// with ladders made rectangles of no frame. Strong: plain ink. Core: the
// middle of a plain line.
InkMasks MasksOf(const CoarseImage& coarse, const InkLevel& meanLevel, int darkestThreshold,
                 const AlongTheAxes& along) {
  const cv::Mat& mean = coarse.image();
  InkMasks masks{cv::Mat(mean.size(), CV_8UC1), cv::Mat(mean.size(), CV_8UC1), cv::Mat(mean.size(), CV_8UC1)};
  const int weakAbove = meanLevel.threshold, strongAbove = std::max(kPlainInk, meanLevel.threshold);
  const int coreAbove = std::max(kPlainCore, meanLevel.threshold);
  const auto paper = static_cast<float>(meanLevel.paper);
  const int pixelAbove = meanLevel.paper + static_cast<int>(std::max(2.0, 2.0 * meanLevel.noise));
  for (int y = 0; y < mean.rows; ++y) {
    const auto* m = mean.ptr<std::uint8_t>(y);
    const auto* d = coarse.darkest().ptr<std::uint8_t>(y);
    const float* across = along.acrossRows.ptr<float>(y);
    const float* above = along.acrossRows.ptr<float>(std::max(0, y - kBeside));
    const float* below = along.acrossRows.ptr<float>(std::min(mean.rows - 1, y + kBeside));
    const float* down = along.downColumns.ptr<float>(y);
    auto* weak = masks.weak.ptr<std::uint8_t>(y);
    auto* strong = masks.strong.ptr<std::uint8_t>(y);
    auto* core = masks.core.ptr<std::uint8_t>(y);
    for (int x = 0; x < mean.cols; ++x) {
      const float left = down[std::max(0, x - kBeside)], right = down[std::min(mean.cols - 1, x + kBeside)];
      const bool row =
          RidgeOver(across[x], above[x], below[x]) > along.acrossRidge && across[x] - paper > along.acrossRidge;
      const bool column = RidgeOver(down[x], left, right) > along.downRidge && down[x] - paper > along.downRidge;
      const bool alongAxis = m[x] > pixelAbove && (row || column);
      weak[x] = (m[x] > weakAbove || d[x] > darkestThreshold || alongAxis) ? 255 : 0;
      strong[x] = m[x] > strongAbove ? 255 : 0;
      core[x] = m[x] > coreAbove ? 255 : 0;
    }
  }
  return masks;
}

}  // namespace

InkLevel InkLevelOf(const cv::Mat& darkness) {
  const Histogram counts = HistogramOf(darkness);
  const int lightest = std::min(255, LevelHolding(counts, kPaperShare) + kPaperSpread);
  InkLevel level;
  for (int l = 0; l <= lightest; ++l) {
    if (counts[static_cast<std::size_t>(l)] > counts[static_cast<std::size_t>(level.paper)]) level.paper = l;
  }
  level.noise = std::max(PeakDeviation(counts, level.paper), TailDeviation(counts, level.paper, lightest));
  const int margin = std::clamp(static_cast<int>(std::ceil(kNoiseMargin * level.noise)), kLeastMargin, kMostMargin);
  level.threshold = std::min(254, level.paper + margin);
  return level;
}

cv::Mat InkOf(const CoarseImage& coarse) {
  const InkLevel meanLevel = InkLevelOf(coarse.image());
  InkMasks masks = MasksOf(coarse, meanLevel, InkLevelOf(coarse.darkest()).threshold,
                           AveragedAlongTheAxes(coarse.image(), meanLevel));
  // A faint line's noise leaves gaps along it; a frame's side must be one
  // line. Closed along rows and along columns: the gaps fill, the line does not widen.
  cv::Mat across, down, weak;
  cv::morphologyEx(masks.weak, across, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kGap, 1)));
  cv::morphologyEx(masks.weak, down, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, kGap)));
  cv::bitwise_or(across, down, weak);
  // Faint ink only away from plain ink: it adds the lines a fixed level lost,
  // and neither widens a line seen plainly (a wide one passes for a solid area)
  // nor fills the gaps between a ladder's ticks. Away from the plain lines'
  // cores: a faint line whose reduced pixels straddle kPlainInk is seen
  // plainly in patches, and must not lose the rest. Whether it runs long is
  // judged by the whole line, patches and all.
  cv::Mat nearCore, faint, ink;
  cv::dilate(masks.core, nearCore, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
  cv::subtract(weak, nearCore, faint);
  cv::bitwise_or(masks.strong, LongOnly(faint, weak), ink);
  return ink;
}

}  // namespace measure
