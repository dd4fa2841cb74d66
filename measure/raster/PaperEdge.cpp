#include "PaperEdge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace measure {
namespace {

constexpr double kDarkBorder = 0.8;    // of an outermost line of the raster, dark
constexpr int kOutermostLines = 3;     // reduced pixels in from each side of the raster
constexpr int kLeastContrast = 64;     // of 255, between the background and the paper
constexpr double kLeastArea = 0.1;     // of the raster, the paper at least
constexpr double kFilled = 0.9;        // of the paper's bounding rectangle, inside its outline
constexpr double kMostlyBright = 0.5;  // of the paper inside its outline, bright
constexpr int kSolid = 7;              // reduced pixels across: thinner dark is a line, not background
constexpr std::size_t kSamplesPerSide = 2000;

int Median(std::vector<int> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Along each of the raster's four sides, one of its outermost lines mostly
// darker than the threshold: a scanner may leave a pale line or two at its edge.
bool DarkAllAround(const cv::Mat& image, double threshold) {
  const auto darkShare = [&](const cv::Mat& line) {
    return static_cast<double>(cv::countNonZero(line > threshold)) / static_cast<double>(line.total());
  };
  const auto dark = [&](bool rows, bool far) {
    double share = 0.0;
    for (int i = 0; i < kOutermostLines; ++i) {
      const int index = far ? (rows ? image.rows : image.cols) - 1 - i : i;
      share = std::max(share, darkShare(rows ? image.row(index) : image.col(index)));
    }
    return share >= kDarkBorder;
  };
  return dark(true, false) && dark(true, true) && dark(false, false) && dark(false, true);
}

// Top-left first (the corner furthest up and left), then clockwise as seen.
Quad Clockwise(std::array<Point, 4> corners) {
  Point centre{};
  for (const Point corner : corners) centre = centre + 0.25 * corner;
  std::sort(corners.begin(), corners.end(), [&](Point a, Point b) {
    return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
  });
  const auto topLeft = std::min_element(corners.begin(), corners.end(), [&](Point a, Point b) {
    return (a.x - centre.x) + (a.y - centre.y) < (b.x - centre.x) + (b.y - centre.y);
  });
  std::rotate(corners.begin(), topLeft, corners.end());
  return corners;
}

struct Levels {
  int background = 0, paper = 0;
};

// The darkness at either end of the profile, where it crosses the edge from
// the background to the paper; none when the two are too alike to place it.
std::optional<Levels> EndLevels(const std::vector<int>& values) {
  const std::size_t n = values.size();
  if (n < 8) return std::nullopt;
  const auto quarter = static_cast<std::ptrdiff_t>(n / 4);
  const Levels levels{Median({values.begin(), values.begin() + quarter}),
                      Median({values.end() - quarter, values.end()})};
  if (levels.background - levels.paper < kLeastContrast) return std::nullopt;
  return levels;
}

// The edge's position in the profile (0 at its first pixel's outer edge), read
// from the background's end: where the darkness first falls halfway to the paper's.
std::optional<double> StepCentre(const std::vector<int>& values) {
  const auto levels = EndLevels(values);
  if (!levels) return std::nullopt;
  const std::size_t n = values.size();
  const double half = 0.5 * (levels->background + levels->paper);
  for (std::size_t i = 1; i < n; ++i) {
    if (values[i] >= half) continue;
    const double fall = values[i - 1] - values[i];
    if (values[i - 1] < half || fall <= 0.0) return std::nullopt;
    return static_cast<double>(i) - 0.5 + (values[i - 1] - half) / fall;
  }
  return std::nullopt;
}

// The edge's position where the darkness falls most steeply toward the paper,
// between two pixels' centres by a parabola through the falls around it.
std::optional<double> SteepestFall(const std::vector<int>& values) {
  if (!EndLevels(values)) return std::nullopt;
  const std::size_t n = values.size();
  const auto fall = [&](std::size_t i) { return static_cast<double>(values[i - 1] - values[i]); };
  std::size_t steepest = 1;
  for (std::size_t i = 2; i < n; ++i) {
    if (fall(i) > fall(steepest)) steepest = i;
  }
  if (!(fall(steepest) > 0.0)) return std::nullopt;
  double offset = 0.0;
  if (steepest > 1 && steepest + 1 < n) {
    const double before = fall(steepest - 1), at = fall(steepest), after = fall(steepest + 1);
    const double curve = before - 2.0 * at + after;
    if (curve < 0.0) offset = std::clamp(0.5 * (before - after) / curve, -0.5, 0.5);
  }
  return static_cast<double>(steepest) + offset;
}

// The outline of the largest bright region. Only solid dark areas count as
// background: the thin lines printed across the paper's margin (a ladder, a
// crop mark) must not cut the paper apart.
std::optional<std::vector<cv::Point>> PaperOutline(cv::Mat& dark) {
  cv::morphologyEx(dark, dark, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kSolid, kSolid)));
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(255 - dark, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
  if (contours.empty()) return std::nullopt;
  return *std::max_element(contours.begin(), contours.end(),
                           [](const auto& a, const auto& b) { return cv::contourArea(a) < cv::contourArea(b); });
}

int MedianUnder(const cv::Mat& image, const cv::Mat& mask) {
  std::array<std::size_t, 256> counts{};
  std::size_t total = 0;
  for (int y = 0; y < image.rows; ++y) {
    const auto* values = image.ptr<std::uint8_t>(y);
    const auto* wanted = mask.ptr<std::uint8_t>(y);
    for (int x = 0; x < image.cols; ++x) {
      if (wanted[x] == 0) continue;
      ++counts[values[x]];
      ++total;
    }
  }
  std::size_t seen = 0;
  for (std::size_t value = 0; value < counts.size(); ++value) {
    seen += counts[value];
    if (2 * seen > total) return static_cast<int>(value);
  }
  return 0;
}

// The paper inside its outline is mostly bright (a negative's bright frame line
// around its dark page is no paper), and far brighter than the border.
bool StandsOut(const cv::Mat& image, const cv::Mat& dark, const std::vector<cv::Point>& outline) {
  cv::Mat paper = cv::Mat::zeros(image.size(), CV_8UC1);
  cv::drawContours(paper, std::vector<std::vector<cv::Point>>{outline}, 0, cv::Scalar(255), cv::FILLED);
  const int inside = cv::countNonZero(paper);
  paper &= 255 - dark;
  if (cv::countNonZero(paper) < kMostlyBright * inside) return false;
  cv::Mat border(image.size(), CV_8UC1, cv::Scalar(255));
  border(cv::Rect(kOutermostLines, kOutermostLines, image.cols - 2 * kOutermostLines,
                  image.rows - 2 * kOutermostLines)) = cv::Scalar(0);
  return MedianUnder(image, border) - MedianUnder(image, paper) >= kLeastContrast;
}

// The box's corners in full-resolution pixels; nullopt when the paper runs off the raster.
std::optional<Quad> CornersOf(const cv::RotatedRect& box, cv::Size size, int factor) {
  std::array<cv::Point2f, 4> points{};
  box.points(points.data());
  std::array<Point, 4> corners{};
  for (std::size_t i = 0; i < 4; ++i) {
    const double x = points[i].x, y = points[i].y;
    if (x < 0.5 || y < 0.5 || x > size.width - 1.5 || y > size.height - 1.5) return std::nullopt;
    corners[i] = {(x + 0.5) * factor, (y + 0.5) * factor};
  }
  return Clockwise(corners);
}

}  // namespace

std::optional<Quad> FindPaper(const CoarseImage& coarse) {
  const cv::Mat& image = coarse.image();
  if (image.rows < 8 || image.cols < 8) return std::nullopt;
  cv::Mat dark;
  const double threshold = cv::threshold(image, dark, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  if (!DarkAllAround(image, threshold)) return std::nullopt;
  const auto outline = PaperOutline(dark);
  if (!outline) return std::nullopt;
  const cv::RotatedRect box = cv::minAreaRect(*outline);
  const double boxArea = static_cast<double>(box.size.width) * box.size.height;
  if (boxArea < kLeastArea * static_cast<double>(image.total())) return std::nullopt;
  if (cv::contourArea(*outline) < kFilled * boxArea) return std::nullopt;
  if (!StandsOut(image, dark, *outline)) return std::nullopt;
  return CornersOf(box, image.size(), coarse.factor());
}

SideSamples SamplePaperEdge(const Band& band, Point a, Point b, Point inside, double halfWidth, std::uint32_t width,
                            std::uint32_t height, EdgeRule rule) {
  SideSamples side;
  side.acrossRows = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
  const Point from = side.acrossRows ? (a.x <= b.x ? a : b) : (a.y <= b.y ? a : b);
  const Point to = side.acrossRows ? (a.x <= b.x ? b : a) : (a.y <= b.y ? b : a);
  const double start = side.acrossRows ? from.x : from.y;
  const double span = side.acrossRows ? to.x - from.x : to.y - from.y;
  if (!(span > 0.0)) return side;
  // Along a pixel axis, the background lies below or above the edge.
  const double insideAt = side.acrossRows ? inside.y - (from.y + (inside.x - from.x) / span * (to.y - from.y))
                                          : inside.x - (from.x + (inside.y - from.y) / span * (to.x - from.x));
  const bool backgroundLow = insideAt > 0.0;
  const double margin = std::min(1.5 * halfWidth, span / 4.0);  // the other sides cross near the corners
  const double step = std::max(1.0, std::floor((span - 2.0 * margin) / kSamplesPerSide));
  const std::int64_t extent = side.acrossRows ? height : width;
  for (double s = std::ceil(start + margin); s + 0.5 <= start + span - margin; s += step) {
    const double t = (s + 0.5 - start) / span;
    const double middle = side.acrossRows ? from.y + t * (to.y - from.y) : from.x + t * (to.x - from.x);
    std::int64_t first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(middle - halfWidth)));
    const std::int64_t last =
        std::min<std::int64_t>(extent - 1, static_cast<std::int64_t>(std::ceil(middle + halfWidth)));
    const auto across = static_cast<std::int64_t>(s);
    std::vector<int> values;
    for (std::int64_t i = first; i <= last; ++i) {
      const int value = side.acrossRows ? band.At(across, i) : band.At(i, across);
      if (value < 0) {
        if (values.empty()) {
          first = i + 1;
          continue;
        }
        break;
      }
      values.push_back(value);
    }
    if (!backgroundLow) std::reverse(values.begin(), values.end());
    const auto edge = rule == EdgeRule::Steepest ? SteepestFall(values) : StepCentre(values);
    if (!edge) continue;
    const double count = static_cast<double>(values.size());
    const double position = static_cast<double>(first) + (backgroundLow ? *edge : count - *edge);
    SideSample sample;
    sample.centre = side.acrossRows ? Point{s + 0.5, position} : Point{position, s + 0.5};
    side.samples.push_back(sample);
  }
  return side;
}

std::optional<FittedPaper> FitPaper(const std::vector<Band>& bands, const Quad& coarse, double halfWidth,
                                    std::uint32_t width, std::uint32_t height, EdgeRule rule) {
  Point centre{};
  for (const Point corner : coarse) centre = centre + 0.25 * corner;
  std::array<FittedSide, 4> sides{};
  FittedPaper paper;
  double squares = 0.0;
  for (std::size_t i = 0; i < 4; ++i) {
    const SideSamples samples =
        SamplePaperEdge(bands[i], coarse[i], coarse[(i + 1) % 4], centre, halfWidth, width, height, rule);
    const auto side = FitSide(samples, 0.0, width, height);
    if (!side) return std::nullopt;
    sides[i] = *side;
    squares += side->rms * side->rms * static_cast<double>(side->samples);
    paper.samples += side->samples;
  }
  paper.rms = std::sqrt(squares / static_cast<double>(paper.samples));
  const auto corners = CornersOf(sides);
  if (!corners) return std::nullopt;
  paper.corners = *corners;
  return paper;
}

}  // namespace measure
