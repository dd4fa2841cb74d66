#pragma once

// Gathers the current path as the content draws it, in the sheet's user space:
// of each subpath only its four corners, where it can be a frame, and of the
// whole path its bounding box, for a clip made of it. Each subpath is judged
// when the next starts, so a path of millions of rectangles that is only
// filled never holds all their points.

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "ClipArea.h"
#include "Geometry.h"

namespace measure {

// The path as it stood when it was painted.
struct CollectedPath {
  std::vector<std::array<Point, 4>> frames;  // subpaths that can be frames, in drawing order
  bool tooManyFrames = false;                // more than the collector keeps
  std::optional<ClipArea> box;               // none: no points, or one that is not finite
};

// The subpath being drawn.
struct OpenSubpath {
  std::vector<Point> points;
  bool closed = false;
  bool usable = true;  // false after a curve, a non-finite point or too many points
};

class PathCollector {
 public:
  explicit PathCollector(std::size_t mostFrames) : mostFrames_(mostFrames) {}

  // Points come already in user space.
  void MoveTo(Point p);
  void LineTo(Point p);
  // A curve's control points count for the box; the subpath can no longer be a frame.
  void CurveTo(Point control1, Point control2, Point end);
  void ClosePath();

  // The path painted (or ended by n); the collector starts afresh.
  CollectedPath Take();

 private:
  void StartSubpath();
  void Extend(Point p);
  void AddPoint(Point p);
  void FinishSubpath();

  std::size_t mostFrames_;
  OpenSubpath subpath_;  // the one being drawn, while `drawing_`; its points' room is kept for the next
  bool drawing_ = false;
  CollectedPath path_;
  std::array<Point, 2> low_high_{};  // the box's corners, once `boxed_`
  bool boxed_ = false;
  bool boxUsable_ = true;
};

}  // namespace measure
