#include "ScanImage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "PageRender.h"

namespace truth {
namespace {

constexpr double kMmPerInch = 25.4;

// OpenCV's warps count from pixel centres, we from pixel edges: half a pixel apart.
cv::Matx23d CentredWarp(const Affine& edges) {
  const Affine centred = Translation(-0.5, -0.5) * edges * Translation(0.5, 0.5);
  return cv::Matx23d(centred(0, 0), centred(0, 1), centred(0, 2), centred(1, 0), centred(1, 1), centred(1, 2));
}

// The render's pixels to the trim's mm.
Affine RenderToTrim(const PageRender& render) {
  return Translation(-render.trimTopLeftMm.x, -render.trimTopLeftMm.y) *
         Scaling(1.0 / render.pixelsPerMmX, 1.0 / render.pixelsPerMmY);
}

// Prints one page: its render warped onto the working image where the
// printer and scanner put it. Ink only darkens, so what is there already stays.
void PrintPage(const PageRender& render, const Affine& renderToWorking, cv::Mat& working) {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(render.gray.cols, 0),
                                   cv::Point2d(render.gray.cols, render.gray.rows), cv::Point2d(0, render.gray.rows)}) {
    const cv::Point2d p = Apply(renderToWorking, corner);
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  const cv::Rect bounds =
      cv::Rect(cv::Point(static_cast<int>(std::floor(minX)) - 2, static_cast<int>(std::floor(minY)) - 2),
               cv::Point(static_cast<int>(std::ceil(maxX)) + 2, static_cast<int>(std::ceil(maxY)) + 2)) &
      cv::Rect(0, 0, working.cols, working.rows);
  if (bounds.empty()) return;
  cv::Mat printed;
  cv::warpAffine(render.gray, printed, CentredWarp(Translation(-bounds.x, -bounds.y) * renderToWorking), bounds.size(),
                 cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
  cv::Mat region = working(bounds);
  cv::min(region, printed, region);
}

// The fraction of a pixel on the inner side of a straight edge whose signed
// distance (pixels, positive inside) from the pixel's centre is given: a box
// filter, exact for an edge along the pixel grid and close to it for a small turn.
double Coverage(double distancePixels) { return std::clamp(distancePixels + 0.5, 0.0, 1.0); }

// Paper white where the printer could not print, the lid beyond the paper with
// the shadow along its edge, each edge's pixels mixed by how much of them it covers.
void LayPaperOnLid(const Case& testCase, const SheetGeometry& geometry, const Affine& paperToWorking,
                   cv::Mat& working) {
  const Affine workingToPaper = paperToWorking.inv();
  const double gradX = std::hypot(workingToPaper(0, 0), workingToPaper(0, 1));  // paper mm per working pixel
  const double gradY = std::hypot(workingToPaper(1, 0), workingToPaper(1, 1));
  const Printer& printer = testCase.printer;
  const Scanner& scanner = testCase.scanner;
  const double white = scanner.paperWhite;
  for (int y = 0; y < working.rows; ++y) {
    std::uint8_t* row = working.ptr<std::uint8_t>(y);
    for (int x = 0; x < working.cols; ++x) {
      const cv::Point2d paper = Apply(workingToPaper, {x + 0.5, y + 0.5});
      const double left = paper.x / gradX, right = (geometry.paperWidth - paper.x) / gradX;
      const double top = paper.y / gradY, bottom = (geometry.paperHeight - paper.y) / gradY;
      const double onPaper = Coverage(left) * Coverage(right) * Coverage(top) * Coverage(bottom);
      const double printable =
          Coverage(left - printer.marginLeft / gradX) * Coverage(right - printer.marginRight / gradX) *
          Coverage(top - printer.marginTop / gradY) * Coverage(bottom - printer.marginBottom / gradY);
      // Ink, as a fraction of the paper's white, where it could be printed.
      const double ink = (255.0 - row[x]) / 255.0 * printable * printer.inkDensity;
      const double paperValue = white * (1.0 - ink);
      double lid = scanner.lid;
      if (onPaper < 1.0 && scanner.shadowDepth > 0.0) {
        const double outsideMm =
            std::max({-paper.x, paper.x - geometry.paperWidth, -paper.y, paper.y - geometry.paperHeight, 0.0});
        lid -= scanner.shadowDepth * std::exp(-outsideMm / scanner.shadowWidth);
      }
      row[x] = cv::saturate_cast<std::uint8_t>(lid + (paperValue - lid) * onPaper);
    }
  }
}

}  // namespace

int SupersamplingFor(const Case& testCase, cv::Size scanPixels, bool& capped) {
  capped = false;
  if (testCase.resampling == Resampling::Direct) return 1;
  int factor = std::max(1, testCase.supersampling);
  const double scanMegapixels = static_cast<double>(scanPixels.width) * scanPixels.height / 1e6;
  while (factor > 1 && scanMegapixels * factor * factor > testCase.workingMegapixels) {
    --factor;
    capped = true;
  }
  return factor;
}

GeneratedScan ComposeScan(const Case& testCase, const std::filesystem::path& framepages,
                          const std::filesystem::path& folder) {
  GeneratedScan scan;
  scan.truth = TruthOf(testCase);
  SheetTruth& truth = scan.truth;
  const SheetGeometry& geometry = truth.geometry;
  const double scanMegapixels = static_cast<double>(geometry.scanPixels.area()) / 1e6;
  if (scanMegapixels > testCase.workingMegapixels) {
    throw std::runtime_error("the scan of case '" + testCase.name + "' would be " + std::to_string(scanMegapixels) +
                             " Mpx, over the working bound of " + std::to_string(testCase.workingMegapixels) + " Mpx");
  }
  const int factor = SupersamplingFor(testCase, geometry.scanPixels, truth.supersamplingCapped);
  truth.supersamplingUsed = factor;
  truth.renderDpi = testCase.scanner.dpi * factor;

  cv::Mat working(geometry.scanPixels.height * factor, geometry.scanPixels.width * factor, CV_8UC1, cv::Scalar(255));
  const Affine scanToWorking = Scaling(factor, factor);
  const Affine paperToWorking = scanToWorking * geometry.seenToScanPixels * geometry.paperToSeen;
  std::map<int, PageRender> renders;
  for (std::size_t i = 0; i < testCase.slots.size(); ++i) {
    const int page = testCase.slots[i].page;
    auto found = renders.find(page);
    if (found == renders.end()) {
      found =
          renders
              .emplace(page, RenderPage(testCase.page, page, truth.renderDpi, testCase.antialiased, framepages, folder))
              .first;
    }
    PrintPage(found->second, paperToWorking * geometry.pageToPaper[i] * RenderToTrim(found->second), working);
  }
  LayPaperOnLid(testCase, geometry, paperToWorking, working);

  if (factor == 1) {
    scan.gray = working;
  } else {
    cv::resize(working, scan.gray, geometry.scanPixels, 0, 0, cv::INTER_AREA);
  }
  return scan;
}

cv::Mat Degraded(const cv::Mat& composed, const Scanner& scanner) {
  cv::Mat image;
  composed.convertTo(image, CV_32FC1);
  if (scanner.blurSigmaPixels > 0.0) {
    cv::GaussianBlur(image, image, cv::Size(0, 0), scanner.blurSigmaPixels, 0, cv::BORDER_REPLICATE);
  }
  if (scanner.noiseSigma > 0.0) {
    cv::Mat noise(image.size(), CV_32FC1);
    cv::RNG random(scanner.seed);
    random.fill(noise, cv::RNG::NORMAL, 0.0, scanner.noiseSigma);
    image += noise;
  }
  cv::Mat gray;
  image.convertTo(gray, CV_8UC1);
  return gray;
}

}  // namespace truth
