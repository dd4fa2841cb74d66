/*
 * Runs framepages on a generated scan and counts where its JSON report departs from the truth.
 * Both entry points at the end go through MeasuredAndCompared, which builds the arguments, runs
 * the program and hands its output to one of two comparisons. Each comparison turns the report
 * into MeasuredPage records and looks for the one belonging to each truth page. Compare pairs them
 * by the corners of the outer frame and uses a record at most once, while CompareReading pairs
 * them by centre and looks only at the size and number read.
 */
#include "MeasureComparison.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "ExternalTools.h"
#include "PageRender.h"

namespace truth {
namespace {

constexpr double kMatchDistanceMm = 3.0;
constexpr double kOrientationDegrees = 2.0;
// From a page's centre to the page seen there, whose corners may be its inner frame's.
constexpr double kReadingDistanceMm = 15.0;

using Corners = std::array<cv::Point2d, 4>;

cv::Point2d Centre(const Corners& corners) { return 0.25 * (corners[0] + corners[1] + corners[2] + corners[3]); }

// The distance from each truth corner to the nearest measured one.
std::vector<double> CornerErrors(const Corners& truth, const Corners& measured) {
  // The errors stand in the order of the truth's corners. The order of the measured corners does
  // not matter, so a report that starts from another corner adds no position error; a turn is
  // judged by the rotation instead.
  std::vector<double> errors;
  for (const cv::Point2d& t : truth) {
    double nearest = std::numeric_limits<double>::max();
    for (const cv::Point2d& m : measured) nearest = std::min(nearest, cv::norm(t - m));
    errors.push_back(nearest);
  }
  return errors;
}

// One page of the report. An empty inner means that the report gave no inner frame, and an empty
// matches that it gave no verdict, which Compare treats differently from false.
struct MeasuredPage {
  int page = 0;
  Corners outer{};
  std::optional<Corners> inner;
  double rotation = 0.0;
  bool mirrored = false;
  std::optional<bool> matches;
};

// The inner frame's corners from its offsets and size along the outer frame's own sides.
Corners InnerCorners(const Corners& outer, const nlohmann::json& inner) {
  // Corner 0 is the origin, corner 1 lies along x from it and corner 3 along y, so both sides must
  // have a length. With the outer frame at (41, 40), offsets of 10 and 10 and a size of 128 x 190,
  // an upright page gets an inner frame from (51, 50) to (179, 240).
  const cv::Point2d alongX = (outer[1] - outer[0]) / cv::norm(outer[1] - outer[0]);
  const cv::Point2d alongY = (outer[3] - outer[0]) / cv::norm(outer[3] - outer[0]);
  const double x = inner.at("offset_x"), y = inner.at("offset_y"), w = inner.at("width"), h = inner.at("height");
  const cv::Point2d origin = outer[0] + x * alongX + y * alongY;
  return {origin, origin + w * alongX, origin + w * alongX + h * alongY, origin + h * alongY};
}

// Keeps the order of the report, since CompareReading uses the index of a record to find the same
// page in the JSON. The caller must have checked that "pages" is there; a page without four
// corners makes at() throw.
std::vector<MeasuredPage> MeasuredPages(const nlohmann::json& report) {
  std::vector<MeasuredPage> pages;
  for (const auto& page : report.at("pages")) {
    MeasuredPage measured;
    measured.page = page.value("page", 0);
    const auto& corners = page.at("corners");
    for (std::size_t i = 0; i < 4; ++i) measured.outer[i] = {corners.at(i).at(0), corners.at(i).at(1)};
    if (page.contains("inner") && page["inner"].is_object()) {
      // Corners stated in the report win; offsets and size are used only where there are none.
      if (page["inner"].contains("corners")) {
        Corners inner{};
        for (std::size_t i = 0; i < 4; ++i) inner[i] = {page["inner"]["corners"][i][0], page["inner"]["corners"][i][1]};
        measured.inner = inner;
      } else {
        measured.inner = InnerCorners(measured.outer, page["inner"]);
      }
    }
    measured.rotation = page.value("rotation", 0.0);
    measured.mirrored = page.value("mirrored", false);
    if (page.contains("matches") && page["matches"].is_boolean()) measured.matches = page["matches"].get<bool>();
    // A page not judged has no verdict, even if its "matches" holds a boolean.
    if (page.value("verdict", "") == "not judged") measured.matches.reset();
    pages.push_back(measured);
  }
  return pages;
}

// The shorter way round between two angles in degrees. Adding 540 keeps the argument of fmod
// positive for differences above -540: 359 and 1 give 898, then 178, then -2, so 2 degrees and not
// 358.
double AngleBetween(double a, double b) {
  const double d = std::fmod(a - b + 540.0, 360.0) - 180.0;
  return std::abs(d);
}

}  // namespace

std::vector<std::string> MeasureArguments(const std::filesystem::path& framepages, const SheetTruth& truth,
                                          const std::filesystem::path& scan, Given given) {
  const Scanner& scanner = truth.testCase.scanner;
  std::vector<std::string> arguments{framepages.string(),
                                     "measure",
                                     "--json",
                                     "--scan",
                                     "--dpi",
                                     std::to_string(scanner.dpi),
                                     "--scanner-scale",
                                     FlagNumber(scanner.scaleX) + "," + FlagNumber(scanner.scaleY)};
  if (given == Given::Nominal) {
    const std::vector<std::string> nominal = FrameFlags(truth.testCase.page);
    arguments.insert(arguments.end(), nominal.begin(), nominal.end());
  }
  arguments.push_back(scan.string());
  return arguments;
}

// Missing reports do not end the comparison early: with no measured pages, each frame printed
// whole still counts as not found, four for two pages with both frames whole.
Outcome Compare(const std::string& reportJson, int exitStatus, const SheetTruth& truth) {
  Outcome outcome;
  outcome.exitStatus = exitStatus;
  outcome.truthPages = static_cast<int>(truth.pages.size());
  std::vector<MeasuredPage> measured;
  // A page with neither frame whole on the paper need not be found, but may be.
  const auto findable = std::count_if(truth.pages.begin(), truth.pages.end(),
                                      [](const PageTruth& page) { return page.outer.printed || page.inner.printed; });
  // With exceptions off, text that is not JSON gives a discarded value, so a plain message on the
  // output is handled like a report without pages.
  const nlohmann::json report = nlohmann::json::parse(reportJson, nullptr, false);
  if (report.is_discarded() || !report.contains("pages")) {
    // "No test page found" (exit 2) is the right answer where no frame was printed whole.
    if (findable > 0 || exitStatus != 2) outcome.failure = "no report";
  } else {
    measured = MeasuredPages(report);
  }
  outcome.measuredPages = static_cast<int>(measured.size());

  std::vector<bool> used(measured.size(), false);
  // Each measured page is some truth page's outer frame, its inner frame taken for the outer, or nothing.
  for (std::size_t m = 0; m < measured.size(); ++m) {
    const cv::Point2d centre = Centre(measured[m].outer);
    // This pass claims nothing, so two reports of the same outer frame both pass here. The surplus
    // shows in countErrors once there are more measured pages than true ones.
    bool isOuter = false;
    for (const PageTruth& page : truth.pages) {
      const Corners& outer = page.outer.uprightMm;
      double largest = 0.0;
      for (double e : CornerErrors(outer, measured[m].outer)) largest = std::max(largest, e);
      if (largest < kMatchDistanceMm && cv::norm(centre - Centre(outer)) < kMatchDistanceMm) isOuter = true;
    }
    if (!isOuter) ++outcome.identityErrors;
  }
  for (const PageTruth& page : truth.pages) {
    // The measured page nearest the truth's outer frame, whose corners lie near the truth's.
    std::optional<std::size_t> match;
    // Starting at the limit means that only a page with all its corners under 3 mm can match;
    // after that the best so far is the limit, and on a tie the earlier page of the report stays.
    double best = kMatchDistanceMm;
    for (std::size_t m = 0; m < measured.size(); ++m) {
      if (used[m]) continue;
      double largest = 0.0;
      for (double e : CornerErrors(page.outer.uprightMm, measured[m].outer)) largest = std::max(largest, e);
      if (largest < best) best = largest, match = m;
    }
    // A page missed costs one for each of its frames printed whole, and the continue keeps it from
    // also counting as a fault of order, orientation or verdict.
    if (!match) {
      if (page.outer.printed) ++outcome.notFound;
      if (page.inner.printed) ++outcome.notFound;
      continue;
    }
    used[*match] = true;
    const MeasuredPage& found = measured[*match];
    if (found.page != page.page) ++outcome.orderErrors;
    // A wrong rotation and a wrong mirroring on the same page count as one error together.
    if (AngleBetween(found.rotation, page.uprightRotation) > kOrientationDegrees ||
        found.mirrored != page.seenMirrored) {
      ++outcome.orientationErrors;
    }
    // Four errors for the outer frame and four for the inner, so two pages found whole give
    // sixteen.
    for (double e : CornerErrors(page.outer.uprightMm, found.outer)) outcome.positionErrors.push_back(e);
    if (found.inner) {
      for (double e : CornerErrors(page.inner.uprightMm, *found.inner)) outcome.positionErrors.push_back(e);
    } else if (page.inner.printed) {
      ++outcome.notFound;
    }
    // Where a line lies at the paper's edge, an open verdict is accepted; a verdict given there
    // must still be right, and anywhere else a missing one counts as wrong.
    const bool openAndTrue = !found.matches.has_value() && page.lineAtPaperEdge;
    if (!openAndTrue && (!found.matches.has_value() || *found.matches != page.matchesNominal)) ++outcome.wrongVerdicts;
  }
  // A flag, not a difference. With two true pages of which one has no whole frame, one or two
  // reported pages are both right.
  if (outcome.measuredPages < findable || outcome.measuredPages > outcome.truthPages) outcome.countErrors = 1;
  // An exit status of 0 says every page matches: wrong if the truth has one that does not.
  const bool allMatch =
      std::all_of(truth.pages.begin(), truth.pages.end(), [](const PageTruth& page) { return page.matchesNominal; });
  // Comes on top of the verdicts of the pages: two pages wrongly said to match, with exit 0, make
  // three.
  if (exitStatus == 0 && !allMatch) ++outcome.wrongVerdicts;
  return outcome;
}

namespace {

using Comparison = Outcome (*)(const std::string& reportJson, int exitStatus, const SheetTruth& truth);

// What the program wrote to its error output, cut to 300 characters, is added only where the
// comparison has already set a failure.
Outcome MeasuredAndCompared(const std::filesystem::path& framepages, const SheetTruth& truth,
                            const std::filesystem::path& scan, Given given, Comparison compare) {
  const testsupport::ToolResult result = testsupport::RunProgram(MeasureArguments(framepages, truth, scan, given));
  Outcome outcome = compare(result.standardOutput, result.exitStatus, truth);
  if (!outcome.failure.empty()) outcome.failure += ": " + result.standardError.substr(0, 300);
  return outcome;
}

}  // namespace

// Unlike Compare, this returns at once without a report and counts every true page as misread. The
// exit status is recorded but not judged.
Outcome CompareReading(const std::string& reportJson, int exitStatus, const SheetTruth& truth) {
  Outcome outcome;
  outcome.exitStatus = exitStatus;
  outcome.truthPages = static_cast<int>(truth.pages.size());
  const nlohmann::json report = nlohmann::json::parse(reportJson, nullptr, false);
  if (report.is_discarded() || !report.contains("pages")) {
    outcome.failure = "no report";
    outcome.misread = outcome.truthPages;
    return outcome;
  }
  const nlohmann::json& pages = report.at("pages");
  const std::vector<MeasuredPage> measured = MeasuredPages(report);
  outcome.measuredPages = static_cast<int>(measured.size());
  const WrittenPage& written = truth.testCase.page;
  for (const PageTruth& page : truth.pages) {
    // The page seen nearest the truth's: where only its inner frame was seen, its corners are that frame's.
    std::optional<std::size_t> nearest;
    // Centres are compared because a frame and the one centred inside it share a centre though
    // their corners lie far apart. The wider limit leaves room for an inner frame that sits off
    // centre.
    double distance = kReadingDistanceMm;
    for (std::size_t m = 0; m < measured.size(); ++m) {
      const double d = cv::norm(Centre(measured[m].outer) - Centre(page.outer.uprightMm));
      if (d < distance) distance = d, nearest = m;
    }
    if (!nearest) {
      ++outcome.notFound;
      ++outcome.misread;
      continue;
    }
    const nlohmann::json& seen = pages.at(*nearest);
    // The lookup needs the key to be there, so the test for "text" below has to come first and
    // stop the others. The tolerance takes 148.004 for 148 but not 148.01.
    const auto read = [&](const char* key, double value) {
      return seen[key].is_number() && std::abs(seen[key].get<double>() - value) < 0.005;
    };
    const bool sizeRead = seen.value("nominal_from", "") == "text" && read("nominal_width", written.outerWidth) &&
                          read("nominal_height", written.outerHeight);
    // One count for a page, whether its size, its number or both were misread.
    if (!sizeRead || measured[*nearest].page != page.page) ++outcome.misread;
  }
  return outcome;
}

Outcome MeasureAndCompareReading(const std::filesystem::path& framepages, const SheetTruth& truth,
                                 const std::filesystem::path& scan) {
  return MeasuredAndCompared(framepages, truth, scan, Given::Nothing, CompareReading);
}

Outcome MeasureAndCompare(const std::filesystem::path& framepages, const SheetTruth& truth,
                          const std::filesystem::path& scan) {
  return MeasuredAndCompared(framepages, truth, scan, Given::Nominal, Compare);
}

}  // namespace truth
