#include "PageTextReading.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <opencv2/core.hpp>

#include "PageTextPlacement.h"
#include "RasterReader.h"

namespace measure {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kSmallestPage = 5.0;  // mm
// A size read must have the frame's shape within this much: a printer may
// scale x and y some 6 % apart.
constexpr double kShapeTolerance = 0.08;
// mm either side of an inner frame's centre, at most, where a line centred
// on the unseen outer frame is looked for: the size line is some 67 mm wide
// at most, and the outer frame's centre may lie a few mm off the inner one's.
constexpr double kWidestInnerSearch = 60.0;
constexpr double kInnerShare = 0.9;  // of an inner frame's side, at least, that the page's size read must be

double LengthMm(Point pixels, const RasterSheetInfo& info) {
  return kMmPerInch * std::hypot(pixels.x / info.dpiX, pixels.y / info.dpiY);
}

// The point a fraction across and down the frame, its corners top-left, top-right, bottom-right, bottom-left.
Point Within(const Quad& q, double across, double down) {
  return (1 - across) * (1 - down) * q[0] + across * (1 - down) * q[1] + across * down * q[2] +
         (1 - across) * down * q[3];
}

struct FrameAxes {
  double width = 0.0, height = 0.0;  // mm
  Point along, down;                 // pixels a mm
};

FrameAxes AxesOf(const Quad& q, const RasterSheetInfo& info) {
  const Point top = 0.5 * ((q[1] - q[0]) + (q[2] - q[3])), side = 0.5 * ((q[3] - q[0]) + (q[2] - q[1]));
  FrameAxes axes{LengthMm(top, info), LengthMm(side, info), {}, {}};
  axes.along = (1.0 / axes.width) * top;
  axes.down = (1.0 / axes.height) * side;
  return axes;
}

TextRegion RegionOf(const Quad& q, const FrameAxes& axes, const PageTextLine& line, double halfLength,
                    double halfHeight) {
  return {Within(q, line.acrossWidth, line.downHeight), axes.along, axes.down, std::max(1.0, halfLength), halfHeight};
}

Point CentreMm(const TestPage& page) {
  Point centre{};
  for (const Point corner : page.corners) centre = centre + 0.25 * corner;
  return centre;
}

std::string Where(const TestPage& page) {
  const Point centre = CentreMm(page);
  return "the page near " + std::to_string(std::lround(centre.x)) + ", " + std::to_string(std::lround(centre.y)) +
         " mm";
}

// A size read must have the outer frame's shape; where only the inner frame
// was seen, whose shape the offsets change, it must hold the inner frame.
bool FitsShape(const std::pair<double, double>& size, const TestPage& page) {
  if (!(size.first > 0.0 && size.second > 0.0 && page.width > 0.0 && page.height > 0.0)) return false;
  if (!page.outerPlaced) return size.first >= kInnerShare * page.width && size.second >= kInnerShare * page.height;
  return std::abs((size.first / size.second) / (page.width / page.height) - 1.0) <= kShapeTolerance;
}

// The same region as a mirror shows it.
UprightText Mirrored(UprightText region) {
  cv::flip(region.darkness, region.darkness, 1);
  return region;
}

std::string Quoted(const std::string& text) { return "\"" + text.substr(0, 60) + "\""; }

void ReadSize(const LineText& line, TestPage& page, std::vector<std::string>& notes) {
  if (!line.problem.empty()) {
    notes.push_back(Where(page) + ": its \"W x H\" line was not read (" + line.problem + ")");
    return;
  }
  const auto size = WrittenSizeOf(line.text);
  if (!size) {
    notes.push_back(Where(page) + ": its \"W x H\" line was not read (unreadable: it reads " + Quoted(line.text) + ")");
    return;
  }
  if (!FitsShape(*size, page)) {
    notes.push_back(Where(page) + ": its \"W x H\" line reads " + Quoted(line.text) +
                    (page.outerPlaced ? ", which does not have its frame's shape: not used"
                                      : ", smaller than its inner frame: not used"));
    return;
  }
  page.writtenWidth = size->first;
  page.writtenHeight = size->second;
  page.writtenBy = WrittenBy::Text;
}

bool ReadNumber(const LineText& line, TestPage& page, std::vector<std::string>& notes) {
  if (!line.problem.empty()) {
    notes.push_back(Where(page) + ": its \"Page n\" line was not read (" + line.problem + ")");
    return false;
  }
  const auto number = PageNumberOf(line.text);
  if (!number) {
    notes.push_back(Where(page) + ": its page line reads " + Quoted(line.text) + ", which ends in no \"Page n\"");
    return false;
  }
  page.page = *number;
  return true;
}

}  // namespace

PageTextCapture::PageTextCapture(const std::vector<FrameCandidate>& candidates, const RasterSheetInfo& info,
                                 const RasterLimits& limits, const std::string& sheetName)
    : capture_(info.width, info.height, info.dpiX, info.dpiY) {
  const double sizeCap = CapHeightMm(kSizeLine), pageCap = CapHeightMm(kPageLine);
  for (const FrameCandidate& candidate : candidates) {
    if (!candidate.outer) {
      if (candidate.inner && candidate.innerTextLines) AddAlongInner(*candidate.inner, *candidate.innerTextLines, info);
      continue;
    }
    const Quad& q = *candidate.outer;
    const FrameAxes axes = AxesOf(q, info);
    if (!(axes.width > kSmallestPage && axes.height > kSmallestPage)) continue;  // no lines to read on it
    // The size line is at most "9999.99 x 9999.99" wide, some 67 mm; the page line's text is the user's,
    // as wide as the page or wider (cut off at its edges).
    const double sizeHalf = std::min(0.5 * axes.width - 1.0, 40.0);
    const double pageHalf = 0.5 * axes.width - 1.0;
    FrameLines lines{Within(q, 0.5, 0.5), 0, 0};
    lines.sizeLine = capture_.Add(RegionOf(q, axes, kSizeLine, sizeHalf, sizeCap));
    lines.pageLine = capture_.Add(RegionOf(q, axes, kPageLine, pageHalf, 1.2 * pageCap));
    frames_.push_back(lines);
  }
  CheckBufferSize(capture_.Pixels(), sheetName + ": the pixels around its text lines", limits);
  capture_.Allocate();
}

// The lines are placed on the outer frame; where only the inner one was
// seen, its ink shows how far down they lie, and across they are looked for
// over the inner frame's width, the outer frame's centre being unknown.
void PageTextCapture::AddAlongInner(const Quad& q, const PageTextLines& lines, const RasterSheetInfo& info) {
  const FrameAxes axes = AxesOf(q, info);
  if (!(axes.width > kSmallestPage && axes.height > kSmallestPage)) return;
  const double half = std::min(0.5 * axes.width - 1.0, kWidestInnerSearch);
  const Point topMiddle = Within(q, 0.5, 0.0);
  const auto region = [&](double down, double halfHeight) {
    return TextRegion{topMiddle + down * axes.down, axes.along, axes.down, std::max(1.0, half), halfHeight};
  };
  FrameLines found{Within(q, 0.5, 0.5), 0, 0};
  found.sizeLine = capture_.Add(region(lines.sizeLineCentre, CapHeightMm(kSizeLine)));
  found.pageLine = capture_.Add(region(lines.pageLineCentre, 1.2 * CapHeightMm(kPageLine)));
  frames_.push_back(found);
}

std::vector<bool> PageTextCapture::Apply(const SheetScale& scale, std::vector<TestPage>& pages, PageTextReader& reader,
                                         std::vector<std::string>& notes,
                                         std::vector<std::optional<bool>>* mirrored) const {
  std::vector<bool> numbered(pages.size(), false);
  if (mirrored != nullptr) mirrored->assign(pages.size(), std::nullopt);
  if (frames_.empty()) return numbered;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    TestPage& page = pages[i];
    if (page.writtenBy == WrittenBy::Code) continue;
    if (!reader.Unavailable().empty()) {
      notes.push_back("the pages' own lines were not read: " + reader.Unavailable());
      return numbered;
    }
    const FrameLines* nearest = nullptr;
    double distance = std::numeric_limits<double>::infinity();
    for (const FrameLines& frame : frames_) {
      const double d = Length(scale.Mm(frame.centre) - CentreMm(page));
      if (d < distance) distance = d, nearest = &frame;
    }
    if (nearest == nullptr || distance > 0.25 * std::min(page.width, page.height)) continue;
    const UprightText sizeLine = capture_.Upright(nearest->sizeLine);
    LineText size = reader.Read(sizeLine, TextLineKind::Size);
    bool mirror = false;
    if (!size.problem.empty() || !WrittenSizeOf(size.text)) {
      // Film, or a sheet scanned from its back: the line reads only in a mirror.
      LineText seen = reader.Read(Mirrored(sizeLine), TextLineKind::Size);
      if (seen.problem.empty() && WrittenSizeOf(seen.text)) size = seen, mirror = true;
    }
    if (mirrored != nullptr && size.problem.empty() && WrittenSizeOf(size.text)) (*mirrored)[i] = mirror;
    ReadSize(size, page, notes);
    const UprightText pageLine = capture_.Upright(nearest->pageLine);
    numbered[i] = ReadNumber(reader.Read(mirror ? Mirrored(pageLine) : pageLine, TextLineKind::Page), page, notes);
  }
  return numbered;
}

}  // namespace measure
