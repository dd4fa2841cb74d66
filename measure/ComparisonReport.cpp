/*
 * Writes a finished comparison either as an aligned text table or as JSON with one page to a line.
 * Both writers follow the indexes kept in each PageComparison back into the two measurements, so
 * the ComparedFiles passed in must hold the same measurements the comparison was made from. A page
 * that differs also gets the device faults that its original sheet's geometry can explain.
 */
#include "ComparisonReport.h"

#include <cmath>
#include <iomanip>
#include <ostream>

#include <nlohmann/json.hpp>

#include "DeviceFaults.h"
#include "NumberText.h"

namespace measure {
namespace {

using Json = nlohmann::ordered_json;

double Mm(double value) { return Rounded(value, 3); }

// JSON has no infinity or NaN, which an original side of zero length can produce, so such a ratio
// is written as null.
Json Ratio(double value) { return std::isfinite(value) ? Json(Rounded(value, 6)) : Json(); }

// The names tested here are the ones ComparePage writes. One renamed there would fall through to
// the last line and lose its special wording.
std::string DifferenceText(const Difference& d) {
  if (d.what == "mirrored") return "mirrored";
  if (d.what == "fit") return "fit " + Fixed(d.by, 3);
  if (d.what == "rotation") {
    return "rotation " + Signed(d.by, 3) + " (" + Fixed(std::abs(d.by), 3) + " degrees " +
           (d.by < 0.0 ? "clockwise" : "counter-clockwise") + ")";
  }
  return d.what + " " + Signed(d.by, 3);
}

// The original's sheet of a paired page: its boxes, /Rotate and /UserUnit tell a device's known faults.
std::vector<std::string> FaultsOf(const PageComparison& c, const ComparedFiles& files) {
  const int sheet = files.originalMeasurement.pages.at(c.originalIndex).sheet;
  // Sheets are searched by their number, since a page stores the sheet's number and not its place
  // in the list. Without a matching report no fault is named.
  for (const SheetReport& report : files.originalMeasurement.sheets) {
    if (report.number == sheet) return KnownDeviceFaults(report.geometry, c);
  }
  return {};
}

std::string ResultText(const PageComparison& page, const ComparedFiles& files) {
  if (page.Matches()) return "ok";
  std::string text = "DIFFERS:";
  for (const Difference& d : page.differences) text += " " + DifferenceText(d) + ",";
  // A page that does not match has at least one difference, so the last character here is the
  // comma after the final one.
  text.pop_back();
  for (const std::string& fault : FaultsOf(page, files)) text += "; " + fault;
  return text;
}

Json Landed(const TestPage& page) {
  double rotation = Rounded(page.rotation, 3);
  // Rounding can lift an angle to a full turn: 359.9996 becomes 360 at three places and is written
  // as 0.
  if (rotation >= 360.0) rotation -= 360.0;
  return {{"sheet", page.sheet},      {"x", Mm(page.corners[0].x)}, {"y", Mm(page.corners[0].y)},
          {"width", Mm(page.width)},  {"height", Mm(page.height)},  {"rotation", rotation},
          {"mirrored", page.mirrored}};
}

Json PageJson(const PageComparison& c, const ComparedFiles& files) {
  const TestPage& processed = files.processedMeasurement.pages.at(c.processedIndex);
  const TestPage& original = files.originalMeasurement.pages.at(c.originalIndex);
  Json page;
  page["sheet"] = processed.sheet;
  page["page"] = c.page;
  page["original_sheet"] = original.sheet;
  page["x"] = Mm(c.x);
  page["y"] = Mm(c.y);
  page["scale_x"] = Ratio(c.scaleX);
  page["scale_y"] = Ratio(c.scaleY);
  page["rotation"] = Rounded(c.rotation, 3);
  page["mirrored"] = c.mirrorDiffers;
  page["cut"] = {
      {"left", Mm(c.cut.left)}, {"top", Mm(c.cut.top)}, {"right", Mm(c.cut.right)}, {"bottom", Mm(c.cut.bottom)}};
  page["processed"] = Landed(processed);
  page["original"] = Landed(original);
  page["matches"] = c.Matches();
  Json differences = Json::array();
  for (const Difference& d : c.differences) {
    // A mirrored page has no amount, so the 0.0 stored with it is written as null. Mm only rounds
    // to three places, so it serves the rotation's degrees as well.
    differences.push_back({{"what", d.what}, {"by", d.what == "mirrored" ? Json() : Json(Mm(d.by))}});
  }
  page["differences"] = differences;
  page["known_faults"] = FaultsOf(c, files);
  return page;
}

}  // namespace

std::string PageList(const std::vector<long long>& numbers) {
  std::string text = numbers.size() == 1 ? "page " : "pages ";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The first number is tested before the last, so a single number gets no separator. For 3, 4
    // and 7 the comma goes before 4, and the word before 7, where i + 1 equals the size. An empty
    // list would leave only "pages ", so the table writer checks for that before calling.
    text += (i == 0 ? "" : i + 1 == numbers.size() ? " and " : ", ") + std::to_string(numbers[i]);
  }
  return text;
}

void WriteComparisonTable(const Comparison& comparison, const ComparedFiles& files, std::ostream& out) {
  const std::size_t count = comparison.pages.size();
  out << files.processed << " against " << files.original << ": " << count
      << (count == 1 ? " test page" : " test pages") << " compared; processed minus original, mm, the outer "
      << "frame's top-left corner from its sheet's visible top-left corner, y down; rotation in degrees "
      << "counter-clockwise; tolerance " << Fixed(files.tolerance, 3) << " mm\n\n";
  // setw holds for the next output only, so it is set again for each cell. It is a least width: a
  // longer text is not cut but pushes the rest of its row to the right.
  const auto w = [&out](int width, const std::string& text) { out << std::setw(width) << text; };
  if (count > 0) {
    // The widths given to w below follow this heading: 5 for "sheet", 6 for "page" with its two
    // spaces, 16 for "original sheet" with its two, and so on. Change them together.
    out << "sheet  page  original sheet         x         y    scale x    scale y  rotation   cut l   cut t   cut r"
           "   cut b  result\n";
    for (const PageComparison& c : comparison.pages) {
      w(5, std::to_string(files.processedMeasurement.pages.at(c.processedIndex).sheet));
      w(6, std::to_string(c.page));
      w(16, std::to_string(files.originalMeasurement.pages.at(c.originalIndex).sheet));
      w(10, Fixed(c.x, 3));
      w(10, Fixed(c.y, 3));
      w(11, Fixed(c.scaleX, 6));
      w(11, Fixed(c.scaleY, 6));
      w(10, Fixed(c.rotation, 3));
      for (const double cut : {c.cut.left, c.cut.top, c.cut.right, c.cut.bottom}) w(8, Fixed(cut, 3));
      out << "  " << ResultText(c, files) << "\n";
    }
  }
  if (!comparison.missing.empty()) {
    out << "\nNot in " << files.processed << ": " << PageList(comparison.missing) << " of the original.\n";
  }
  if (!comparison.extra.empty()) {
    out << "\nNot in the original " << files.original << ": " << PageList(comparison.extra) << ".\n";
  }
  if (!comparison.repeated.empty()) {
    out << "\nShown more than once in the original, so not compared: " << PageList(comparison.repeated) << ".\n";
  }
}

void WriteComparisonJson(const Comparison& comparison, const ComparedFiles& files, std::ostream& out) {
  // The outer object is put together by hand to control its line breaks, while dump quotes and
  // escapes the values. The last field passes the closing brace in place of the comma.
  const auto field = [&out](const char* key, const Json& value, const char* after = ",\n") {
    out << "  \"" << key << "\": " << value.dump() << after;
  };
  out << "{\n";
  field("schema", 1);
  field("file", files.processed);
  field("against", files.original);
  field("units", "mm");
  field("tolerance", Mm(files.tolerance));
  // Agreement of the pairs is not enough: a measurement of either file that is not complete makes
  // this false.
  field("matches",
        comparison.AllMatch() && files.originalMeasurement.Complete() && files.processedMeasurement.Complete());
  // One page a line, as the measure report writes them.
  out << "  \"pages\": [";
  bool first = true;
  for (const PageComparison& c : comparison.pages) {
    out << (first ? "\n    " : ",\n    ") << PageJson(c, files).dump();
    first = false;
  }
  // With no pages the bracket closes on the line that opened it, giving an empty array.
  out << (first ? "],\n" : "\n  ],\n");
  field("missing_pages", comparison.missing);
  field("extra_pages", comparison.extra);
  field("repeated_pages", comparison.repeated, "\n}\n");
}

}  // namespace measure
