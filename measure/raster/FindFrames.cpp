#include "FindFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "InkLevel.h"

namespace measure {
namespace {

constexpr int kSmallestSide = 12;     // reduced pixels
constexpr double kNearOutline = 2.5;  // reduced pixels from the rectangle's outline, plus the stroke
// Reduced pixels between a line's end and the corner it makes: a line turned
// 3 degrees loses its ends' last pixels to the long kernel.
constexpr double kCornerGap = 10.0;
constexpr double kThroughGap = 2.0;  // reduced pixels: a line that divides a rectangle runs into both its sides
// Reduced pixels across: ink this thick is an area, not a line, where the
// sheet around it is dense with ink (a page code's modules in clumps, bold
// text); a 1 mm frame line is 6 at 150 dpi and spreads to 9 or so with a
// scan's blur, alone on the paper. Thicker than kThickest, it is an area
// wherever it lies (a 40 point glyph's stem is 12, the scanner's lid).
constexpr int kSolid = 7;
constexpr int kThickest = 11;
constexpr int kDenseWindow = 35;     // reduced pixels, 6 mm at 150 dpi
constexpr double kDenseShare = 0.4;  // of the window inked: a 1 mm line fills 0.3
// The long-line kernel: a twentieth of the sheet, but no longer than a line
// a pixel wide, thickened to three, runs along one row when turned 3 degrees
// (a scan's skew): on an A0 sheet a twentieth would be 276 reduced pixels.
constexpr int kLongestKernel = 57;
constexpr double kCollinear = 2.0;         // reduced pixels: pieces of one line lie this close to each other's line
constexpr double kGapInked = 0.9;          // of a gap between two pieces, inked: a side runs on through the text
constexpr double kMostSkew = 0.0525;       // tan(3 degrees): a scan's skew, the most the line finder allows for
constexpr int kHiddenGap = 2;              // reduced pixels of paper in a row on a hidden side's way, at most
constexpr std::size_t kMostHidden = 8;     // hidden sides of each direction, the longest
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

cv::Mat Opened(const cv::Mat& image, cv::Size kernel) {
  cv::Mat opened;
  cv::morphologyEx(image, opened, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, kernel));
  return opened;
}

// Solid areas (a scanner's dark lid beyond the paper, large filled marks, a
// page code's modules, bold text): their straight edges are no frame lines.
cv::Mat SolidAreas(const cv::Mat& ink) {
  cv::Mat dense;
  cv::blur(ink, dense, cv::Size(kDenseWindow, kDenseWindow));
  cv::threshold(dense, dense, kDenseShare * 255.0, 255.0, cv::THRESH_BINARY);
  cv::Mat solid = Opened(ink, cv::Size(kSolid, kSolid)) & dense;
  solid |= Opened(ink, cv::Size(kThickest, kThickest));
  cv::dilate(solid, solid, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(kSolid, kSolid)));
  return solid;
}

// Only long straight lines near the axes, one image for each direction: what
// touches a frame (print marks, ladders, text crossing it) falls away.
std::array<cv::Mat, 2> LongLines(const cv::Mat& ink) {
  const int length = std::clamp(std::min(ink.rows, ink.cols) / 20, kSmallestSide, kLongestKernel);
  cv::Mat lines;
  cv::subtract(ink, SolidAreas(ink), lines);
  cv::Mat thick, across, down;
  // Thickened first, so that a line a degree or two off the axis still fills the long kernel.
  cv::dilate(lines, thick, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
  cv::morphologyEx(thick, across, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(length, 1)));
  cv::morphologyEx(thick, down, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, length)));
  return {across, down};
}

double Along(Point p, bool across) { return across ? p.x : p.y; }

// Distance of p from the line through the segment.
double Off(const Segment& line, Point p) {
  const Point direction = line.end - line.start;
  return std::abs(Cross(direction, p - line.start)) / Length(direction);
}

// How far p lies beyond what may be the same line as the piece: kCollinear,
// and more the further p lies from the piece's nearer end, for the piece's
// own direction is known only to a pixel over its length.
double OffTheLine(const Segment& piece, Point p) {
  const double beyond = std::min(Length(p - piece.start), Length(p - piece.end));
  const double length = std::max(1.0, Length(piece.end - piece.start));
  return Off(piece, p) - kCollinear - beyond / length;
}

bool InkedAt(const cv::Mat& ink, Point p, Point normal) {
  for (const double d : {0.0, -1.0, 1.0}) {
    const int x = cvRound(p.x + d * normal.x), y = cvRound(p.y + d * normal.y);
    if (x >= 0 && y >= 0 && x < ink.cols && y < ink.rows && ink.at<std::uint8_t>(y, x) != 0) return true;
  }
  return false;
}

struct InkAlong {
  double share = 0.0;  // of the way, inked
  int longestGap = 0;  // steps of paper in a row, at most
};

// The sheet's ink along the straight way from a to b, a pixel either side
// allowed for a turned line.
InkAlong InkBetween(const cv::Mat& ink, Point a, Point b) {
  const double length = Length(b - a);
  const int steps = std::max(1, static_cast<int>(std::ceil(length)));
  const Point normal = length > 0.0 ? Point{-(b.y - a.y) / length, (b.x - a.x) / length} : Point{0.0, 0.0};
  int inked = 0, gap = 0;
  InkAlong along;
  for (int i = 0; i <= steps; ++i) {
    if (InkedAt(ink, a + (static_cast<double>(i) / steps) * (b - a), normal)) {
      ++inked;
      gap = 0;
    } else {
      along.longestGap = std::max(along.longestGap, ++gap);
    }
  }
  along.share = static_cast<double>(inked) / (steps + 1);
  return along;
}

// A side crossed by text is seen in pieces, cut where the text's solid
// strokes were taken away: pieces on one line whose gap the sheet's ink
// covers (the text the side runs through) are one line. Two pages' sides in a
// row, with paper between them, stay apart.
std::vector<Segment> JoinedThroughInk(std::vector<Segment> segments, const cv::Mat& ink, bool across) {
  std::sort(segments.begin(), segments.end(),
            [&](const Segment& a, const Segment& b) { return Along(a.start, across) < Along(b.start, across); });
  bool joined = true;
  while (joined) {
    joined = false;
    for (std::size_t i = 0; i < segments.size() && !joined; ++i) {
      for (std::size_t j = 0; j < segments.size() && !joined; ++j) {
        Segment& a = segments[i];
        const Segment& b = segments[j];
        if (i == j || Along(b.start, across) < Along(a.end, across) - kCollinear) continue;
        // Held to the longer piece's line: a short piece's own direction
        // is the least sure, most of all where a glyph's stem lies along it.
        const bool aLonger = Length(a.end - a.start) >= Length(b.end - b.start);
        const Segment& longer = aLonger ? a : b;
        const Segment& shorter = aLonger ? b : a;
        if (OffTheLine(longer, shorter.start) > 0.0 || OffTheLine(longer, shorter.end) > 0.0) continue;
        if (InkBetween(ink, a.end, b.start).share < kGapInked) continue;
        a.end = b.end;
        segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
      }
    }
  }
  return segments;
}

// The frames are drawn over the text, so a side runs on unbroken through the
// glyphs that hide it: a piece is carried on along its line for as long as
// the sheet is inked there. On a small page the text covers a side's end.
Segment ExtendedThroughInk(Segment segment, const cv::Mat& ink) {
  const double length = Length(segment.end - segment.start);
  if (length <= 0.0) return segment;
  const Point step = (1.0 / length) * (segment.end - segment.start);
  const Point normal{-step.y, step.x};
  while (InkedAt(ink, segment.start - step, normal)) segment.start = segment.start - step;
  while (InkedAt(ink, segment.end + step, normal)) segment.end = segment.end + step;
  return segment;
}

std::vector<Segment> SegmentsIn(const cv::Mat& lines, const cv::Mat& ink, bool across) {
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
  segments = JoinedThroughInk(std::move(segments), ink, across);
  for (Segment& segment : segments) segment = ExtendedThroughInk(segment, ink);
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

// A side hidden whole under the text (a small page's bottom sides lie in
// its glyphs) shows where the two sides that meet it end level and the ink
// runs on straight between their ends: the frame's line is drawn over the
// text, so the way along it is inked throughout.
std::vector<Segment> HiddenSides(const std::vector<Segment>& sides, const std::vector<Segment>& seen,
                                 const cv::Mat& ink, bool sidesAcross) {
  // A side seen near, even in part, is no hidden one: a second line in its
  // place, or in a thick line's, would make rectangles of either frame's lines.
  const auto seenAlong = [&](Point from, Point to) {
    const Point middle = 0.5 * (from + to);
    return std::any_of(seen.begin(), seen.end(), [&](const Segment& line) {
      const double low = std::min(Along(line.start, !sidesAcross), Along(line.end, !sidesAcross));
      const double high = std::max(Along(line.start, !sidesAcross), Along(line.end, !sidesAcross));
      const double at = Along(middle, !sidesAcross);
      return Off(line, middle) <= kCornerGap && at >= low && at <= high;
    });
  };
  std::vector<Segment> hidden;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    for (std::size_t j = 0; j < sides.size(); ++j) {
      if (i == j) continue;
      const Segment& a = sides[i];
      const Segment& b = sides[j];
      for (const bool atStart : {true, false}) {
        const Point from = atStart ? a.start : a.end, to = atStart ? b.start : b.end;
        // a's end before b's across the way they run: each pair once, in order.
        const double apart = Along(to, !sidesAcross) - Along(from, !sidesAcross);
        if (apart < kSmallestSide) continue;
        // Level as the page stands: a sheet skewed up to 3 degrees tilts the way between them.
        if (std::abs(Along(to, sidesAcross) - Along(from, sidesAcross)) > kCollinear + kMostSkew * apart) continue;
        const InkAlong along = InkBetween(ink, from, to);
        if (along.share < kGapInked || along.longestGap > kHiddenGap || seenAlong(from, to)) continue;
        hidden.push_back({from, to});
      }
    }
  }
  // A page's frames hide a side or two: a sheet that offers more is ink, not
  // frames, and each side kept multiplies the search for rectangles.
  std::sort(hidden.begin(), hidden.end(),
            [](const Segment& a, const Segment& b) { return Length(a.end - a.start) > Length(b.end - b.start); });
  if (hidden.size() > kMostHidden) hidden.resize(kMostHidden);
  return hidden;
}

std::vector<Rectangle> RectanglesFromLines(const cv::Mat& ink, std::vector<LineCandidate>& found) {
  const auto lines = LongLines(ink);
  std::vector<Segment> across = SegmentsIn(lines[0], ink, true), down = SegmentsIn(lines[1], ink, false);
  const std::vector<Segment> hiddenAcross = HiddenSides(down, across, ink, false),
                             hiddenDown = HiddenSides(across, down, ink, true);
  across.insert(across.end(), hiddenAcross.begin(), hiddenAcross.end());
  down.insert(down.end(), hiddenDown.begin(), hiddenDown.end());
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
          rectangles.push_back({corners,
                                AreaOf(corners),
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
