/*
 * Pairs each odd-numbered test page with the next number and works out how far the back's inner
 * frame lies from the front's once both are upright and the back is mirrored. Each page's inner
 * centre is found in sheet coordinates, turned by its rotation, and only then compared, so front
 * and back may lie on their sheets at different quarter turns. The pairs then become JSON members,
 * table rows and one overall verdict in the caller's report additions. Pages without an inner
 * frame are dropped at the start, which the later steps rely on when they dereference it.
 */
#include "FrontToBack.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>

namespace measure {
namespace {

struct Upright {
  Point at;              // mm from the upright sheet's top-left, y down
  double width, height;  // the upright sheet, mm
};

// A seen point on a width x height sheet, with the sheet turned back by the
// test page's quarter turns (counter-clockwise as seen) so that it reads upright.
Upright TurnUpright(Point seen, double width, double height, double rotation) {
  // Rounds to the nearest quarter, so a slightly skewed page still counts as square to the sheet:
  // 90.3 gives 1, and 359.8 gives 4, which the remainder brings back to 0.
  const int quarters = static_cast<int>(std::lround(rotation / 90.0)) % 4;
  switch (quarters) {
    // On a 300 x 200 sheet a page turned 90 degrees has its top-left corner at the seen
    // bottom-left, (0, 200); this maps it to (0, 0) on an upright sheet of 200 x 300. Odd quarters
    // swap the sides.
    case 1: return {{height - seen.y, seen.x}, height, width};
    case 2: return {{width - seen.x, height - seen.y}, width, height};
    case 3: return {{seen.y, width - seen.x}, height, width};
    default: return {seen, width, height};
  }
}

Point Unit(Point p) {
  const double length = Length(p);
  // Two coinciding corners give a zero vector instead of a division by zero.
  return length > 0.0 ? (1.0 / length) * p : Point{};
}

// The inner frame's centre where it is seen on the sheet.
Point InnerCentre(const TestPage& page) {
  // The axes come from the landed corners, so a skewed or mirrored page still has its offsets laid
  // along its own sides.
  const Point right = Unit(page.corners[1] - page.corners[0]);
  const Point down = Unit(page.corners[3] - page.corners[0]);
  const InnerFrame& inner = *page.inner;
  return page.corners[0] + (inner.offsetX + inner.width / 2) * right + (inner.offsetY + inner.height / 2) * down;
}

Upright UprightInner(const TestPage& page, const Measurement& measurement) {
  const auto sheet = std::find_if(measurement.sheets.begin(), measurement.sheets.end(),
                                  [&](const SheetReport& s) { return s.number == page.sheet; });
  const double width = sheet == measurement.sheets.end() ? 0.0 : sheet->geometry.SeenWidth();
  const double height = sheet == measurement.sheets.end() ? 0.0 : sheet->geometry.SeenHeight();
  return TurnUpright(InnerCentre(page), width, height, page.rotation);
}

double Rounded(double value) {
  const double scaled = std::round(value * 1000.0) / 1000.0;
  // Adding 0.0 turns -0.0 into 0.0, so -0.0004 is written as 0.000 without a sign. Where the
  // scaling overflows or the value is not finite, the value goes back unrounded.
  return std::isfinite(scaled) ? scaled + 0.0 : value;
}

std::string Fixed(double value) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), Rounded(value), std::chars_format::fixed, 3);
  return std::string(buffer.data(), result.ptr);
}

std::string Padded(const std::string& text, std::size_t width) {
  // Text that is already too long is kept whole and pushes the row's later columns right.
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::optional<Binding> ParseBinding(const std::string& name) { return varnholt::layout::ParseBinding(name); }

bool BackMirrorsLeftRight(const TestPage& front, Binding binding, double sheetWidth, double sheetHeight) {
  // The writer chose by the sides it was given: a measured sheet's rounding
  // or scale must not turn a near-square page the other way.
  if (front.writtenWidth && front.writtenHeight) {
    return varnholt::layout::MirrorsLeftRight(binding, *front.writtenWidth, *front.writtenHeight);
  }
  // Both sides must be positive for the measured size to decide; otherwise the upright sheet's
  // sides do.
  if (front.width > 0.0 && front.height > 0.0) {
    return varnholt::layout::MirrorsLeftRight(binding, front.width, front.height);
  }
  return varnholt::layout::MirrorsLeftRight(binding, sheetWidth, sheetHeight);
}

std::vector<FrontToBack> FrontToBackOffsets(const Measurement& measurement, Binding binding) {
  std::map<long long, const TestPage*> byNumber;
  for (const TestPage& page : measurement.pages) {
    // The first page with a given number wins, since emplace leaves an existing entry alone.
    if (page.inner) byNumber.emplace(page.page, &page);
  }
  std::vector<FrontToBack> pairs;
  for (const auto& [number, front] : byNumber) {
    // With pages 1, 2, 3, 5 and 6 this yields the pairs 1-2 and 5-6; page 3 is passed over because
    // 4 was not found.
    if (number % 2 == 0 || byNumber.count(number + 1) == 0) continue;
    const TestPage& back = *byNumber.at(number + 1);
    const Upright seenFront = UprightInner(*front, measurement);
    Upright seenBack = UprightInner(back, measurement);
    FrontToBack pair{number,
                     back.page,
                     front->sheet,
                     back.sheet,
                     BackMirrorsLeftRight(*front, binding, seenFront.width, seenFront.height),
                     0.0,
                     0.0};
    if (pair.leftRight) {
      // Mirrored across the back's own upright sheet, not the front's. On a 210 mm wide sheet a
      // back centre at x = 104 becomes 106; against a front centre at 105 that gives dx = 1.
      seenBack.at.x = seenBack.width - seenBack.at.x;
    } else {
      seenBack.at.y = seenBack.height - seenBack.at.y;
    }
    pair.dx = seenBack.at.x - seenFront.at.x;
    pair.dy = seenBack.at.y - seenFront.at.y;
    pairs.push_back(pair);
  }
  return pairs;
}

void AddFrontToBack(const Measurement& measurement, Binding binding, double tolerance, ReportAdditions& additions) {
  const std::vector<FrontToBack> pairs = FrontToBackOffsets(measurement, binding);
  const char* edge = binding == Binding::LongEdge ? "long" : "short";
  // pageMembers runs parallel to measurement.pages. It only ever grows here, so members added
  // earlier stay.
  additions.pageMembers.resize(std::max(additions.pageMembers.size(), measurement.pages.size()),
                               nlohmann::ordered_json::object());
  std::string table = std::string("Front to back (") + edge +
                      "-edge binding): the back's inner frame seen through the sheet, less the front's (mm, x "
                      "right, y down)\nfront  back  sheets   mirrored  " +
                      Padded("dx", 10) + Padded("dy", 10) + "  result\n";
  for (const FrontToBack& pair : pairs) {
    // Each axis is judged on its own, and on the unrounded offset: with a tolerance of 0.1, an
    // offset of 0.1004 prints as 0.100 and still counts as a mismatch.
    const bool matches = std::fabs(pair.dx) <= tolerance && std::fabs(pair.dy) <= tolerance;
    // Only ever lowers the verdict, so a mismatch recorded before this call is kept.
    additions.matches = additions.matches && matches;
    const char* mirror = pair.leftRight ? "left-right" : "top-bottom";
    for (std::size_t i = 0; i < measurement.pages.size(); ++i) {
      // Stops at the first page with this number and an inner frame, the same one
      // FrontToBackOffsets measured when a number occurs twice.
      if (measurement.pages[i].page != pair.back || !measurement.pages[i].inner) continue;
      additions.pageMembers[i]["front_to_back"] = {
          {"front_page", pair.front}, {"front_sheet", pair.frontSheet}, {"binding", edge},   {"mirrored", mirror},
          {"dx", Rounded(pair.dx)},   {"dy", Rounded(pair.dy)},         {"matches", matches}};
      break;
    }
    table += Padded(std::to_string(pair.front), 5) + Padded(std::to_string(pair.back), 6) + "  " +
             Padded(std::to_string(pair.frontSheet) + "/" + std::to_string(pair.backSheet), 6) + "   " + mirror +
             Padded(Fixed(pair.dx), 10) + Padded(Fixed(pair.dy), 10) + "  " + (matches ? "ok" : "offset") + "\n";
  }
  if (pairs.empty()) table += "no front with its back found (a back is the page after an odd-numbered one)\n";
  additions.pageTable += (additions.pageTable.empty() ? "" : "\n") + table;
}

}  // namespace measure
