#include "FindFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "InkLevel.h"

namespace measure {
namespace {

constexpr int kSmallestSide = 12;          // reduced pixels
constexpr double kNearOutline = 2.5;       // reduced pixels from the rectangle's outline, plus the stroke
constexpr double kCornerGap = 6.0;         // reduced pixels between a line's end and the corner it makes
constexpr double kThroughGap = 2.0;        // reduced pixels: a line that divides a rectangle runs into both its sides
constexpr int kSolid = 7;                  // reduced pixels across: thicker ink is an area, not a line
constexpr std::size_t kMostSegments = 32;  // of each direction, the longest: bounds the search for their rectangles

using Corners = Quad;  // reduced pixel coordinates (pixel centres at whole numbers)
using Rectangle = RectangleCandidate;

double AreaOf(const Corners& c) {
  double twice = 0.0;
  for (std::size_t i = 0; i < 4; ++i) twice += Cross(c[i], c[(i + 1) % 4]);
  return std::abs(twice) / 2.0;
}

// Top-left first, then clockwise as the sheet stands.
Corners Upright(Corners corners) {
  Point centre{};
  for (const Point corner : corners) centre = centre + 0.25 * corner;
  std::sort(corners.begin(), corners.end(), [&](Point a, Point b) {
    return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
  });
  const auto topLeft = std::max_element(corners.begin(), corners.end(), [&](Point a, Point b) {
    return -(a.x - centre.x) - (a.y - centre.y) < -(b.x - centre.x) - (b.y - centre.y);
  });
  std::rotate(corners.begin(), topLeft, corners.end());
  return corners;
}

std::vector<std::vector<cv::Point>> ComponentPoints(const cv::Mat& ink) {
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
  // Bytes, not vector<bool>: this is looked up once a pixel.
  std::vector<std::uint8_t> wanted(static_cast<std::size_t>(count), 0);
  for (int label = 1; label < count; ++label) {
    wanted[static_cast<std::size_t>(label)] =
        std::max(stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT)) >= kSmallestSide;
  }
  std::vector<std::vector<cv::Point>> points(static_cast<std::size_t>(count));
  for (int y = 0; y < labels.rows; ++y) {
    const int* row = labels.ptr<int>(y);
    for (int x = 0; x < labels.cols; ++x) {
      const auto label = static_cast<std::size_t>(row[x]);
      if (wanted[label] != 0) points[label].emplace_back(x, y);
    }
  }
  points.erase(std::remove_if(points.begin(), points.end(),
                              [](const std::vector<cv::Point>& component) { return component.empty(); }),
               points.end());
  return points;
}

// ---- Rectangles from long lines: robust to what touches a frame ----

struct Segment {
  Point start, end;  // left to right, or top to bottom
};

// Only long straight lines near the axes, one image for each direction: what
// touches a frame (print marks, ladders, text crossing it) falls away.
std::array<cv::Mat, 2> LongLines(const cv::Mat& ink) {
  // Solid areas first taken away (a scanner's dark lid beyond the paper, large
  // filled marks): their straight edges are no frame lines.
  cv::Mat solid, lines;
  cv::morphologyEx(ink, solid, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kSolid, kSolid)));
  cv::dilate(solid, solid, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kSolid, kSolid)));
  cv::subtract(ink, solid, lines);
  cv::Mat thick, across, down;
  // Thickened first, so that a line a degree or two off the axis still fills the long kernel.
  cv::dilate(lines, thick, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
  const int length = std::max(kSmallestSide, std::min(ink.rows, ink.cols) / 20);
  cv::morphologyEx(thick, across, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(length, 1)));
  cv::morphologyEx(thick, down, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, length)));
  return {across, down};
}

std::vector<Segment> SegmentsIn(const cv::Mat& lines, bool across) {
  std::vector<Segment> segments;
  for (const auto& points : ComponentPoints(lines)) {
    cv::Vec4f line;
    cv::fitLine(points, line, cv::DIST_L2, 0, 0.01, 0.01);
    const Point point{line[2], line[3]};
    Point direction{line[0], line[1]};
    if ((across ? direction.x : direction.y) < 0.0) direction = -1.0 * direction;
    double low = INFINITY, high = -INFINITY;
    for (const cv::Point& p : points) {
      const double t = Dot(Point{double(p.x), double(p.y)} - point, direction);
      low = std::min(low, t);
      high = std::max(high, t);
    }
    segments.push_back({point + low * direction, point + high * direction});
  }
  std::sort(segments.begin(), segments.end(),
            [](const Segment& a, const Segment& b) { return Length(a.end - a.start) > Length(b.end - b.start); });
  if (segments.size() > kMostSegments) segments.resize(kMostSegments);
  return segments;
}

std::optional<Point> Crossing(const Segment& a, const Segment& b) {
  const Point da = a.end - a.start, db = b.end - b.start;
  const double denominator = Cross(da, db);
  if (std::abs(denominator) < 1e-9) return std::nullopt;
  return a.start + (Cross(b.start - a.start, db) / denominator) * da;
}

// Where two lines cross, when each reaches that point (a corner, or a T where
// a line runs on, as where two pages placed side by side share a side).
std::optional<Point> Corner(const Segment& a, const Segment& b, double gap = kCornerGap) {
  const auto corner = Crossing(a, b);
  if (!corner) return std::nullopt;
  for (const Segment* line : {&a, &b}) {
    const Point along = line->end - line->start;
    const double length = Length(along);
    const double t = Dot(*corner - line->start, along) / length;
    if (t < -gap || t > length + gap) return std::nullopt;
  }
  return corner;
}

// Whether a line runs across the rectangle from one side to the opposite one:
// then it is two frames side by side, not one.
bool Split(const std::vector<Segment>& lines, const Segment& top, const Segment& bottom, const Segment& left,
           const Segment& right, bool across) {
  for (const Segment& line : lines) {
    if (&line == &top || &line == &bottom) continue;
    const auto first = Corner(line, left, kThroughGap), second = Corner(line, right, kThroughGap);
    if (!first || !second) continue;
    const auto above = Corner(top, across ? left : right), below = Corner(bottom, across ? left : right);
    if (!above || !below) continue;
    const double low = across ? above->y : above->x, high = across ? below->y : below->x;
    const double at = across ? first->y : first->x;
    if (at > low + kCornerGap && at < high - kCornerGap) return true;
  }
  return false;
}

std::vector<Rectangle> RectanglesFromLines(const cv::Mat& ink, std::vector<LineCandidate>& found) {
  const auto lines = LongLines(ink);
  const std::vector<Segment> across = SegmentsIn(lines[0], true), down = SegmentsIn(lines[1], false);
  for (const auto* direction : {&across, &down}) {
    for (const Segment& line : *direction) found.push_back({line.start, line.end});
  }
  std::vector<Rectangle> rectangles;
  const auto number = [](const std::vector<Segment>& direction, const Segment& line) {
    return static_cast<int>(&line - direction.data());
  };
  for (const Segment& top : across) {
    for (const Segment& left : down) {
      const auto topLeft = Corner(top, left);
      if (!topLeft) continue;
      for (const Segment& right : down) {
        const auto topRight = Corner(top, right);
        if (!topRight || topRight->x < topLeft->x + kSmallestSide) continue;
        for (const Segment& bottom : across) {
          const auto bottomLeft = Corner(bottom, left), bottomRight = Corner(bottom, right);
          if (!bottomLeft || !bottomRight || bottomLeft->y < topLeft->y + kSmallestSide) continue;
          if (Split(across, top, bottom, left, right, true) || Split(down, left, right, top, bottom, false)) continue;
          const Corners corners{*topLeft, *topRight, *bottomRight, *bottomLeft};
          // Across lines are numbered first, then those down.
          const int downFrom = static_cast<int>(across.size());
          rectangles.push_back({corners, AreaOf(corners),
                                {number(across, top), downFrom + number(down, right), number(across, bottom),
                                 downFrom + number(down, left)}});
        }
      }
    }
  }
  return rectangles;
}

// ---- Rectangles from whole components: for frames turned far from the axes ----

std::optional<Rectangle> AsRectangle(const std::vector<cv::Point>& points) {
  const cv::RotatedRect box = cv::minAreaRect(points);
  const double width = box.size.width, height = box.size.height;
  if (width < kSmallestSide || height < kSmallestSide) return std::nullopt;
  const double perimeter = 2.0 * (width + height);
  if (static_cast<double>(points.size()) < 0.7 * perimeter) return std::nullopt;
  const double thickness = static_cast<double>(points.size()) / perimeter;
  if (thickness > 0.1 * std::min(width, height)) return std::nullopt;  // filled, not an outline
  const double angle = box.angle * CV_PI / 180.0;
  const double c = std::cos(angle), s = std::sin(angle);
  // Most pixels lie on the outline, and each of the four sides is drawn along most of its length.
  constexpr int kStretches = 10;
  std::array<std::array<bool, kStretches>, 4> drawn{};
  std::size_t near = 0;
  for (const cv::Point& p : points) {
    const double dx = p.x - double{box.center.x}, dy = p.y - double{box.center.y};
    const double u = c * dx + s * dy, v = -s * dx + c * dy;
    const double fromSides = std::abs(std::abs(u) - width / 2.0), fromEnds = std::abs(std::abs(v) - height / 2.0);
    if (std::min(fromSides, fromEnds) > kNearOutline + thickness) continue;
    ++near;
    const bool onSide = fromSides < fromEnds;
    const std::size_t side = onSide ? (u < 0.0 ? 0 : 1) : (v < 0.0 ? 2 : 3);
    const double along = onSide ? (v / height + 0.5) : (u / width + 0.5);
    drawn[side][static_cast<std::size_t>(std::clamp(static_cast<int>(along * kStretches), 0, kStretches - 1))] = true;
  }
  if (near < points.size() * 9 / 10) return std::nullopt;
  for (const auto& stretches : drawn) {
    if (std::count(stretches.begin(), stretches.end(), true) < kStretches * 7 / 10) return std::nullopt;
  }
  std::array<cv::Point2f, 4> points4{};
  box.points(points4.data());
  Corners corners{};
  for (std::size_t i = 0; i < 4; ++i) corners[i] = {points4[i].x, points4[i].y};
  return Rectangle{Upright(corners), width * height, {-1, -1, -1, -1}};
}

std::vector<Rectangle> RectanglesFromComponents(const cv::Mat& ink) {
  std::vector<Rectangle> rectangles;
  for (const auto& points : ComponentPoints(ink)) {
    if (auto rectangle = AsRectangle(points)) rectangles.push_back(*rectangle);
  }
  return rectangles;
}

}  // namespace

SheetCandidates FindCandidates(const CoarseImage& coarse) {
  SheetCandidates candidates;
  candidates.factor = coarse.factor();
  const cv::Mat ink = InkOf(coarse);
  candidates.ink = ink;
  std::vector<Rectangle> rectangles = RectanglesFromLines(ink, candidates.lines);
  if (rectangles.empty()) rectangles = RectanglesFromComponents(ink);
  std::stable_sort(rectangles.begin(), rectangles.end(),
                   [](const Rectangle& a, const Rectangle& b) { return a.area > b.area; });
  candidates.rectangles = std::move(rectangles);
  return candidates;
}

}  // namespace measure
