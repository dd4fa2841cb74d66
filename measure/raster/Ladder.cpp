#include "Ladder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace measure {
namespace {

constexpr double kPitchMm = 0.5;
constexpr double kDepthMm = 10.0;                       // how far the ladder runs inside the trim
constexpr double kNearestMm = 0.25, kFarthestMm = 0.6;  // beside the rail: within every tick's reach
constexpr double kPointsPerPitch = 48.0;                // along the profile: a fine sampling of each tick
constexpr int kPointsBeside = 16;                       // on each side of the rail, averaged into one point
constexpr double kLeastInk = 12.0;                      // of 255, a tick above the paper around it
constexpr std::size_t kFewestTicks = 8;
constexpr double kFarthestEdgeMm = 30.0;  // from the trim: a bleed and a slug at most

// Darkness at a point by bilinear interpolation between pixel centres; -1 outside the band.
double Darkness(const Band& band, Point p) {
  const double x = p.x - 0.5, y = p.y - 0.5;
  const auto x0 = static_cast<std::int64_t>(std::floor(x)), y0 = static_cast<std::int64_t>(std::floor(y));
  const double fx = x - static_cast<double>(x0), fy = y - static_cast<double>(y0);
  const int a = band.At(x0, y0), b = band.At(x0 + 1, y0), c = band.At(x0, y0 + 1), d = band.At(x0 + 1, y0 + 1);
  if (a < 0 || b < 0 || c < 0 || d < 0) return -1.0;
  return (1 - fy) * ((1 - fx) * a + fx * b) + fy * ((1 - fx) * c + fx * d);
}

// Darkness along the rail, averaged over both sides of it, a point every `step`
// pixels from the paper's edge; empty when the band does not hold it.
std::vector<double> ProfileAlong(const Band& band, const LadderPlace& place, double step) {
  const Point across{-place.inward.y, place.inward.x};
  const double length = place.frameDistance + (kDepthMm + kPitchMm) * place.pixelsPerMm;
  const double besideStep = (kFarthestMm - kNearestMm) * place.pixelsPerMm / (kPointsBeside - 1);
  std::vector<double> profile;
  for (double t = 0.0; t <= length; t += step) {
    double sum = 0.0;
    for (int i = 0; i < kPointsBeside; ++i) {
      const double u = kNearestMm * place.pixelsPerMm + i * besideStep;
      for (const double side : {-1.0, 1.0}) {
        const double value = Darkness(band, place.edge + t * place.inward + (side * u) * across);
        if (value < 0.0) return {};
        sum += value;
      }
    }
    profile.push_back(sum / (2 * kPointsBeside));
  }
  return profile;
}

// The ticks' centres along the profile, in pixels from the paper's edge.
std::vector<double> TickCentres(const std::vector<double>& profile, double pitch) {
  const double step = pitch / kPointsPerPitch;
  const auto window = static_cast<std::ptrdiff_t>(std::ceil(0.5 * kPointsPerPitch));
  const auto n = static_cast<std::ptrdiff_t>(profile.size());
  // What lies under the ticks: the least darkness within half a pitch either way.
  std::vector<double> ink(profile.size(), 0.0);
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    const auto from = profile.begin() + std::max<std::ptrdiff_t>(0, i - window);
    const auto to = profile.begin() + std::min(n, i + window + 1);
    ink[static_cast<std::size_t>(i)] = profile[static_cast<std::size_t>(i)] - *std::min_element(from, to);
  }
  std::vector<double> centres;
  const auto half = static_cast<std::ptrdiff_t>(std::floor(0.3 * kPointsPerPitch));
  // Clear of the paper's edge, where the background's blur and a tick cut by the edge lie.
  for (auto i = static_cast<std::ptrdiff_t>(std::ceil(0.6 * kPointsPerPitch)); i + half < n; ++i) {
    const double value = ink[static_cast<std::size_t>(i)];
    if (value < kLeastInk) continue;
    const auto from = ink.begin() + (i - half), to = ink.begin() + (i + half + 1);
    if (std::max_element(from, to) != ink.begin() + i) continue;
    double weight = 0.0, moment = 0.0;
    for (auto j = i - half; j <= i + half; ++j) {
      const double w = ink[static_cast<std::size_t>(j)];
      weight += w;
      moment += w * static_cast<double>(j) * step;
    }
    centres.push_back(moment / weight);
  }
  return centres;
}

struct Pitch {
  double pixels = 0.0;
  std::size_t ticks = 0;
};

// The ticks numbered in turn (a gap of two pitches is a tick not seen), then
// a straight line through centre against number, twice: the second time
// without the centres far from the first.
std::optional<Pitch> FitPitch(const std::vector<double>& centres, double nominal) {
  if (centres.size() < kFewestTicks) return std::nullopt;
  std::vector<double> numbers{0.0};
  for (std::size_t i = 1; i < centres.size(); ++i) {
    const double gaps = std::round((centres[i] - centres[i - 1]) / nominal);
    if (gaps < 1.0) return std::nullopt;
    numbers.push_back(numbers.back() + gaps);
  }
  std::vector<bool> kept(centres.size(), true);
  Pitch pitch;
  double offset = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    double n = 0, sk = 0, st = 0, skk = 0, skt = 0;
    for (std::size_t i = 0; i < centres.size(); ++i) {
      if (!kept[i]) continue;
      n += 1, sk += numbers[i], st += centres[i], skk += numbers[i] * numbers[i], skt += numbers[i] * centres[i];
    }
    const double denominator = n * skk - sk * sk;
    if (n < static_cast<double>(kFewestTicks) || denominator <= 0.0) return std::nullopt;
    pitch.pixels = (n * skt - sk * st) / denominator;
    offset = (st - pitch.pixels * sk) / n;
    pitch.ticks = 0;
    for (std::size_t i = 0; i < centres.size(); ++i) {
      kept[i] = std::abs(centres[i] - (offset + pitch.pixels * numbers[i])) < 0.15 * nominal;
      if (kept[i]) ++pitch.ticks;
    }
  }
  if (pitch.ticks < kFewestTicks) return std::nullopt;
  return pitch;
}

}  // namespace

std::optional<Band> LadderBand(const LadderPlace& place, double slack, std::uint32_t width, std::uint32_t height) {
  if (place.frameDistance > kFarthestEdgeMm * place.pixelsPerMm + slack) return std::nullopt;
  const Point from = place.edge - slack * place.inward;
  const Point to = place.edge + (place.frameDistance + (kDepthMm + 2.0 * kPitchMm) * place.pixelsPerMm) * place.inward;
  return Band(from, to, kFarthestMm * place.pixelsPerMm + slack + 2.0, width, height);
}

std::optional<LadderReading> ReadLadder(const Band& band, const LadderPlace& place) {
  const double nominal = kPitchMm * place.pixelsPerMm;
  if (place.frameDistance > kFarthestEdgeMm * place.pixelsPerMm) return std::nullopt;
  const std::vector<double> profile = ProfileAlong(band, place, nominal / kPointsPerPitch);
  if (profile.empty()) return std::nullopt;
  const auto pitch = FitPitch(TickCentres(profile, nominal), nominal);
  if (!pitch) return std::nullopt;
  LadderReading reading;
  reading.edgeToFrame = kPitchMm * place.frameDistance / pitch->pixels;
  reading.ticksSeen = pitch->ticks;
  reading.pitchScale = pitch->pixels / nominal;
  return reading;
}

}  // namespace measure
