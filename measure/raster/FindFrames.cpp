#include "FindFrames.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace measure {
namespace {

constexpr int kInkThreshold = 40;   // of 255: a thin line averaged into a reduced pixel still passes
constexpr int kSmallestSide = 12;   // reduced pixels
constexpr double kNearOutline = 2.5;  // reduced pixels from the rectangle's outline, plus the stroke

struct Rectangle {
  cv::RotatedRect box;
  double area = 0.0;
};

Quad Ordered(const cv::RotatedRect& box, int factor) {
  std::array<cv::Point2f, 4> points{};
  box.points(points.data());
  Point centre{};
  Quad corners{};
  for (std::size_t i = 0; i < 4; ++i) {
    // The reduced pixel (u, v) covers full pixels from u * factor; its centre is half a pixel in.
    corners[i] = {(points[i].x + 0.5) * factor, (points[i].y + 0.5) * factor};
    centre = centre + 0.25 * corners[i];
  }
  std::sort(corners.begin(), corners.end(), [&](Point a, Point b) {
    return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
  });
  // Top-left is the corner furthest up and left; the rest follow clockwise as seen.
  const auto topLeft = std::max_element(corners.begin(), corners.end(), [&](Point a, Point b) {
    return -(a.x - centre.x) - (a.y - centre.y) < -(b.x - centre.x) - (b.y - centre.y);
  });
  std::rotate(corners.begin(), topLeft, corners.end());
  return corners;
}

// Whether the component's pixels lie along a rectangle's four sides and draw most of it.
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
  std::size_t near = 0;
  for (const cv::Point& p : points) {
    const double dx = p.x - double{box.center.x}, dy = p.y - double{box.center.y};
    const double u = std::abs(c * dx + s * dy), v = std::abs(-s * dx + c * dy);
    const double fromOutline = std::min(std::abs(u - width / 2.0), std::abs(v - height / 2.0));
    if (fromOutline <= kNearOutline + thickness) ++near;
  }
  if (near < points.size() * 9 / 10) return std::nullopt;
  return Rectangle{box, width * height};
}

bool Inside(const cv::RotatedRect& inner, const cv::RotatedRect& outer) {
  std::array<cv::Point2f, 4> corners{};
  outer.points(corners.data());
  const std::vector<cv::Point2f> outline(corners.begin(), corners.end());
  return cv::pointPolygonTest(outline, inner.center, false) > 0 && inner.size.area() < 0.98 * outer.size.area();
}

}  // namespace

CoarseImage::CoarseImage(std::uint32_t width, std::uint32_t height, int factor)
    : width_(width),
      height_(height),
      factor_(factor),
      image_(static_cast<int>((height + static_cast<std::uint32_t>(factor) - 1) / static_cast<std::uint32_t>(factor)),
             static_cast<int>((width + static_cast<std::uint32_t>(factor) - 1) / static_cast<std::uint32_t>(factor)),
             CV_8UC1, cv::Scalar(0)),
      sums_(static_cast<std::size_t>(image_.cols), 0) {}

void CoarseImage::AddRow(std::uint32_t row, const std::uint8_t* darkness) {
  const auto f = static_cast<std::uint32_t>(factor_);
  for (std::uint32_t start = 0, block = 0; start < width_; start += f, ++block) {
    const std::uint32_t end = std::min(width_, start + f);
    std::uint32_t sum = 0;
    for (std::uint32_t x = start; x < end; ++x) sum += darkness[x];
    sums_[block] += sum;
  }
  if ((row + 1) % f == 0 || row + 1 == height_) FlushRow(row / f, row % f + 1);
}

void CoarseImage::FlushRow(std::uint32_t coarseRow, std::uint32_t rows) {
  auto* out = image_.ptr<std::uint8_t>(static_cast<int>(coarseRow));
  const auto f = static_cast<std::uint32_t>(factor_);
  for (std::size_t block = 0; block < sums_.size(); ++block) {
    const std::uint32_t columns = std::min(f, width_ - static_cast<std::uint32_t>(block) * f);
    out[block] = static_cast<std::uint8_t>(sums_[block] / (columns * rows));
    sums_[block] = 0;
  }
}

std::vector<FrameCandidate> FindFrames(const CoarseImage& coarse) {
  cv::Mat ink;
  cv::threshold(coarse.image(), ink, kInkThreshold, 255, cv::THRESH_BINARY);
  cv::Mat labels, stats, centroids;
  const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
  std::vector<std::vector<cv::Point>> points(static_cast<std::size_t>(count));
  std::vector<bool> wanted(static_cast<std::size_t>(count), false);
  for (int label = 1; label < count; ++label) {
    wanted[static_cast<std::size_t>(label)] = stats.at<int>(label, cv::CC_STAT_WIDTH) >= kSmallestSide &&
                                              stats.at<int>(label, cv::CC_STAT_HEIGHT) >= kSmallestSide;
  }
  for (int y = 0; y < labels.rows; ++y) {
    const int* row = labels.ptr<int>(y);
    for (int x = 0; x < labels.cols; ++x) {
      if (wanted[static_cast<std::size_t>(row[x])]) points[static_cast<std::size_t>(row[x])].emplace_back(x, y);
    }
  }
  std::vector<Rectangle> rectangles;
  for (int label = 1; label < count; ++label) {
    if (!wanted[static_cast<std::size_t>(label)]) continue;
    if (auto rectangle = AsRectangle(points[static_cast<std::size_t>(label)])) rectangles.push_back(*rectangle);
  }
  std::sort(rectangles.begin(), rectangles.end(),
            [](const Rectangle& a, const Rectangle& b) { return a.area > b.area; });

  // Largest first: a rectangle inside no outer frame is one, its largest inside rectangle its inner frame.
  std::vector<FrameCandidate> frames;
  std::vector<bool> used(rectangles.size(), false);
  for (std::size_t i = 0; i < rectangles.size(); ++i) {
    if (used[i]) continue;
    bool nested = false;
    for (std::size_t j = 0; j < i && !nested; ++j) nested = Inside(rectangles[i].box, rectangles[j].box);
    if (nested) continue;
    used[i] = true;
    FrameCandidate frame{Ordered(rectangles[i].box, coarse.factor()), std::nullopt};
    for (std::size_t j = i + 1; j < rectangles.size(); ++j) {
      if (!used[j] && Inside(rectangles[j].box, rectangles[i].box)) {
        used[j] = true;
        frame.inner = Ordered(rectangles[j].box, coarse.factor());
        break;
      }
    }
    frames.push_back(frame);
  }
  // Reading order: top to bottom, then left to right.
  std::sort(frames.begin(), frames.end(), [](const FrameCandidate& a, const FrameCandidate& b) {
    const auto band = [](const FrameCandidate& frame) { return std::floor(frame.outer[0].y / 256.0); };
    if (band(a) != band(b)) return band(a) < band(b);
    return a.outer[0].x < b.outer[0].x;
  });
  return frames;
}

}  // namespace measure
