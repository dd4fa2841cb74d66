#pragma once

// Pictures for the raster front's tests: Ghostscript's renders of framepages'
// pages read from PGM, and turned into what a scanner makes of a sheet with
// OpenCV's imgproc and libjpeg.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace testsupport {

// Ghostscript's binary PGM or PBM (1 as black): 8-bit gray, 255 white; empty when unreadable.
cv::Mat ReadPortableMap(const std::filesystem::path& path);

// framepages' page made with these flags, rendered by Ghostscript's `device`
// (pgmraw, pbmraw) at `dpi` with its extra arguments.
cv::Mat RenderPage(const std::vector<std::string>& flags, const std::string& device, int dpi,
                   const std::vector<std::string>& extra = {});

std::vector<std::uint8_t> Jpeg(const cv::Mat& gray, int quality, double dpi);

// What a scanner makes of a sheet: turned `degrees` counter-clockwise about
// its top-left corner, scaled by its drive along x and y, and moved by `shift`
// pixels onto a canvas of `background`, blurred by `blur` pixels, given noise
// of `noise` levels drawn from `seed`.
struct ScanLook {
  double degrees = 0.0;
  cv::Point2d shift;
  cv::Size canvas;
  int background = 255;
  double blur = 0.0, noise = 0.0;
  double scaleX = 1.0, scaleY = 1.0;
  std::uint64_t seed = 20270104;
};
cv::Mat Scanned(const cv::Mat& sheet, const ScanLook& look);

// Where a point of the sheet (pixels, 0 at its top-left edge) lands on the scan.
cv::Point2d ScannedAt(const ScanLook& look, cv::Point2d point);

}  // namespace testsupport
