#include "DeviceFaults.h"

#include <cmath>

#include "NumberText.h"

namespace measure {
namespace {

// A device's fault is exact; what is left over is the processed file's own measuring error.
constexpr double kPositionSlackMm = 0.5;
constexpr double kScaleSlack = 0.01;
constexpr double kTurnSlackDegrees = 1.0;

bool Near(double value, double expected, double slack) { return std::abs(value - expected) <= slack; }

bool ShiftedBy(const PageComparison& page, Point shiftMm) {
  return Near(page.x, shiftMm.x, kPositionSlackMm) && Near(page.y, shiftMm.y, kPositionSlackMm);
}

bool Sized(double mm) { return std::abs(mm) > kPositionSlackMm; }

std::string UserUnitIgnored(const SheetGeometry& sheet, const PageComparison& page) {
  const double unit = sheet.userUnit;
  if (Near(unit, 1.0, 1e-9) || !(unit > 0.0)) return {};
  const double scale = 1.0 / unit;
  if (!Near(page.scaleX, scale, kScaleSlack * scale) || !Near(std::abs(page.scaleY), scale, kScaleSlack * scale)) {
    return {};
  }
  return "/UserUnit ignored (" +
         (Near(unit, 2.0, 1e-9) ? std::string("half size") : "at 1/" + Fixed(unit, 3) + " size") + ")";
}

std::string RotateIgnored(const SheetGeometry& sheet, const PageComparison& page) {
  if (sheet.rotate == 0) return {};
  // The sheet was to be shown turned clockwise: ignored, the page stays that much counter-clockwise.
  if (!Near(std::remainder(page.rotation - sheet.rotate, 360.0), 0.0, kTurnSlackDegrees)) return {};
  return "/Rotate " + std::to_string(sheet.rotate) + " ignored";
}

std::string CropBoxIgnored(const SheetGeometry& sheet, const PageComparison& page) {
  if (!sheet.hasCropBox || sheet.rotate != 0) return {};
  const double mm = sheet.MmPerUnit();
  // Shown whole, the MediaBox puts the band beyond the CropBox's left and top edges before the page.
  const Point shift{(sheet.crop.x0 - sheet.media.x0) * mm, (sheet.media.y1 - sheet.crop.y1) * mm};
  if (!(Sized(shift.x) || Sized(shift.y)) || !ShiftedBy(page, shift)) return {};
  return "CropBox ignored";
}

std::string MediaBoxOriginIgnored(const SheetGeometry& sheet, const PageComparison& page) {
  if (sheet.hasCropBox || sheet.rotate != 0) return {};
  const double mm = sheet.MmPerUnit();
  // Drawn from 0 0, the content lands the origin's distance right and, y down, up.
  const Point shift{sheet.media.x0 * mm, -sheet.media.y0 * mm};
  if (!(Sized(shift.x) || Sized(shift.y)) || !ShiftedBy(page, shift)) return {};
  return "MediaBox origin ignored";
}

}  // namespace

std::vector<std::string> KnownDeviceFaults(const SheetGeometry& originalSheet, const PageComparison& page) {
  std::vector<std::string> faults;
  if (page.Matches()) return faults;
  for (auto* test : {UserUnitIgnored, RotateIgnored, CropBoxIgnored, MediaBoxOriginIgnored}) {
    if (std::string fault = test(originalSheet, page); !fault.empty()) faults.push_back(std::move(fault));
  }
  return faults;
}

}  // namespace measure
