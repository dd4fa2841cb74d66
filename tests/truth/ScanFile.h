#pragma once

// Saves a generated scan as a scanner would: JPEG with its JFIF density, or
// PNG with its pHYs, and the truth record beside it.

#include <cstdint>
#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

#include "SheetTruth.h"

namespace truth {

// An 8-bit gray JPEG at `quality` (1-100), its JFIF density `dpi`.
std::vector<std::uint8_t> JpegBytes(const cv::Mat& gray, int dpi, int quality);

// JPEG at `jpegQuality` (1-100), or PNG when it is 0. Throws std::runtime_error naming the file.
void WriteScan(const cv::Mat& gray, int dpi, int jpegQuality, const std::filesystem::path& path);

struct GeneratedFiles {
  std::filesystem::path scan, record;
  SheetTruth truth;
};

// Makes the case's scan in folder: scan.jpg or scan.png, and truth.json.
GeneratedFiles Generate(const Case& testCase, const std::filesystem::path& framepages,
                        const std::filesystem::path& folder);

}  // namespace truth
