/*
 * Draws two separate results from the same points: frames, from subpaths that FourCorners accepts,
 * and one box around the whole path. AddPoint feeds the first and Extend the second, so a subpath
 * spoiled as a frame can still widen the box. MoveTo, Take and a LineTo after ClosePath end the
 * pending subpath through FinishSubpath.
 */
#include "PathCollector.h"

#include <algorithm>
#include <utility>

#include "FourCorners.h"

namespace measure {
namespace {

constexpr std::size_t kMostSubpathPoints = 64;  // a subpath with more points is no frame

}  // namespace

void PathCollector::StartSubpath() {
  subpath_.points.clear();
  subpath_.closed = false;
  subpath_.usable = true;
  drawing_ = true;
}

void PathCollector::MoveTo(Point p) {
  FinishSubpath();
  StartSubpath();
  AddPoint(p);
  Extend(p);
}

void PathCollector::LineTo(Point p) {
  if (!drawing_) return;  // no current point: not a valid path
  if (subpath_.closed) {  // after h the subpath starts again at its first point
    const Point first = subpath_.points.empty() ? Point{} : subpath_.points.front();
    const bool usable = subpath_.usable;
    FinishSubpath();
    StartSubpath();
    // The box has already taken this point in, so Extend is not called. If the old first point was
    // not finite, `first` is only a placeholder, and the carried-over `usable` keeps it from
    // becoming a corner.
    subpath_.points.push_back(first);
    subpath_.usable = usable;
  }
  AddPoint(p);
  Extend(p);
}

void PathCollector::CurveTo(Point control1, Point control2, Point end) {
  Extend(control1);
  Extend(control2);
  const bool had = drawing_;
  LineTo(end);
  // Set after LineTo: if the subpath was closed, LineTo first judges it as a frame and opens
  // another, and the curve must spoil only that new one.
  if (had) subpath_.usable = false;
}

void PathCollector::ClosePath() {
  if (drawing_) subpath_.closed = true;
}

void PathCollector::Extend(Point p) {
  if (!IsFinite(p)) {
    boxUsable_ = false;
    return;
  }
  if (!boxed_) {
    low_high_ = {p, p};
    boxed_ = true;
  } else {
    low_high_[0] = {std::min(low_high_[0].x, p.x), std::min(low_high_[0].y, p.y)};
    low_high_[1] = {std::max(low_high_[1].x, p.x), std::max(low_high_[1].y, p.y)};
  }
}

void PathCollector::AddPoint(Point p) {
  OpenSubpath& subpath = subpath_;
  // The 64th point is still stored; the 65th makes the subpath unusable.
  if (!IsFinite(p) || subpath.points.size() >= kMostSubpathPoints) subpath.usable = false;
  if (subpath.usable) subpath.points.push_back(p);
}

void PathCollector::FinishSubpath() {
  if (!drawing_) return;
  drawing_ = false;
  if (subpath_.usable) {
    if (const auto corners = FourCorners(subpath_.points, subpath_.closed)) {
      // More than a sheet may keep: a stroke would be refused, a fill keeps none.
      if (path_.frames.size() < mostFrames_) {
        path_.frames.push_back(*corners);
      } else {
        path_.tooManyFrames = true;
      }
    }
  }
}

CollectedPath PathCollector::Take() {
  FinishSubpath();
  CollectedPath path = std::move(path_);
  if (boxUsable_ && boxed_) path.box = ClipArea::Around(low_high_);
  // Moving from path_ leaves tooManyFrames as it was, so without this a later path would inherit
  // it.
  path_ = CollectedPath{};
  boxed_ = false;
  boxUsable_ = true;
  return path;
}

}  // namespace measure
