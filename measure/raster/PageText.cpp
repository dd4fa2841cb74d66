/*
 * Turns the upright darkness patch around one text line into a normalised image for the reader,
 * and parses the size text that comes back. PrepareLine splits ink from paper, erases columns that
 * a frame's side fills, then narrows to the line's rows and, within those, its columns. Both
 * searches start at the patch's middle, so the line must lie near it. The cut-out is stretched to
 * full contrast, scaled and bordered; on failure the result carries a problem and no image.
 */
#include "PageText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "FindTestPages.h"
#include "NumberText.h"

namespace measure {
namespace {

constexpr double kSmallestHeight = 8.0;  // pixels: below this the letters are blots
constexpr int kBorder = 12;              // paper around the line, as Tesseract likes it

// The default span has size 0, which is how RunNear reports that nothing was marked.
struct Span {
  int first = 0, last = -1;  // inclusive
  int Size() const { return last - first + 1; }
};

// The run of marked entries nearest `centre`, bridging gaps up to `gap` long.
Span RunNear(const std::vector<int>& counts, int least, int centre, int gap) {
  const int size = static_cast<int>(counts.size());
  const auto marked = [&](int i) { return i >= 0 && i < size && counts[static_cast<std::size_t>(i)] >= least; };
  int start = -1;
  for (int distance = 0; distance < size && start < 0; ++distance) {
    // On a tie the lower index wins.
    if (marked(centre - distance))
      start = centre - distance;
    else if (marked(centre + distance))
      start = centre + distance;
  }
  if (start < 0) return {};
  Span span{start, start};
  // With gap 2, two blank entries are crossed but a third ends the run; the span's end moves only
  // onto marked entries, so trailing blanks stay outside.
  for (int i = start - 1, blank = 0; i >= 0 && blank <= gap; --i) {
    blank = marked(i) ? 0 : blank + 1;
    if (blank == 0) span.first = i;
  }
  for (int i = start + 1, blank = 0; i < size && blank <= gap; ++i) {
    blank = marked(i) ? 0 : blank + 1;
    if (blank == 0) span.last = i;
  }
  return span;
}

// A frame's side across the region marks (nearly) every row of its column: not the line's.
void ClearCrossingColumns(cv::Mat& darkness, const cv::Mat& ink) {
  cv::Mat perColumn;
  cv::reduce(ink, perColumn, 0, cv::REDUCE_SUM, CV_32S);
  for (int c = 0; c < ink.cols; ++c) {
    // Ink pixels are 255, so the division gives a count: in a patch of 40 rows a column needs 34.
    if (perColumn.at<int>(0, c) / 255 < ink.rows * 85 / 100) continue;
    for (int x = std::max(0, c - 1); x <= std::min(ink.cols - 1, c + 1); ++x) {
      darkness.col(x).setTo(0);
    }
  }
}

std::vector<int> Counts(const cv::Mat& ink, int dimension) {
  cv::Mat sums;
  cv::reduce(ink, sums, dimension, cv::REDUCE_SUM, CV_32S);
  std::vector<int> counts(sums.total());
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = sums.at<int>(static_cast<int>(i)) / 255;
  return counts;
}

}  // namespace

PreparedLine PrepareLine(const UprightText& region) {
  PreparedLine prepared;
  if (region.darkness.empty()) return {{}, 0.0, "it lies off the raster"};
  // A cv::Mat copy shares its pixels, so without the clone, clearing columns would alter the
  // caller's region, which may be read again mirrored.
  cv::Mat darkness = region.darkness.clone(), ink;
  const double level = cv::threshold(darkness, ink, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
  const double inkMean = cv::mean(darkness, ink)[0], paperMean = cv::mean(darkness, ~ink)[0];
  if (inkMean - paperMean < 48.0) return {{}, 0.0, "unreadable: no ink where it should lie"};
  ClearCrossingColumns(darkness, ink);
  // The mask still holds the cleared columns, so it is rebuilt, at the level found before
  // clearing.
  cv::threshold(darkness, ink, level, 255, cv::THRESH_BINARY);

  const std::vector<int> perRow = Counts(ink, 1);
  const int busiest = *std::max_element(perRow.begin(), perRow.end());
  const Span rows = RunNear(perRow, std::max(2, busiest / 50), ink.rows / 2, std::max(1, ink.rows / 40));
  if (rows.Size() <= 0) return {{}, 0.0, "unreadable: no ink where it should lie"};
  prepared.inkHeightMm = rows.Size() * region.mmPerPixel;
  if (rows.Size() < kSmallestHeight) {
    prepared.problem = "too small: its letters are " + std::to_string(rows.Size()) + " pixels (" +
                       Fixed(prepared.inkHeightMm, 1) + " mm" + ") tall";
    return prepared;
  }
  const std::vector<int> perColumn = Counts(ink.rowRange(rows.first, rows.last + 1), 0);
  // The wide gap bridges the spaces between words: 36 columns for letters 30 rows tall.
  const Span columns = RunNear(perColumn, std::max(1, rows.Size() / 20), ink.cols / 2, rows.Size() * 6 / 5);
  if (columns.Size() <= 0) return {{}, prepared.inkHeightMm, "unreadable: no ink where it should lie"};

  const int marginRows = rows.Size() * 3 / 10, marginColumns = rows.Size() / 2;
  const cv::Rect around(
      cv::Point(std::max(0, columns.first - marginColumns), std::max(0, rows.first - marginRows)),
      cv::Point(std::min(ink.cols, columns.last + 1 + marginColumns), std::min(ink.rows, rows.last + 1 + marginRows)));
  // Paper to white and ink to black, whatever the scan's contrast.
  cv::Mat line;
  // With paper at 20 and ink at 220 the contrast is 200, so 20 maps to 255 and 220 to 0; values
  // beyond either saturate.
  const double contrast = inkMean - paperMean;
  darkness(around).convertTo(line, CV_8U, -255.0 / contrast, 255.0 + 255.0 * paperMean / contrast);
  // Letters 12 rows tall are enlarged 3 times, letters of 72 halved.
  const double scale = kReadHeight / rows.Size();
  cv::Mat scaled;
  cv::resize(line, scaled, cv::Size(), scale, scale, scale < 1.0 ? cv::INTER_AREA : cv::INTER_CUBIC);
  cv::copyMakeBorder(scaled, prepared.luminance, kBorder, kBorder, kBorder, kBorder, cv::BORDER_CONSTANT,
                     cv::Scalar(255));
  return prepared;
}

std::optional<std::pair<double, double>> WrittenSizeOf(const std::string& text) {
  std::string packed;
  for (const char c : text) {
    if (!std::isspace(static_cast<unsigned char>(c))) packed += c;
  }
  // The whole packed text must match: "210.00 x 297.00" passes as "210.00x297.00", while "210.0 x
  // 297.00" is refused for its single decimal.
  static const std::regex kWritten(R"([0-9]{1,5}\.[0-9]{2}x[0-9]{1,5}\.[0-9]{2})");
  if (!std::regex_match(packed, kWritten)) return std::nullopt;
  return SizeOf(packed);
}

}  // namespace measure
