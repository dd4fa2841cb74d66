/*
 * Lays the measurement out as text for people: a summary, then for the test pages three tables and
 * a verdict each, then the sheets, and last what was not read or had to be repaired. The Append
 * functions add to one string that WriteTable owns, and Flush moves it to the stream in batches,
 * so that string has to be emptied before anything is written to the stream directly. Headings are
 * fixed strings and the rows pad their cells to match, so a column's width must be changed in both
 * places.
 */
#include <ostream>

#include "Diagnosis.h"
#include "Report.h"
#include "ReportText.h"

namespace measure {
namespace {

// Left, top, right, bottom: the order that the "l t r b" of the heading promises.
void AppendCuts(std::string& out, const SideCuts& cuts) {
  AppendFixed(out, cuts.left, 3);
  out += ' ';
  AppendFixed(out, cuts.top, 3);
  out += ' ';
  AppendFixed(out, cuts.right, 3);
  out += ' ';
  AppendFixed(out, cuts.bottom, 3);
}

void AppendBox(std::string& out, const Box& box, double mmPerUnit) {
  AppendFixed(out, box.x0 * mmPerUnit, 3);
  out += ' ';
  AppendFixed(out, box.y0 * mmPerUnit, 3);
  out += ' ';
  AppendFixed(out, box.x1 * mmPerUnit, 3);
  out += ' ';
  AppendFixed(out, box.y1 * mmPerUnit, 3);
}

void AppendPageRow(std::string& out, const TestPage& p, const Verdict& v) {
  TableLine line(out);
  line.RightInteger(5, p.sheet).RightInteger(6, p.page);
  // A dash stands for figures that do not exist because nothing placed the page; a scale that is
  // not known shows "?" instead.
  if (p.outerPlaced) {
    line.RightFixed(10, p.corners[0].x, 3).RightFixed(10, p.corners[0].y, 3);
    line.RightFixed(10, p.width, 3).RightFixed(10, p.height, 3);
  } else {
    for (int column = 0; column < 4; ++column) line.Right(10, "-");
  }
  line.RightFixedOrUnknown(11, v.scaleX, 6);
  line.RightFixedOrUnknown(11, v.scaleY, 6);
  line.RightFixed(10, SignedRotation(p.rotation), 3);
  line.Text("  ").Text(VerdictWord(v.State())).Text("\n");
}

void AppendInnerRow(std::string& out, const TestPage& p, const Verdict& v) {
  TableLine line(out);
  line.RightInteger(5, p.sheet).RightInteger(6, p.page);
  // An inner frame found without the outer one still has a size, but no offset to give, so only
  // the first two cells are dashes.
  if (p.inner && !p.outerPlaced) {
    line.Right(10, "-").Right(10, "-").RightFixed(10, p.inner->width, 3).RightFixed(10, p.inner->height, 3);
  } else if (p.inner) {
    line.RightFixed(10, p.inner->offsetX, 3).RightFixed(10, p.inner->offsetY, 3);
    line.RightFixed(10, p.inner->width, 3).RightFixed(10, p.inner->height, 3);
  } else {
    for (int column = 0; column < 4; ++column) line.Right(10, "-");
  }
  // These are the nominal size of the page's outer frame, though they follow the inner frame's
  // measured figures.
  line.RightFixedOrUnknown(11, v.nominalWidth, 3);
  line.RightFixedOrUnknown(11, v.nominalHeight, 3);
  line.RightFixed(11, p.fitError, 3).Text("  ").Text(SourceList(v)).Text("\n");
}

void AppendUncertaintyRow(std::string& out, const TestPage& p) {
  const FigureUncertainty& u = p.uncertainty;
  TableLine line(out);
  line.RightInteger(5, p.sheet).RightInteger(6, p.page);
  // Eight cells of 9 keep the row within the table's 100 columns: 5 + 6 + 8 × 9 + 11 = 94.
  for (const double value : {u.x, u.y, u.width, u.height}) line.RightFixed(9, value, 3);
  if (p.inner) {
    for (const double value : {u.innerX, u.innerY, u.innerWidth, u.innerHeight}) line.RightFixed(9, value, 3);
  } else {
    for (int column = 0; column < 4; ++column) line.Right(9, "-");
  }
  line.RightFixed(11, u.rotation, 4).Text("\n");
}

void AppendPdfRow(std::string& out, std::string& cell, const TestPage& p) {
  TableLine line(out);
  line.RightInteger(5, p.sheet).RightInteger(6, p.page);
  line.RightFixed(10, p.shift.x, 3).RightFixed(10, p.shift.y, 3);
  cell.clear();
  AppendCuts(cell, p.cropCut);
  // The four cuts are padded as one cell, so that the TrimBox cuts start under their heading. Four
  // cuts of 0.000 take 4 × 5 + 3 = 23 characters and get 6 spaces after them.
  line.Text("  ").Left(29, cell);
  AppendCuts(out, p.trimCut);
  out += '\n';
}

void AppendVerdictLines(std::string& out, const Measurement& m, const TestPage& p, const Verdict& v,
                        const Nominal& nominal, bool raster) {
  std::string text = "page " + std::to_string(p.page) + " (sheet " + std::to_string(p.sheet) + "): ";
  const VerdictState state = v.State();
  text += VerdictWord(state);
  if (state == VerdictState::Differs) text += ": " + DifferenceList(v);
  if (state == VerdictState::NotJudged) text += ": " + NotJudgedReason(v, nominal.tolerance);
  // Added whatever the state, so a page that matches also says which values that rests on.
  if (!v.checked.empty()) text += "; checked " + CheckedList(v) + " against nominal values from " + SourceList(v);
  AppendWrapped(out, text, kTableColumns, 4);
  const Diagnosis diagnosis = DiagnosisOf(m, p, v, raster);
  if (!diagnosis.text.empty()) {
    // AppendWrapped indents only the lines after the first, so the first line's 4 spaces are put
    // here and taken off the columns it may fill.
    out.append(4, ' ');
    AppendWrapped(out, diagnosis.text, kTableColumns - 4, 4);
  }
}

void AppendNote(std::string& out, const std::string& prefix, const std::string& note) {
  out.append(7, ' ');
  // Later lines start under the note's own words, past its prefix: with "note: " that is 7 + 6 =
  // 13 spaces.
  AppendWrapped(out, prefix + note, kTableColumns - 7, 7 + prefix.size());
}

void AppendSheetRows(std::string& out, const SheetReport& s, const std::vector<std::string>* addedLines, bool raster) {
  const SheetGeometry& g = s.geometry;
  const double mm = g.MmPerUnit();
  // The line writes into the same string as out, so cells added through either come out in the
  // order of the calls.
  TableLine line(out);
  line.RightInteger(5, s.number);
  if (!s.refusal.empty()) {
    // The sheet number has taken 5 columns, so 95 are left. The indent of 7 sets later lines under
    // the word "refused", after its two spaces.
    AppendWrapped(out, "  refused: " + s.refusal, kTableColumns - 5, 7);
    return;
  }
  line.RightFixed(9, g.SeenWidth(), 3).RightFixed(9, g.SeenHeight(), 3);
  if (!raster) {
    line.RightInteger(8, g.rotate).RightFixed(11, g.userUnit, 3).Text("  ");
    AppendBox(out, g.media, mm);
  }
  out += '\n';
  // A CropBox or TrimBox gets a line only where the sheet's geometry says it has one; the JSON
  // gives each box of a sheet that was not refused.
  if (!raster && g.hasCropBox) {
    line.Text("       CropBox ");
    AppendBox(out, g.crop, mm);
    out += '\n';
  }
  if (!raster && g.hasTrimBox) {
    line.Text("       TrimBox ");
    AppendBox(out, g.trim, mm);
    out += '\n';
  }
  for (const std::string& note : g.notes) AppendNote(out, "note: ", note);
  for (const std::string& note : s.notes) AppendNote(out, "note: ", note);
  if (addedLines != nullptr) {
    for (const std::string& added : *addedLines) AppendNote(out, "", added);
  }
  // Images are mentioned only where no test page was found, as a hint at what the sheet holds
  // instead.
  if (s.testPages == 0 && s.images > 0) {
    line.Text("       no test page; it shows ").Text(std::to_string(s.images)).Text(" image(s)\n");
  }
}

// Lines are handed to the stream a batch at a time, never the whole table at once.
constexpr std::size_t kTableBatchBytes = 1 << 16;

// With whenFull set, text below 65536 bytes is kept for the next call, so it can follow every row
// at little cost. Without it whatever is left is written, which the last call needs.
void Flush(std::string& text, std::ostream& out, bool whenFull) {
  if (whenFull && text.size() < kTableBatchBytes) return;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  text.clear();
}

// One table of the test pages: its heading, then a row a page.
template <typename AppendRow>
void AppendPageTable(std::string& text, std::ostream& out, const Measurement& m, const char* heading,
                     AppendRow appendRow) {
  text += heading;
  for (const TestPage& p : m.pages) {
    // The callback has to add its row to this same text, since that is the string flushed after
    // it.
    appendRow(p);
    Flush(text, out, true);
  }
  text += '\n';
}

void WritePageTables(std::string& text, std::ostream& out, const Measurement& m, const Nominal& nominal,
                     const ReportAdditions& additions) {
  const bool raster = additions.raster;
  AppendPageTable(text, out, m,
                  "sheet  page         x         y     width    height    scale x    scale y  rotation  result\n",
                  [&](const TestPage& p) { AppendPageRow(text, p, Judge(p, nominal)); });
  AppendPageTable(
      text, out, m,
      "sheet  page   inner x   inner y   inner w   inner h  nominal w  nominal h  fit error  nominal from\n",
      [&](const TestPage& p) { AppendInnerRow(text, p, Judge(p, nominal)); });
  // The third table depends on the input: a raster has no boxes to cut a page, so it shows the
  // uncertainties, while a PDF shows the shifts and what its boxes cut.
  if (raster) {
    AppendPageTable(text, out, m,
                    "uncertainty, mm (degrees for the rotation); in: the inner frame\n"
                    "sheet  page      ± x      ± y  ± width ± height   ± in x   ± in y   ± in w   ± in h ± rotation\n",
                    [&](const TestPage& p) { AppendUncertaintyRow(text, p); });
  } else {
    // Kept outside the callback so that its storage is used again for each row.
    std::string cell;
    AppendPageTable(text, out, m, "sheet  page   shift x   shift y  CropBox cut l t r b          TrimBox cut l t r b\n",
                    [&](const TestPage& p) { AppendPdfRow(text, cell, p); });
  }
  if (!additions.pageTable.empty()) text.append(additions.pageTable).append("\n");
  // The sentences come after all the tables, so that the rows stay together; each page is judged
  // again for them.
  for (const TestPage& p : m.pages) {
    AppendVerdictLines(text, m, p, Judge(p, nominal), nominal, raster);
    Flush(text, out, true);
  }
  text += '\n';
}

}  // namespace

void WriteTable(const Measurement& m, const Nominal& nominal, const std::string& file, std::ostream& out,
                const ReportAdditions& additions) {
  std::string text = file + ": " + std::to_string(m.sheets.size()) + (m.sheets.size() == 1 ? " sheet, " : " sheets, ") +
                     std::to_string(m.pages.size()) + (m.pages.size() == 1 ? " test page" : " test pages") +
                     "; tolerance " + Fixed(nominal.tolerance, 3) + " mm";
  std::string head;
  AppendWrapped(head, text, kTableColumns, 4);
  head += "mm from each sheet's visible top-left corner, y down; turns in degrees, counter-clockwise\n";
  out << head << "\n";
  // The string held the summary until now; from here it is the batch, which must start empty.
  text.clear();
  // Without test pages their headings are left out too, and the sheets follow at once.
  if (!m.pages.empty()) WritePageTables(text, out, m, nominal, additions);
  text +=
      additions.raster ? "sheet  shown w  shown h\n" : "sheet  shown w  shown h  rotate  user unit  MediaBox (mm)\n";
  for (std::size_t index = 0; index < m.sheets.size(); ++index) {
    // A front may give no lines at all, so a sheet without an entry gets a null pointer.
    const bool added = index < additions.sheetLines.size();
    AppendSheetRows(text, m.sheets[index], added ? &additions.sheetLines[index] : nullptr, additions.raster);
    Flush(text, out, true);
  }
  // What remains has to go out now: the lines below are written to the stream directly and would
  // otherwise come before the last sheets.
  Flush(text, out, false);
  if (m.notRead) {
    std::string line;
    AppendWrapped(line,
                  "Sheets from " + std::to_string(m.notRead->firstSheet) + " on were not read: " + m.notRead->reason,
                  kTableColumns, 4);
    out << "\n" << line;
  }
  if (m.repairWarnings > 0) {
    out << "\nThe file is damaged: qpdf repaired it while reading (" << m.repairWarnings << " warnings).\n";
  }
}

}  // namespace measure
