#include "IdentifyFrames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <opencv2/imgproc.hpp>

#include "PageTextLines.h"

namespace measure {
namespace {

constexpr double kSamePlace = 3.0;       // reduced pixels between the corners of one rectangle found twice
constexpr double kWithin = 1.0;          // reduced pixels a nested rectangle's corners lie inside the other's sides
constexpr double kFinderSide = 3.5;      // mm: a page code's finder square, 7 modules of 0.5 mm
constexpr double kFinderSlack = 1.0;     // mm either way: printer's and scanner's scale, the coarse pixels
constexpr double kFinderCore = 1.5;      // mm: its solid 3 x 3 modules
constexpr double kCodeSideMost = 20.0;   // mm: a page code with its quiet zone, at most
constexpr double kCodeInk = 0.35;        // of a rectangle inside a code, inked
constexpr double kEnclosingMost = 80.0;  // mm from a rectangle to an outer frame's line around it
constexpr double kAlongSide = 0.6;       // of a side's length, covered by a line around it
constexpr double kShortestSideMm = 5.0;  // a line shorter is no side worth naming when no frame closes
constexpr double kNominalMisfit = 0.15;  // width's and height's relative misfits added: a printer's scale

using Rectangle = RectangleCandidate;

Point CentreOf(const Quad& corners) { return 0.25 * (corners[0] + corners[1] + corners[2] + corners[3]); }

// Signed distance from the side a -> b, positive inside a clockwise (as seen, y down) outline.
double Inward(Point p, Point a, Point b) { return Cross(b - a, p - a) / Length(b - a); }

bool AllInside(const Quad& inner, const Quad& outer, double by) {
  for (const Point corner : inner) {
    for (std::size_t i = 0; i < 4; ++i) {
      if (Inward(corner, outer[i], outer[(i + 1) % 4]) < by) return false;
    }
  }
  return true;
}

bool CentreInside(const Rectangle& inner, const Rectangle& outer) {
  const Point centre = CentreOf(inner.corners);
  for (std::size_t i = 0; i < 4; ++i) {
    if (Inward(centre, outer.corners[i], outer.corners[(i + 1) % 4]) <= 0.0) return false;
  }
  return true;
}

int SharedLines(const Rectangle& a, const Rectangle& b) {
  int shared = 0;
  for (const int line : a.lines) {
    if (line >= 0 && std::find(b.lines.begin(), b.lines.end(), line) != b.lines.end()) ++shared;
  }
  return shared;
}

bool SharesALine(const Rectangle& a, const Rectangle& b) { return SharedLines(a, b) > 0; }

bool SamePlace(const Rectangle& a, const Rectangle& b) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (Length(a.corners[i] - b.corners[i]) > kSamePlace) return false;
  }
  return true;
}

Point MmOf(Point reduced, Point mmPerReduced) { return {reduced.x * mmPerReduced.x, reduced.y * mmPerReduced.y}; }

std::pair<double, double> SidesMm(const Quad& corners, Point mmPerReduced) {
  return {Length(MmOf(corners[1], mmPerReduced) - MmOf(corners[0], mmPerReduced)),
          Length(MmOf(corners[3], mmPerReduced) - MmOf(corners[0], mmPerReduced))};
}

// A square of 7 modules with a solid core: one of the three corners a QR code is found by.
bool IsFinderSquare(const Rectangle& rectangle, const cv::Mat& ink, Point mmPerReduced) {
  const auto [width, height] = SidesMm(rectangle.corners, mmPerReduced);
  if (std::abs(width - kFinderSide) > kFinderSlack || std::abs(height - kFinderSide) > kFinderSlack) return false;
  const Point centre = CentreOf(rectangle.corners);
  const int halfX = std::max(0, static_cast<int>(kFinderCore / 2.0 / mmPerReduced.x) - 1);
  const int halfY = std::max(0, static_cast<int>(kFinderCore / 2.0 / mmPerReduced.y) - 1);
  const cv::Rect core = cv::Rect(cvRound(centre.x) - halfX, cvRound(centre.y) - halfY, 2 * halfX + 1, 2 * halfY + 1) &
                        cv::Rect(0, 0, ink.cols, ink.rows);
  if (core.area() == 0) return false;
  return cv::countNonZero(ink(core)) * 2 >= core.area();
}

// A page code's modules make small rectangles of their own, dense with ink
// inside; a frame that small holds mostly paper.
bool IsInsideACode(const Rectangle& rectangle, const cv::Mat& ink, Point mmPerReduced) {
  const auto [width, height] = SidesMm(rectangle.corners, mmPerReduced);
  if (std::max(width, height) > kCodeSideMost) return false;
  std::vector<cv::Point> polygon;
  for (const Point corner : rectangle.corners) polygon.emplace_back(cvRound(corner.x), cvRound(corner.y));
  cv::Rect inside = cv::boundingRect(polygon);
  const int margin = std::max(2, inside.width / 6);
  inside = cv::Rect(inside.x + margin, inside.y + margin, inside.width - 2 * margin, inside.height - 2 * margin) &
           cv::Rect(0, 0, ink.cols, ink.rows);
  if (inside.area() <= 0) return false;
  return cv::countNonZero(ink(inside)) > kCodeInk * inside.area();
}

// The sides of a rectangle that an outer frame's line runs along outside of:
// then the rectangle is an inner frame whose outer one was not seen whole.
int SidesWithALineAround(const Rectangle& rectangle, const std::vector<LineCandidate>& lines, Point mmPerReduced) {
  int sides = 0;
  const double most = kEnclosingMost / std::max(mmPerReduced.x, mmPerReduced.y);
  for (std::size_t i = 0; i < 4; ++i) {
    const Point a = rectangle.corners[i], b = rectangle.corners[(i + 1) % 4];
    const double length = Length(b - a);
    const Point along = (1.0 / length) * (b - a);
    for (const LineCandidate& line : lines) {
      const Point direction = line.end - line.start;
      if (std::abs(Cross(along, (1.0 / Length(direction)) * direction)) > 0.05) continue;  // not parallel
      const double away = -Inward(0.5 * (line.start + line.end), a, b);
      if (away < kSamePlace || away > most) continue;
      const double t0 = Dot(line.start - a, along), t1 = Dot(line.end - a, along);
      const double covered = std::min(length, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1));
      if (covered >= kAlongSide * length) {
        ++sides;
        break;
      }
    }
  }
  return sides;
}

// Relative misfit of a rectangle's sides to a nominal width and height, either way round.
double Misfit(std::pair<double, double> sides, double width, double height) {
  const auto misfit = [](double a, double b, double w, double h) {
    return std::abs(a / w - 1.0) + std::abs(b / h - 1.0);
  };
  return std::min(misfit(sides.first, sides.second, width, height), misfit(sides.first, sides.second, height, width));
}

// A small page's text fills its frames as a code's modules fill the squares
// they make; its nominal sizes tell them apart.
bool OfANominalSize(std::pair<double, double> sidesMm, const Nominal& nominal) {
  const auto near = [&](const std::optional<double>& width, const std::optional<double>& height) {
    return width && height && *width > 0.0 && *height > 0.0 && Misfit(sidesMm, *width, *height) < kNominalMisfit;
  };
  return near(nominal.outerWidth, nominal.outerHeight) || near(nominal.innerWidth, nominal.innerHeight);
}

// A lone rectangle's corners in reduced pixels, the page's top-left first.
Quad TurnedCorners(Quad corners, int quarterTurns) {
  std::rotate(corners.begin(), corners.begin() + (4 - quarterTurns) % 4, corners.end());
  return corners;
}

std::string Mm(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// What a lone rectangle is: `inner` says why it is an inner frame (empty for
// an outer one), `note` what the sheet's notes should say of it, `lines`
// where its text's lines lie, where the text told.
struct LoneIdentity {
  std::string inner;
  std::string note;
  std::optional<PageTextLines> lines = std::nullopt;
};

// The text decides where nothing else does: the lines' distance gives the
// outer frame's height (PageTextLines.h). Within the error, the rectangle is
// that outer frame; clearly lower, it is an inner frame; clearly higher, or
// with no lines to read, nothing says which it is.
LoneIdentity FromText(const Rectangle& rectangle, const SheetCandidates& candidates, Point mmPerReduced, int turns) {
  std::string why;
  const Quad corners = TurnedCorners(rectangle.corners, turns);
  const auto lines = FindPageTextLines(candidates.ink, corners, mmPerReduced, why);
  const double height = Length(MmOf(corners[3], mmPerReduced) - MmOf(corners[0], mmPerReduced));
  const std::string either =
      "holds no other frame and may be the outer frame or an inner frame whose outer frame was not printed; ";
  if (!lines) return {"", either + "its text cannot tell: " + why + ". Taken as the outer frame"};
  const double outer = lines->OuterHeight();
  const std::string evidence = "its text lines' centres lie " + Mm(outer / 6.0) + " mm apart, those of a page " +
                               Mm(outer) + " mm high (to " + Mm(lines->error) + " mm), and it is " + Mm(height) +
                               " mm high";
  if (outer - height > lines->error) {
    // The page line's centre is the outer frame's: half its height below its top.
    const double above = outer / 2.0 - lines->pageLineCentre;
    return {evidence + ", and its page line puts the outer frame's top " + Mm(above) +
                " mm above its own: the outer frame was not printed",
            "", lines};
  }
  if (height - outer > lines->error) {
    return {"",
            either + "its text cannot tell: " + evidence + ", higher than its text allows. Taken as the outer frame"};
  }
  return {"", ""};
}

// Why a rectangle that holds no other is an inner frame: its size against
// the nominal sizes, an outer frame's lines around it, or its text.
LoneIdentity InnerAlone(const Rectangle& rectangle, const SheetCandidates& candidates, Point mmPerReduced,
                        const Nominal& nominal, int turns) {
  if (const auto inner = InnerBySize(SidesMm(rectangle.corners, mmPerReduced), nominal)) {
    return {*inner ? "its size is the nominal inner frame's, and no outer frame lies around it" : "", ""};
  }
  const int around = SidesWithALineAround(rectangle, candidates.lines, mmPerReduced);
  if (around >= 2) {
    return {"an outer frame's lines run around it on " + std::to_string(around) +
                " sides but make no rectangle: the rest lies off the raster or was not printed",
            ""};
  }
  return FromText(rectangle, candidates, mmPerReduced, turns);
}

// In full-resolution pixels, labelled from the test page's top-left corner:
// as the sheet stands, then turned by the page's quarter turns.
Quad Labelled(const Quad& reduced, int factor, int quarterTurns) {
  Quad corners{};
  for (std::size_t i = 0; i < 4; ++i) {
    // The reduced pixel (u, v) covers full pixels from u * factor; its centre is half a pixel in.
    corners[i] = {(reduced[i].x + 0.5) * factor, (reduced[i].y + 0.5) * factor};
  }
  // A page turned a quarter counter-clockwise has its top-left corner where the sheet's bottom-left is.
  return TurnedCorners(corners, quarterTurns);
}

struct Extent {
  double top = 0.0, bottom = 0.0, left = 0.0;
};

// Along the axes pages are read by: `right` and `down` unit vectors.
struct ReadingAxes {
  Point right{1.0, 0.0}, down{0.0, 1.0};
};

Extent ExtentOf(const FrameCandidate& frame, const ReadingAxes& axes) {
  const Quad& quad = frame.outer ? *frame.outer : *frame.inner;
  Extent extent{INFINITY, -INFINITY, INFINITY};
  for (const Point corner : quad) {
    const double down = Dot(corner, axes.down), across = Dot(corner, axes.right);
    extent.top = std::min(extent.top, down);
    extent.bottom = std::max(extent.bottom, down);
    extent.left = std::min(extent.left, across);
  }
  return extent;
}

// Pages all turned the same quarter are read as they stand, as one would
// read the sheet turned to put them upright (an n-up sheet's pages lie
// sideways on a portrait sheet); else as the sheet stands.
ReadingAxes AxesOf(const std::vector<FrameCandidate>& frames) {
  if (frames.empty()) return {};
  const int turns = frames.front().orientation.quarterTurns;
  for (const FrameCandidate& frame : frames) {
    if (!frame.orientation.known || frame.orientation.quarterTurns != turns) return {};
  }
  const Quad& quad = frames.front().outer ? *frames.front().outer : *frames.front().inner;
  // The page's own top side and left side, squared to the sheet's axes.
  const auto axis = [](Point p) {
    return std::abs(p.x) >= std::abs(p.y) ? Point{p.x > 0.0 ? 1.0 : -1.0, 0.0} : Point{0.0, p.y > 0.0 ? 1.0 : -1.0};
  };
  return {axis(quad[1] - quad[0]), axis(quad[3] - quad[0])};
}

// Rows of frames whose heights overlap by half the shorter one, top row
// first; left to right within a row; both as the pages stand where they all
// stand alike.
void ReadingOrder(std::vector<FrameCandidate>& frames) {
  const ReadingAxes axes = AxesOf(frames);
  const auto extent = [&axes](const FrameCandidate& frame) { return ExtentOf(frame, axes); };
  std::stable_sort(frames.begin(), frames.end(),
                   [&](const FrameCandidate& a, const FrameCandidate& b) { return extent(a).top < extent(b).top; });
  std::vector<FrameCandidate> ordered;
  std::vector<bool> placed(frames.size(), false);
  for (std::size_t first = 0; first < frames.size(); ++first) {
    if (placed[first]) continue;
    const Extent row = extent(frames[first]);
    std::vector<std::size_t> members;
    for (std::size_t i = first; i < frames.size(); ++i) {
      if (placed[i]) continue;
      const Extent e = extent(frames[i]);
      const double overlap = std::min(row.bottom, e.bottom) - std::max(row.top, e.top);
      if (overlap >= 0.5 * std::min(row.bottom - row.top, e.bottom - e.top)) members.push_back(i);
    }
    std::stable_sort(members.begin(), members.end(),
                     [&](std::size_t a, std::size_t b) { return extent(frames[a]).left < extent(frames[b]).left; });
    for (const std::size_t i : members) {
      placed[i] = true;
      ordered.push_back(frames[i]);
    }
  }
  frames = std::move(ordered);
}

// The largest rectangle inside the outer one that shares none of its lines;
// failing that, one that runs along two of them at most: an inner frame as
// wide as the outer one less its offset ends on the outer frame's right or
// bottom line. Rectangles of both frames' lines only arise where no true
// inner frame was found first.
std::optional<std::size_t> InnerFrameOf(std::size_t outer, const std::vector<Rectangle>& rectangles,
                                        const std::vector<bool>& used) {
  const Rectangle& frame = rectangles[outer];
  for (std::size_t j = outer + 1; j < rectangles.size(); ++j) {
    if (!used[j] && !SharesALine(rectangles[j], frame) && AllInside(rectangles[j].corners, frame.corners, kWithin)) {
      return j;
    }
  }
  for (std::size_t j = outer + 1; j < rectangles.size(); ++j) {
    const int shared = SharedLines(rectangles[j], frame);
    if (!used[j] && shared > 0 && shared <= 2 && !SamePlace(rectangles[j], frame) &&
        AllInside(rectangles[j].corners, frame.corners, -kSamePlace)) {
      return j;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<bool> InnerBySize(std::pair<double, double> sidesMm, const Nominal& nominal) {
  if (!nominal.outerWidth || !nominal.outerHeight || !nominal.innerWidth || !nominal.innerHeight) return std::nullopt;
  return Misfit(sidesMm, *nominal.innerWidth, *nominal.innerHeight) <
         Misfit(sidesMm, *nominal.outerWidth, *nominal.outerHeight);
}

SheetFrames IdentifyFrames(const SheetCandidates& candidates, Point mmPerPixel, const Nominal& nominal) {
  const Point mmPerReduced = candidates.factor * mmPerPixel;
  std::vector<Rectangle> rectangles;
  for (const Rectangle& rectangle : candidates.rectangles) {
    if (IsFinderSquare(rectangle, candidates.ink, mmPerReduced)) continue;
    // A code lies in the slug, never inside a frame: what a frame holds is a frame or its text.
    const bool inAFrame = std::any_of(rectangles.begin(), rectangles.end(), [&](const Rectangle& kept) {
      return AllInside(rectangle.corners, kept.corners, kWithin);
    });
    if (IsInsideACode(rectangle, candidates.ink, mmPerReduced) && !inAFrame &&
        !OfANominalSize(SidesMm(rectangle.corners, mmPerReduced), nominal)) {
      continue;
    }
    const bool again = std::any_of(rectangles.begin(), rectangles.end(),
                                   [&](const Rectangle& kept) { return SamePlace(kept, rectangle); });
    if (!again) rectangles.push_back(rectangle);
  }

  SheetFrames sheet;
  std::vector<bool> used(rectangles.size(), false);
  std::vector<std::size_t> outers;
  for (std::size_t i = 0; i < rectangles.size(); ++i) {
    if (used[i]) continue;
    // Inside a page already found: its inner frame, one made of both frames' lines, or its marks.
    const bool taken = std::any_of(outers.begin(), outers.end(), [&](std::size_t j) {
      return AllInside(rectangles[i].corners, rectangles[j].corners, kWithin) ||
             (SharesALine(rectangles[i], rectangles[j]) && CentreInside(rectangles[i], rectangles[j]));
    });
    if (taken) continue;
    used[i] = true;
    outers.push_back(i);
    std::optional<std::size_t> inner = InnerFrameOf(i, rectangles, used);
    if (inner) used[*inner] = true;

    FrameCandidate frame;
    std::vector<Quad> lines{rectangles[i].corners};
    if (inner) lines.push_back(rectangles[*inner].corners);
    // The text is placed on the outer frame; where only the inner one is seen, it stands in.
    frame.orientation = OrientationOf(candidates.ink, rectangles[i].corners, lines, mmPerReduced);
    const int turns = frame.orientation.quarterTurns;
    std::string innerAlone;
    if (!inner) {
      const LoneIdentity identity = InnerAlone(rectangles[i], candidates, mmPerReduced, nominal, turns);
      innerAlone = identity.inner;
      frame.unsure = identity.note;
      frame.innerTextLines = identity.lines;
    }
    if (innerAlone.empty()) {
      frame.outer = Labelled(rectangles[i].corners, candidates.factor, turns);
      if (inner) frame.inner = Labelled(rectangles[*inner].corners, candidates.factor, turns);
    } else {
      frame.inner = Labelled(rectangles[i].corners, candidates.factor, turns);
      frame.outerMissing = innerAlone;
      // Told apart by its size or an outer frame's lines, its text was not looked at yet.
      std::string why;
      if (!frame.innerTextLines) {
        frame.innerTextLines =
            FindPageTextLines(candidates.ink, TurnedCorners(rectangles[i].corners, turns), mmPerReduced, why);
      }
    }
    sheet.frames.push_back(frame);
  }
  const auto sides = std::count_if(candidates.lines.begin(), candidates.lines.end(), [&](const LineCandidate& line) {
    return Length(MmOf(line.end, mmPerReduced) - MmOf(line.start, mmPerReduced)) >= kShortestSideMm;
  });
  if (sheet.frames.empty() && sides > 0) {
    sheet.notes.push_back(std::to_string(sides) +
                          " straight lines seen, but no four close a frame: its sides may lie off the raster or "
                          "under solid ink (a page's own text covers the frames of a page under some 15 mm)");
  }
  ReadingOrder(sheet.frames);
  return sheet;
}

}  // namespace measure
