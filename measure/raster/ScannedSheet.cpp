#include "ScannedSheet.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "PaperEdge.h"

namespace measure {
namespace {

constexpr double kMmPerInch = 25.4;

std::string Number(double value, int decimals) {
  std::array<char, 400> buffer{};
  const auto end =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals).ptr;
  std::string text(buffer.data(), end);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text == "-0" ? "0" : text;
}

}  // namespace

std::optional<ScannedSheet> ScannedSheet::Find(const CoarseImage& coarse, double halfWidth, std::uint32_t width,
                                               std::uint32_t height) {
  const auto corners = FindPaper(coarse);
  if (!corners) return std::nullopt;
  return ScannedSheet(*corners, halfWidth, width, height);
}

ScannedSheet::ScannedSheet(const Quad& coarse, double halfWidth, std::uint32_t width, std::uint32_t height)
    : coarse_(coarse), halfWidth_(halfWidth), width_(width), height_(height) {
  for (std::size_t i = 0; i < 4; ++i) bands_.emplace_back(coarse_[i], coarse_[(i + 1) % 4], halfWidth, width, height);
}

std::size_t ScannedSheet::Pixels() const {
  std::size_t pixels = 0;
  for (const Band& band : bands_) pixels += band.Pixels();
  return pixels;
}

void ScannedSheet::Allocate() {
  for (Band& band : bands_) band.Allocate();
}

void ScannedSheet::AddRow(std::uint32_t row, const std::uint8_t* darkness) {
  for (Band& band : bands_) band.AddRow(row, darkness);
}

std::optional<PaperFrame> ScannedSheet::Frame(const RasterSheetInfo& info, const RasterOptions& options,
                                              std::optional<Point> pageTop, std::vector<std::string>& notes) const {
  const auto fitted = FitPaper(bands_, coarse_, halfWidth_, width_, height_);
  if (!fitted) {
    notes.push_back("the paper's edge against the darker background was seen, but its sides could not be located");
    return std::nullopt;
  }
  PaperFrame frame = FramePaper(fitted->corners, info.dpiX, info.dpiY, options.scannerScale, pageTop);
  const double micronsPerPixel = kMmPerInch * 1000.0 / std::max(info.dpiX, info.dpiY);
  notes.push_back("a scan: the paper's edges found against the darker background (" +
                  std::to_string(fitted->samples) + " edge samples, " +
                  Number(fitted->rms * micronsPerPixel, 1) + " µm from the fitted sides); its skew of " +
                  Number(frame.paper.skewDegrees, 3) +
                  " degrees taken out, and every position counted from the paper's top-left corner");
  if (options.scannerScale) {
    notes.push_back("positions and sizes divided by the scanner's own scale, " +
                    Number(options.scannerScale->first, 5) + " along x and " +
                    Number(options.scannerScale->second, 5) + " along y (--scanner-scale)");
  } else {
    notes.push_back(
        "scale carries the scanner's own error (a flatbed's is often 0.1 to 3 %): measure the scanner on a scanned "
        "steel rule and give it with --scanner-scale X[,Y]");
  }
  return frame;
}

std::string NoPaperRefusal() {
  return "measured as a scan (--scan), but no paper's edge was seen against a darker background along all four "
         "sides: scan with the lid open or a black sheet behind the page, with the whole sheet inside the scan";
}

}  // namespace measure
