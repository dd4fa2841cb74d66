#include "FitSides.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace measure {
namespace {

// Between the paper and the line's darkest pixel: at least this many levels,
// and this many times the paper's noise, so that a faint line 25 % darker than
// the paper and thinner than a pixel is still seen, and grain is not.
constexpr int kLeastContrast = 12;
constexpr double kContrastOverNoise = 5.0;
constexpr std::size_t kFewestSamples = 8;  // centres for a line fit
constexpr std::size_t kSamplesPerSide = 2000;
constexpr double kInsidePaper = 3.0;  // pixels a profile keeps from the paper's edge: its blur into the lid
// Neighbouring profiles summed where one alone does not show the line: a
// 300 dpi scan's faint line, blurred, stands a few levels over grain of the
// same order, and the sum of n profiles stands the root of n times as far
// over its own. Across nine a line turned 3 degrees moves under half a
// pixel, and the sum's centre is the middle profile's. The fewest that show
// it, so that a line seen plainly is placed from its own profile.
constexpr std::array<int, 3> kPoolings{1, 5, 9};

struct Profile {
  std::vector<int> values;  // the sum of `pooled` profiles' darkness
  std::int64_t first = 0;   // pixel index of values[0] along the profile's axis
  int pooled = 1;
  std::vector<int> pixels;  // where pooled, each profile's darkness, for the grain
};

struct Centre {
  double position = 0.0;
  double inkWidth = 0.0;
  int border = 0;
};

struct PaperLevel {
  int paper = 0;       // the 30th percentile
  double noise = 0.0;  // the deviation of the paper's grain
};

// The paper's lower tail: a normal distribution's 10th and 30th percentiles lie 0.76 deviations apart.
PaperLevel PaperOf(std::vector<int> values) {
  const std::size_t n = values.size();
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n * 3 / 10), values.end());
  const int paper = values[n * 3 / 10];
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n / 10), values.end());
  return {paper, (paper - values[n / 10]) / 0.76};
}

// The grain's deviation from the paper's lower half, where no ink lies:
// normal grain falls 0.8 deviations short of its median there on average. A
// mean, not two percentiles, as a few levels of grain would round those to
// whole levels.
double GrainOf(std::vector<int> pixels) {
  const std::size_t half = pixels.size() / 2;
  if (half == 0) return 0.0;
  std::nth_element(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(half), pixels.end());
  const int median = pixels[half];
  double below = 0.0;
  for (std::size_t i = 0; i < half; ++i) below += median - pixels[i];
  return below / static_cast<double>(half) / 0.798;
}

// The run of line pixels around the darkest one, its centroid and its ink.
std::optional<Centre> CentreOf(const Profile& profile, std::int64_t extent) {
  const std::vector<int>& v = profile.values;
  const std::size_t n = v.size();
  if (n < 3) return std::nullopt;
  const PaperLevel level = PaperOf(v);
  const int paper = level.paper;
  // A sum's grain from all its pixels, n times as many as the sum's own
  // values: from those alone, a sum of grain passes for a line too often.
  const double noise =
      profile.pooled > 1 ? GrainOf(profile.pixels) * std::sqrt(static_cast<double>(profile.pooled)) : level.noise;
  const auto darkest = static_cast<std::size_t>(std::max_element(v.begin(), v.end()) - v.begin());
  const int contrast = v[darkest] - paper;
  // A sum's floors grow as its grain does, with the root of the profiles summed.
  const double grainOfSum = std::sqrt(static_cast<double>(profile.pooled));
  if (contrast < std::max(kLeastContrast * grainOfSum, kContrastOverNoise * noise)) return std::nullopt;
  const int threshold = paper + std::max({static_cast<int>(std::ceil(4.0 * grainOfSum)), contrast / 20,
                                          static_cast<int>(std::ceil(2.0 * noise))});
  std::size_t low = darkest, high = darkest;
  while (low > 0 && v[low - 1] > threshold) --low;
  while (high + 1 < n && v[high + 1] > threshold) ++high;
  if (2 * (high - low + 1) > n) return std::nullopt;  // a blob, not a line
  Centre centre;
  const bool atLowEdge = low == 0 && profile.first == 0;
  const bool atHighEdge = high + 1 == n && profile.first + static_cast<std::int64_t>(n) == extent;
  // A run reaching the end of the window without reaching the raster's edge is not the whole line.
  if ((low == 0 && !atLowEdge) || (high + 1 == n && !atHighEdge)) return std::nullopt;
  centre.border = atLowEdge ? -1 : (atHighEdge ? 1 : 0);
  double weight = 0.0, moment = 0.0;
  for (std::size_t i = low; i <= high; ++i) {
    const double w = v[i] - paper;
    weight += w;
    moment += w * (static_cast<double>(profile.first) + static_cast<double>(i) + 0.5);
  }
  centre.position = moment / weight;
  centre.inkWidth = weight / (255.0 * profile.pooled - paper);
  return centre;
}

// Total least squares in double precision: the line through the mean along the points' main direction.
void FitLine(const std::vector<Point>& points, Point& point, Point& direction) {
  Point mean{};
  for (const Point p : points) mean = mean + p;
  mean = (1.0 / static_cast<double>(points.size())) * mean;
  double xx = 0.0, xy = 0.0, yy = 0.0;
  for (const Point p : points) {
    const Point d = p - mean;
    xx += d.x * d.x;
    xy += d.x * d.y;
    yy += d.y * d.y;
  }
  const double angle = 0.5 * std::atan2(2.0 * xy, xx - yy);
  point = mean;
  direction = {std::cos(angle), std::sin(angle)};
}

double Distance(Point p, Point point, Point direction) { return std::abs(Cross(direction, p - point)); }

struct Span {
  double low = -INFINITY, high = INFINITY;
};

// Where the line from `base` along `direction` lies inside the paper by kInsidePaper at least, in steps along it.
Span OnThePaper(const PaperCorners& paper, Point base, Point direction) {
  double turn = 0.0;
  for (std::size_t i = 0; i < 4; ++i) turn += Cross(paper[i], paper[(i + 1) % 4]);
  Span span;
  for (std::size_t i = 0; i < 4; ++i) {
    const Point p = paper[i], q = paper[(i + 1) % 4];
    const double length = Length(q - p);
    if (!(length > 0.0)) continue;
    // The inward normal, whichever way round the corners run.
    const Point along = (1.0 / length) * (q - p);
    const Point inward = turn > 0.0 ? Point{-along.y, along.x} : Point{along.y, -along.x};
    // Dot(inward, base + t * direction - p) >= kInsidePaper
    const double rate = Dot(inward, direction), at = Dot(inward, base - p) - kInsidePaper;
    if (std::abs(rate) < 1e-12) {
      if (at < 0.0) return {1.0, 0.0};
      continue;
    }
    const double t = -at / rate;
    if (rate > 0.0) {
      span.low = std::max(span.low, t);
    } else {
      span.high = std::min(span.high, t);
    }
  }
  return span;
}

// The profile along pixels first to last of the `pooled` columns (or rows)
// around `across`, summed, up to where the band ends in any of them.
template <typename At>
Profile ProfileOf(const At& at, std::int64_t across, int pooled, std::int64_t first, std::int64_t last) {
  Profile profile;
  profile.first = first;
  profile.pooled = pooled;
  const std::int64_t from = across - pooled / 2;
  std::vector<int> pixels(static_cast<std::size_t>(pooled));
  for (std::int64_t i = first; i <= last; ++i) {
    bool inside = true;
    for (std::size_t k = 0; k < pixels.size() && inside; ++k) {
      pixels[k] = at(from + static_cast<std::int64_t>(k), i);
      inside = pixels[k] >= 0;
    }
    if (!inside) {
      if (profile.values.empty()) {
        profile.first = i + 1;
        continue;
      }
      break;
    }
    int sum = 0;
    for (const int pixel : pixels) sum += pixel;
    if (pooled > 1) profile.pixels.insert(profile.pixels.end(), pixels.begin(), pixels.end());
    profile.values.push_back(sum);
  }
  return profile;
}

}  // namespace

SideSamples SampleSide(const Band& band, Point a, Point b, double halfWidth, std::uint32_t width, std::uint32_t height,
                       const std::optional<PaperCorners>& paper) {
  SideSamples side;
  side.acrossRows = std::abs(b.x - a.x) >= std::abs(b.y - a.y);
  // Profiles run along a pixel axis, so no interpolation blurs them; the
  // centroid down a column is where the line crosses that column at any slope.
  const Point from = side.acrossRows ? (a.x <= b.x ? a : b) : (a.y <= b.y ? a : b);
  const Point to = side.acrossRows ? (a.x <= b.x ? b : a) : (a.y <= b.y ? b : a);
  const double start = side.acrossRows ? from.x : from.y;
  const double span = side.acrossRows ? to.x - from.x : to.y - from.y;
  const double margin = std::min(1.5 * halfWidth, span / 4.0);  // the perpendicular sides cross near the corners
  const double step = std::max(1.0, std::floor((span - 2.0 * margin) / kSamplesPerSide));
  const std::int64_t extent = side.acrossRows ? height : width;
  for (double s = std::ceil(start + margin); s + 0.5 <= start + span - margin; s += step) {
    const double t = (s + 0.5 - start) / span;
    const double middle = side.acrossRows ? from.y + t * (to.y - from.y) : from.x + t * (to.x - from.x);
    std::int64_t first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(middle - halfWidth)));
    std::int64_t last = std::min<std::int64_t>(extent - 1, static_cast<std::int64_t>(std::ceil(middle + halfWidth)));
    if (paper) {
      // Pixel i's centre lies at i + 0.5 along the profile.
      const Point base = side.acrossRows ? Point{s + 0.5, 0.0} : Point{0.0, s + 0.5};
      const Span on = OnThePaper(*paper, base, side.acrossRows ? Point{0.0, 1.0} : Point{1.0, 0.0});
      if (std::isfinite(on.low)) {
        first = std::max(first, static_cast<std::int64_t>(std::ceil(on.low - 0.5)));
      }
      if (std::isfinite(on.high)) last = std::min(last, static_cast<std::int64_t>(std::floor(on.high - 0.5)));
    }
    const auto across = static_cast<std::int64_t>(s);
    const auto at = [&](std::int64_t column, std::int64_t i) {
      return side.acrossRows ? band.At(column, i) : band.At(i, column);
    };
    std::optional<Centre> centre;
    for (std::size_t p = 0; p < kPoolings.size() && !centre; ++p) {
      centre = CentreOf(ProfileOf(at, across, kPoolings[p], first, last), extent);
    }
    if (!centre) continue;
    SideSample sample;
    sample.centre = side.acrossRows ? Point{s + 0.5, centre->position} : Point{centre->position, s + 0.5};
    sample.inkWidth = centre->inkWidth;
    sample.border = centre->border;
    sample.cut = centre->border != 0;
    side.samples.push_back(sample);
  }
  return side;
}

std::optional<double> ShownStroke(const SideSamples& side) {
  std::vector<double> widths;
  for (const SideSample& sample : side.samples) {
    if (!sample.cut) widths.push_back(sample.inkWidth);
  }
  if (widths.size() < kFewestSamples) return std::nullopt;
  std::nth_element(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(widths.size() / 2), widths.end());
  return widths[widths.size() / 2];
}

double WholeStrokeWidth(const std::vector<SideSamples>& sides) { return WholeStrokeWidth(sides.data(), sides.size()); }

double WholeStrokeWidth(const SideSamples* sides, std::size_t count) {
  // The mean of the sides' medians: a renderer's thickening of a thin line
  // depends on where the line falls between pixels, which differs from side to side.
  double sum = 0.0;
  std::size_t counted = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<double> shown = ShownStroke(sides[i]);
    if (!shown) continue;
    sum += *shown;
    ++counted;
  }
  return counted > 0 ? sum / static_cast<double>(counted) : 0.0;
}

std::optional<FittedSide> FitSide(const SideSamples& side, double strokeWidth, std::uint32_t width,
                                  std::uint32_t height) {
  std::size_t cut = 0;
  for (const SideSample& sample : side.samples) cut += sample.cut ? 1 : 0;
  const bool onEdge = 2 * cut > side.samples.size() && strokeWidth > 0.0;
  std::vector<Point> centres;
  for (const SideSample& sample : side.samples) {
    if (sample.cut != onEdge) continue;
    Point centre = sample.centre;
    if (onEdge) {
      // The visible part starts at the raster's edge; the line's middle lies half a stroke in from its inner edge.
      const double extent = side.acrossRows ? height : width;
      const double middle =
          sample.border < 0 ? sample.inkWidth - strokeWidth / 2.0 : extent - sample.inkWidth + strokeWidth / 2.0;
      (side.acrossRows ? centre.y : centre.x) = middle;
    }
    centres.push_back(centre);
  }
  if (centres.size() < kFewestSamples) return std::nullopt;

  // Huber's robust fit first (relative to the first centre, for float precision), then the
  // centres far from it dropped and a least-squares fit in double precision.
  const Point origin = centres.front();
  std::vector<cv::Point2f> relative;
  relative.reserve(centres.size());
  for (const Point p : centres) {
    relative.emplace_back(static_cast<float>(p.x - origin.x), static_cast<float>(p.y - origin.y));
  }
  cv::Vec4f robust;
  cv::fitLine(relative, robust, cv::DIST_HUBER, 0, 0.01, 0.01);
  const Point robustPoint{origin.x + robust[2], origin.y + robust[3]};
  const Point robustDirection{robust[0], robust[1]};
  std::vector<double> distances;
  for (const Point p : centres) distances.push_back(Distance(p, robustPoint, robustDirection));
  std::vector<double> sorted = distances;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const double keep = std::max(0.25, 4.0 * 1.4826 * sorted[sorted.size() / 2]);
  std::vector<Point> kept;
  for (std::size_t i = 0; i < centres.size(); ++i) {
    if (distances[i] <= keep) kept.push_back(centres[i]);
  }
  if (kept.size() < kFewestSamples) return std::nullopt;
  FittedSide fitted;
  FitLine(kept, fitted.point, fitted.direction);
  double squares = 0.0;
  for (const Point p : kept) squares += std::pow(Distance(p, fitted.point, fitted.direction), 2);
  fitted.rms = std::sqrt(squares / static_cast<double>(kept.size()));
  fitted.samples = kept.size();
  double low = INFINITY, high = -INFINITY;
  for (const Point p : kept) {
    const double t = Dot(p - fitted.point, fitted.direction);
    low = std::min(low, t);
    high = std::max(high, t);
  }
  fitted.length = high - low;
  fitted.onEdge = onEdge;
  return fitted;
}

std::optional<Point> Intersection(const FittedSide& first, const FittedSide& second) {
  const double denominator = Cross(first.direction, second.direction);
  if (std::abs(denominator) < 1e-9) return std::nullopt;
  const double t = Cross(second.point - first.point, second.direction) / denominator;
  return first.point + t * first.direction;
}

std::optional<std::array<Point, 4>> CornersOf(const std::array<FittedSide, 4>& sides) {
  std::array<Point, 4> corners{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto corner = Intersection(sides[(i + 3) % 4], sides[i]);
    if (!corner) return std::nullopt;
    corners[i] = *corner;
  }
  return corners;
}

}  // namespace measure
