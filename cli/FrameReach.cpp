/*
 * Converts page sizes to points with the page writer's own layout function and refuses a setup
 * whose inner frame has a side that no PDF coordinate can hold. The plain size is checked first,
 * then each size of the cycle, and the first refusal found is returned.
 */
#include "FrameReach.h"

#include <cmath>
#include <vector>

#include "TestPageLayout.h"

namespace {

// The largest coordinate PDF readers take, in points.
constexpr double kLargestCoordinate = 3.4e38;

bool WithinReach(double points) { return std::isfinite(points) && std::fabs(points) <= kLargestCoordinate; }

// "--offset-x 1e38 --inner-width 1e38": the flags given of `flags`, with their values as typed.
std::string GivenFlags(const CLI::App& app, const std::vector<const char*>& flags) {
  std::string given;
  for (const char* flag : flags) {
    const CLI::Option* option = app.get_option_no_throw(flag);
    // An option the app does not know or that was left at its default is passed over, so the
    // message names just what the user typed.
    if (option == nullptr || option->count() == 0) continue;
    given += (given.empty() ? "" : " ") + std::string(flag);
    for (const std::string& value : option->results()) given += " " + value;
  }
  return given;
}

std::string Refusal(const CLI::App& app, const PageGeometry& size, double lineWidth) {
  const varnholt::layout::PagePoints points = varnholt::layout::PointsOf(
      {size.outerWidth, size.outerHeight, size.innerWidth, size.innerHeight, size.offsetX, size.offsetY, lineWidth});
  std::vector<const char*> flags;
  // Left and right are judged before top and bottom, so a frame beyond reach both ways is blamed
  // on its horizontal flags alone.
  if (!WithinReach(points.innerLeft) || !WithinReach(points.innerRight)) {
    flags = {"--offset-x", "--inner-width", "--margin"};
  } else if (!WithinReach(points.innerTop) || !WithinReach(points.innerBottom)) {
    flags = {"--outer-height", "--size", "--offset-y", "--inner-height", "--margin"};
  } else {
    return {};
  }
  const std::string given = GivenFlags(app, flags);
  // With none of the deciding flags typed, the sentence needs another subject. Its limit is the
  // one above in millimetres: 3.4e38 × 25.4 / 72 is about 1.199e38.
  return (given.empty() ? std::string("the inner frame") : given) +
         ": the inner frame would reach beyond the 1.19e38 mm from the page's corner that a PDF coordinate "
         "can hold; give a smaller offset or size";
}

}  // namespace

std::string FrameReachRefusal(const CLI::App& app, const PageSetup& setup) {
  const PageGeometry plain{setup.outerWidth,  setup.outerHeight, setup.innerWidth,
                           setup.innerHeight, setup.offsetX,     setup.offsetY};
  if (std::string why = Refusal(app, plain, setup.lineWidth); !why.empty()) return why;
  for (const PageGeometry& size : setup.sizeCycle) {
    if (std::string why = Refusal(app, size, setup.lineWidth); !why.empty()) return why;
  }
  return {};
}
