/*
 * Supplies the default output path, moves frame measures between a PageSetup and a PageGeometry,
 * and cuts millimetres to whole points. GeometryOf and SetFrames are opposites over the same six
 * fields, so a new frame field belongs in both.
 */
#include "PageSetup.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

std::string DefaultOutputPath() {
#ifdef _WIN32
  return "c:\\temp\\testpage.pdf";
#else
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = (tmpdir != nullptr && *tmpdir != '\0') ? tmpdir : "/tmp";
  // Either "/var/tmp" or "/var/tmp/" gives "/var/tmp/testpage.pdf".
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/testpage.pdf";
#endif
}

PageGeometry GeometryOf(const PageSetup& setup) {
  return {setup.outerWidth, setup.outerHeight, setup.innerWidth, setup.innerHeight, setup.offsetX, setup.offsetY};
}

std::vector<PageGeometry> SizesOf(const PageSetup& setup) {
  return setup.sizeCycle.empty() ? std::vector<PageGeometry>{GeometryOf(setup)} : setup.sizeCycle;
}

void SetFrames(PageSetup& setup, const PageGeometry& size) {
  setup.outerWidth = size.outerWidth;
  setup.outerHeight = size.outerHeight;
  setup.innerWidth = size.innerWidth;
  setup.innerHeight = size.innerHeight;
  setup.offsetX = size.offsetX;
  setup.offsetY = size.offsetY;
}

double WholePoints(double millimetres) {
  const double points = millimetres * kPointsPerMm;
  // NaN would pass both comparisons below and reach the integer cast, which is undefined for it.
  if (std::isnan(points)) return points;
  constexpr double kMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kMin = std::numeric_limits<std::int32_t>::min();
  if (points >= kMax) return kMax;
  if (points <= kMin) return kMin;
  // The cast drops the fraction: 210 mm, about 595.28 points, becomes 595.
  return static_cast<double>(static_cast<std::int32_t>(points));
}
