/*
 * Puts verdicts into words for the table and the JSON, and breaks long text into lines. The list
 * functions join a verdict's values with commas, and NotJudgedReason builds on one of them.
 * DiagnosisOf finds a page's sheet to tell Diagnose where the page belongs.
 */
#include "ReportText.h"

#include "Report.h"

namespace measure {

std::string DifferenceList(const Verdict& verdict) {
  std::string text;
  for (const Difference& d : verdict.differences) {
    if (!text.empty()) text += ", ";
    // A fit error has no direction, so it goes without a sign: "width -0.060, fit 0.080".
    text += d.what + " " + (d.what == "fit" ? Fixed(d.by, 3) : Signed(d.by, 3));
  }
  if (verdict.missingInner) text += text.empty() ? "inner frame not found" : ", inner frame not found";
  return text;
}

std::string UndecidedList(const Verdict& verdict) {
  std::string text;
  for (const CheckedValue& value : verdict.undecided) {
    if (!text.empty()) text += ", ";
    text += value.what + " " + Signed(value.By(), 3) + " ± " + Fixed(value.uncertainty, 3);
  }
  return text;
}

std::string CheckedList(const Verdict& verdict) {
  std::string text;
  for (const CheckedValue& value : verdict.checked) {
    if (!text.empty()) text += ", ";
    text += value.what;
  }
  return text.empty() ? "nothing" : text;
}

std::string SourceList(const Verdict& verdict) {
  const std::vector<NominalSource> sources = verdict.Sources();
  if (sources.empty()) return SourceWord(NominalSource::None);
  std::string text;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // Only the last source is joined by "and": three give "flags, code and text", two "flags and
    // code".
    if (i > 0) text += i + 1 == sources.size() ? " and " : ", ";
    text += SourceWord(sources[i]);
  }
  return text;
}

std::string NotJudgedReason(const Verdict& verdict, double tolerance) {
  // Tested before the general case below: here a nominal size is known, and what lacks is the
  // page's place, so the advice differs.
  if (verdict.checked.empty() && verdict.outerUnplaced && verdict.nominalWidth) {
    return "its outer frame was not found and its size alone does not place the page around the inner frame: "
           "give --offset-x, --offset-y, --outer-width and --outer-height, or write the pages with --marks code";
  }
  if (verdict.checked.empty()) {
    return "no nominal value to hold it against: give --outer-width and --outer-height (and --inner-width, "
           "--inner-height, --offset-x, --offset-y), or write the pages with --marks code";
  }
  // Some value was checked if this is reached, so the page is open only because of its
  // uncertainty.
  const std::string undecided =
      "the scan cannot tell: " + UndecidedList(verdict) + " against the tolerance " + Fixed(tolerance, 3) + " mm; ";
  if (verdict.lineAtPaperEdge) {
    return undecided +
           "the outer frame's line runs along the paper's edges, as dark as the background behind "
           "them: scan the sheet with a lighter background behind its edges to see whether it printed";
  }
  return undecided + "scan at a higher resolution or give a larger --tolerance";
}

namespace {

// Sheets are numbered in order from 1, so the page's is found at once.
const SheetReport* SheetOf(const Measurement& m, int number) {
  const auto index = static_cast<std::size_t>(number - 1);
  // The number is compared as well, so a list with gaps falls through to the search instead of
  // giving the wrong sheet.
  if (number >= 1 && index < m.sheets.size() && m.sheets[index].number == number) return &m.sheets[index];
  for (const SheetReport& sheet : m.sheets) {
    if (sheet.number == number) return &sheet;
  }
  return nullptr;
}

}  // namespace

Diagnosis DiagnosisOf(const Measurement& m, const TestPage& page, const Verdict& verdict, bool raster) {
  const SheetReport* sheet = SheetOf(m, page.sheet);
  // Only where it sits alone on its sheet does a page have a place it belongs.
  if (sheet == nullptr || sheet->testPages != 1) return Diagnose(page, verdict, Place::Unknown);
  const SheetSize size{sheet->geometry.SeenWidth(), sheet->geometry.SeenHeight()};
  // A scan's page is held against the sheet's corner, a PDF's against its TrimBox.
  return Diagnose(page, verdict, raster ? Place::SheetCorner : Place::TrimBox, size);
}

void AppendWrapped(std::string& out, std::string_view text, std::size_t columns, std::size_t indent) {
  bool first = true;
  while (!text.empty()) {
    const std::size_t room = columns - (first ? 0 : indent);
    std::size_t cut = text.size();
    if (cut > room) {
      // A space just past the limit counts, so a word may end exactly on it: with 7 columns "aaa
      // bbb ccc" breaks after "aaa bbb". A word too long for the line is not split but runs on to
      // the next space. Lengths are bytes, so a "±" in UTF-8 takes two.
      cut = text.rfind(' ', room);
      if (cut == std::string_view::npos || cut == 0) cut = text.find(' ', room);
      if (cut == std::string_view::npos) cut = text.size();
    }
    if (!first) out.append(indent, ' ');
    out.append(text.substr(0, cut));
    out += '\n';
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    first = false;
  }
  // Empty text still gives one line end.
  if (first) out += '\n';
}

}  // namespace measure
