/*
 * Compares each test page with its nominal values and writes the outcome as a text table or a JSON
 * document. Judge holds the comparison; both writers and AllMatch call it afresh for a page
 * instead of storing verdicts, so they agree as long as they are given the same Nominal. Table
 * rows gather in a string that is flushed in batches, while JSON objects go to the stream one by
 * one. Numbers are judged unrounded and rounded only when written.
 */
#include "Report.h"

#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "JsonWriter.h"
#include "NumberText.h"

namespace measure {
namespace {

double Mm(double value) { return Rounded(value, 3); }

// Each part ends in a comma and the last one is cut off. A verdict that does not match has at
// least one part, so the cut takes a comma, not the colon: "DIFFERS: width +0.200, inner frame not
// found". The fit is an error without direction and gets no sign.
std::string ResultText(const Verdict& verdict) {
  if (verdict.Matches()) return "ok";
  std::string text = "DIFFERS:";
  for (const Difference& d : verdict.differences) {
    text += " " + d.what + " " + (d.what == "fit" ? Fixed(d.by, 3) : Signed(d.by, 3)) + ",";
  }
  if (verdict.missingInner) text += " inner frame not found,";
  text.pop_back();
  return text;
}

// Records measured minus nominal, so a positive value means too large: 100.2 against 100 with
// tolerance 0.05 is kept as about +0.2.
void Check(std::vector<Difference>& out, const char* what, double measured, const std::optional<double>& nominal,
           double tolerance) {
  if (!nominal) return;
  const double by = measured - *nominal;
  // Written as a negated <= so that NaN counts as a difference; a plain > would let it pass.
  if (!(std::abs(by) <= tolerance)) out.push_back({what, by});
}

}  // namespace

Verdict Judge(const TestPage& page, const Nominal& nominal) {
  Verdict v;
  // A nominal size given by the caller wins over the one written on the page. Width and height are
  // chosen separately, so one may come from each; with neither, that side has no scale and no
  // check.
  v.nominalWidth = nominal.outerWidth ? nominal.outerWidth : page.writtenWidth;
  v.nominalHeight = nominal.outerHeight ? nominal.outerHeight : page.writtenHeight;
  // A nominal of zero gives no scale, which would divide by zero, but the size is still checked
  // against it below.
  if (v.nominalWidth && *v.nominalWidth != 0.0) v.scaleX = page.width / *v.nominalWidth;
  // Mirroring shows only as a negative y scale: a height of 148.5 against 297 gives -0.5 when
  // mirrored. The height compared below keeps its own sign.
  if (v.nominalHeight && *v.nominalHeight != 0.0) v.scaleY = (page.mirrored ? -1.0 : 1.0) * page.height / *v.nominalHeight;
  const double t = nominal.tolerance;
  Check(v.differences, "width", page.width, v.nominalWidth, t);
  Check(v.differences, "height", page.height, v.nominalHeight, t);
  if (!(page.fitError <= t)) v.differences.push_back({"fit", page.fitError});
  // The outer frame lies on the test page's edge: a cut takes part of it away.
  const SideCuts& cut = page.cropCut;
  // Cuts are tested on one side only: zero or a negative value passes, and NaN does not. The
  // trimCut values are reported but do not affect the verdict.
  for (const auto& [what, by] : {std::pair{"cut left", cut.left}, std::pair{"cut top", cut.top},
                                 std::pair{"cut right", cut.right}, std::pair{"cut bottom", cut.bottom}}) {
    if (!(by <= t)) v.differences.push_back({what, by});
  }
  if (page.inner) {
    // The flags hold over the page's own code.
    const auto nominalOr = [&page](const std::optional<double>& flag, double InnerFrame::*field) {
      // Falls back value by value: with only offset x given by the caller, the other three come
      // from the page's written frame. Without either source the result is empty and Check skips
      // it.
      return flag ? flag : page.writtenInner ? std::optional<double>((*page.writtenInner).*field) : std::nullopt;
    };
    Check(v.differences, "offset x", page.inner->offsetX, nominalOr(nominal.offsetX, &InnerFrame::offsetX), t);
    Check(v.differences, "offset y", page.inner->offsetY, nominalOr(nominal.offsetY, &InnerFrame::offsetY), t);
    Check(v.differences, "inner width", page.inner->width, nominalOr(nominal.innerWidth, &InnerFrame::width), t);
    Check(v.differences, "inner height", page.inner->height, nominalOr(nominal.innerHeight, &InnerFrame::height), t);
  } else {
    // A missing frame counts against the page only if something asked for one, be it a single
    // nominal value or the page's own writing.
    v.missingInner = nominal.offsetX || nominal.offsetY || nominal.innerWidth || nominal.innerHeight ||
                     page.writtenInner.has_value();
  }
  return v;
}

// Completeness comes first, since an unread or refused sheet could hold a page that differs. A
// file read whole in which no test page was found gives true.
bool AllMatch(const Measurement& measurement, const Nominal& nominal) {
  if (!measurement.Complete()) return false;
  for (const TestPage& page : measurement.pages) {
    if (!Judge(page, nominal).Matches()) return false;
  }
  return true;
}

namespace {

// A table line built in a string, its cells padded as std::setw pads them:
// on the left (right-aligned) unless the cell is left-aligned.
class TableLine {
 public:
  // Keeps a reference, so the string must outlive the line. Nothing is buffered here, and callers
  // may append to the same string between two cells.
  explicit TableLine(std::string& text) : text_(text) {}

  // A cell wider than its column is written whole and pushes the rest of the row to the right;
  // nothing is cut.
  TableLine& Right(std::size_t width, std::string_view cell) {
    if (cell.size() < width) text_.append(width - cell.size(), ' ');
    text_ += cell;
    return *this;
  }
  TableLine& Left(std::size_t width, std::string_view cell) {
    text_ += cell;
    if (cell.size() < width) text_.append(width - cell.size(), ' ');
    return *this;
  }
  // Writes the digits first and then inserts the blanks before them, which needs no string for the
  // cell: 12.5 with 3 decimals in width 10 becomes "12.500" with 4 blanks put in front.
  TableLine& RightFixed(std::size_t width, double value, int decimals) {
    const std::size_t at = text_.size();
    AppendFixed(text_, value, decimals);
    const std::size_t length = text_.size() - at;
    if (length < width) text_.insert(at, width - length, ' ');
    return *this;
  }
  TableLine& RightInteger(std::size_t width, long long value) {
    // Enough for any 64-bit value, which takes at most 19 digits and a sign.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return Right(width, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  }
  TableLine& Text(std::string_view text) {
    text_ += text;
    return *this;
  }

 private:
  std::string& text_;
};

// The order left, top, right, bottom is the "l t r b" of the table's heading.
void AppendCuts(std::string& out, const SideCuts& cuts) {
  AppendFixed(out, cuts.left, 3);
  out += ' ';
  AppendFixed(out, cuts.top, 3);
  out += ' ';
  AppendFixed(out, cuts.right, 3);
  out += ' ';
  AppendFixed(out, cuts.bottom, 3);
}

// Scales before rounding: at 25.4/72 mm a unit, an x1 of 612 is written as 215.900.
void AppendBox(std::string& out, const Box& box, double mmPerUnit) {
  AppendFixed(out, box.x0 * mmPerUnit, 3);
  out += ' ';
  AppendFixed(out, box.y0 * mmPerUnit, 3);
  out += ' ';
  AppendFixed(out, box.x1 * mmPerUnit, 3);
  out += ' ';
  AppendFixed(out, box.y1 * mmPerUnit, 3);
}

// The column widths here repeat those of the heading in WriteTable, so a change to one needs the
// same change in the other.
void AppendPageRow(std::string& out, const TestPage& p, const Verdict& v) {
  TableLine line(out);
  line.RightInteger(5, p.sheet).RightInteger(6, p.page);
  line.RightFixed(10, p.corners[0].x, 3).RightFixed(10, p.corners[0].y, 3);
  line.RightFixed(10, p.width, 3).RightFixed(10, p.height, 3);
  if (v.scaleX) line.RightFixed(11, *v.scaleX, 6); else line.Right(11, "?");
  if (v.scaleY) line.RightFixed(11, *v.scaleY, 6); else line.Right(11, "?");
  line.RightFixed(10, p.rotation, 3).RightFixed(11, p.fitError, 3);
  line.Text("  ").Text(ResultText(v)).Text("\n");
}

// The cell string is scratch space handed in by the caller, so that its memory serves row after
// row; what it held before is dropped.
void AppendInnerRow(std::string& out, std::string& cell, const TestPage& p, const Verdict& v) {
  TableLine line(out);
  line.RightInteger(5, p.sheet).RightInteger(6, p.page);
  if (p.inner) {
    line.RightFixed(10, p.inner->offsetX, 3).RightFixed(10, p.inner->offsetY, 3);
    line.RightFixed(10, p.inner->width, 3).RightFixed(10, p.inner->height, 3);
  } else {
    // Fills the four columns of the inner frame so that those after them stay aligned.
    for (int column = 0; column < 4; ++column) line.Right(10, "-");
  }
  if (v.nominalWidth) line.RightFixed(11, *v.nominalWidth, 3); else line.Right(11, "?");
  if (v.nominalHeight) line.RightFixed(11, *v.nominalHeight, 3); else line.Right(11, "?");
  line.RightFixed(10, p.shift.x, 3).RightFixed(10, p.shift.y, 3);
  cell.clear();
  AppendCuts(cell, p.cropCut);
  line.Text("  ").Left(29, cell);
  // The last column needs no padding and goes straight into out, behind what line has written
  // there.
  AppendCuts(out, p.trimCut);
  out += '\n';
}

void AppendSheetRows(std::string& out, std::string& cell, const SheetReport& s,
                     const std::vector<std::string>* addedLines) {
  const SheetGeometry& g = s.geometry;
  const double mm = g.MmPerUnit();
  TableLine line(out);
  line.RightInteger(5, s.number);
  // A refused sheet gets its number and the reason, and no more: its geometry may not have been
  // read. Notes and added lines are left out too, though SheetMembers still writes the notes.
  if (!s.refusal.empty()) {
    line.Text("  refused: ").Text(s.refusal).Text("\n");
    return;
  }
  line.RightFixed(9, g.SeenWidth(), 3).RightFixed(9, g.SeenHeight(), 3);
  line.RightInteger(8, g.rotate).RightFixed(11, g.userUnit, 3);
  line.Text("  ");
  cell.clear();
  AppendBox(cell, g.media, mm);
  line.Left(33, cell);
  cell.clear();
  // The table says in words that the sheet has no box of its own here, while the JSON gives
  // numbers for each box.
  if (g.hasCropBox) AppendBox(cell, g.crop, mm); else cell = "= MediaBox";
  line.Left(33, cell);
  if (g.hasTrimBox) AppendBox(out, g.trim, mm); else out += "= CropBox";
  out += '\n';
  for (const std::string& note : g.notes) line.Text("       note: ").Text(note).Text("\n");
  for (const std::string& note : s.notes) line.Text("       note: ").Text(note).Text("\n");
  if (addedLines != nullptr) {
    for (const std::string& added : *addedLines) line.Text("       ").Text(added).Text("\n");
  }
  if (s.testPages == 0 && s.images > 0) {
    line.Text("       no test page; it shows ").Text(std::to_string(s.images)).Text(" image(s)\n");
  }
}

// Lines are handed to the stream a batch at a time, never the whole table at once.
constexpr std::size_t kTableBatchBytes = 1 << 16;

// With whenFull set, this does nothing below 65536 bytes; without it, whatever has gathered is
// written. Called after each row, it keeps the text to about one batch.
void Flush(std::string& text, std::ostream& out, bool whenFull) {
  if (whenFull && text.size() < kTableBatchBytes) return;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  text.clear();
}

}  // namespace

void WriteTable(const Measurement& m, const Nominal& nominal, const std::string& file, std::ostream& out,
                const ReportAdditions& additions) {
  out << file << ": " << m.sheets.size() << (m.sheets.size() == 1 ? " sheet, " : " sheets, ") << m.pages.size()
      << (m.pages.size() == 1 ? " test page" : " test pages") << "; mm from each sheet's visible top-left corner, "
      << "y down; tolerance " << Fixed(nominal.tolerance, 3) << " mm\n\n";
  std::string text, cell;
  // Without test pages both page tables are left out, and with them the page table of the
  // additions.
  if (!m.pages.empty()) {
    text += "sheet  page         x         y     width    height    scale x    scale y  rotation  fit error  result\n";
    for (const TestPage& p : m.pages) {
      AppendPageRow(text, p, Judge(p, nominal));
      Flush(text, out, true);
    }
    text += "\nsheet  page   inner x   inner y   inner w   inner h  nominal w  nominal h   shift x   shift y"
            "  CropBox cut l t r b          TrimBox cut l t r b\n";
    for (const TestPage& p : m.pages) {
      AppendInnerRow(text, cell, p, Judge(p, nominal));
      Flush(text, out, true);
    }
    text += '\n';
    if (!additions.pageTable.empty()) text.append(additions.pageTable).append("\n");
  }
  text += "sheet  shown w  shown h  rotate  user unit  MediaBox (mm)                    CropBox"
          "                          TrimBox\n";
  for (std::size_t index = 0; index < m.sheets.size(); ++index) {
    // The list of added lines may be empty or shorter than the sheets; those past its end get
    // none.
    const bool added = index < additions.sheetLines.size();
    AppendSheetRows(text, cell, m.sheets[index], added ? &additions.sheetLines[index] : nullptr);
    Flush(text, out, true);
  }
  // Must come before the closing remarks, which go to the stream directly and would otherwise land
  // ahead of the last rows.
  Flush(text, out, false);
  if (m.notRead) {
    out << "\nSheets from " << m.notRead->firstSheet << " on were not read: " << m.notRead->reason << "\n";
  }
  if (m.repairWarnings > 0) {
    out << "\nThe file is damaged: qpdf repaired it while reading (" << m.repairWarnings << " warnings).\n";
  }
}

namespace {

void MmMember(JsonWriter& json, std::string_view key, double value) { json.Key(key).Number(Mm(value)); }

// Writes null instead of leaving the key out, so a reader finds the same keys on each page. The
// value is written as given: rounding is up to the caller.
void OptionalMember(JsonWriter& json, std::string_view key, const std::optional<double>& value) {
  json.Key(key);
  if (value) {
    json.Number(*value);
  } else {
    json.Null();
  }
}

void BoxMember(JsonWriter& json, std::string_view key, const Box& box, double mmPerUnit) {
  json.Key(key).BeginArray();
  for (const double value : {box.x0, box.y0, box.x1, box.y1}) json.Number(Mm(value * mmPerUnit));
  json.EndArray();
}

void CutsMember(JsonWriter& json, std::string_view key, const SideCuts& cuts) {
  json.Key(key).BeginObject();
  MmMember(json, "left", cuts.left);
  MmMember(json, "top", cuts.top);
  MmMember(json, "right", cuts.right);
  MmMember(json, "bottom", cuts.bottom);
  json.EndObject();
}

std::optional<double> MmOf(const std::optional<double>& value) {
  return value ? std::optional<double>(Mm(*value)) : std::nullopt;
}

// Writes members only; WriteArray opens and closes the object around them.
void PageMembers(JsonWriter& json, const TestPage& p, const Nominal& nominal) {
  const Verdict v = Judge(p, nominal);
  json.Key("sheet").Integer(p.sheet);
  json.Key("page").Integer(p.page);
  MmMember(json, "x", p.corners[0].x);
  MmMember(json, "y", p.corners[0].y);
  MmMember(json, "width", p.width);
  MmMember(json, "height", p.height);
  OptionalMember(json, "scale_x", v.scaleX ? std::optional<double>(Rounded(*v.scaleX, 6)) : std::nullopt);
  OptionalMember(json, "scale_y", v.scaleY ? std::optional<double>(Rounded(*v.scaleY, 6)) : std::nullopt);
  // Rounding can carry an angle up to a full turn: 359.9996 becomes 360.0, which is written as 0.
  double rotation = Rounded(p.rotation, 3);
  if (rotation >= 360.0) rotation -= 360.0;
  json.Key("rotation").Number(rotation);
  json.Key("mirrored").Bool(p.mirrored);
  MmMember(json, "shift_x", p.shift.x);
  MmMember(json, "shift_y", p.shift.y);
  json.Key("corners").BeginArray();
  for (const Point corner : p.corners) json.BeginArray().Number(Mm(corner.x)).Number(Mm(corner.y)).EndArray();
  json.EndArray();
  MmMember(json, "fit_error", p.fitError);
  OptionalMember(json, "nominal_width", MmOf(v.nominalWidth));
  OptionalMember(json, "nominal_height", MmOf(v.nominalHeight));
  // Taken from the unrounded values: 100.0004 against 99.9996 gives 0.001, where the two rounded
  // sizes would give 0. Written even within the tolerance, unlike the entries of "differences".
  OptionalMember(json, "width_difference",
                 v.nominalWidth ? std::optional<double>(Mm(p.width - *v.nominalWidth)) : std::nullopt);
  OptionalMember(json, "height_difference",
                 v.nominalHeight ? std::optional<double>(Mm(p.height - *v.nominalHeight)) : std::nullopt);
  json.Key("inner");
  if (p.inner) {
    json.BeginObject();
    MmMember(json, "offset_x", p.inner->offsetX);
    MmMember(json, "offset_y", p.inner->offsetY);
    MmMember(json, "width", p.inner->width);
    MmMember(json, "height", p.inner->height);
    json.EndObject();
  } else {
    json.Null();
  }
  CutsMember(json, "crop_cut", p.cropCut);
  CutsMember(json, "trim_cut", p.trimCut);
  json.Key("matches").Bool(v.Matches());
  json.Key("differences").BeginArray();
  for (const Difference& d : v.differences) {
    json.BeginObject().Key("what").String(d.what).Key("by").Number(Mm(d.by)).EndObject();
  }
  // Nothing was measured, so "by" is null. With this entry, a page whose "matches" is false has at
  // least one difference listed.
  if (v.missingInner) json.BeginObject().Key("what").String("inner frame").Key("by").Null().EndObject();
  json.EndArray();
}

void SheetMembers(JsonWriter& json, const SheetReport& s) {
  const SheetGeometry& g = s.geometry;
  const double mm = g.MmPerUnit();
  json.Key("sheet").Integer(s.number);
  // A refused sheet has no size, rotation or box keys at all, so a reader must look at "refused"
  // before using them. The counts and notes below are written either way.
  if (s.refusal.empty()) {
    MmMember(json, "width", g.SeenWidth());
    MmMember(json, "height", g.SeenHeight());
    json.Key("rotate").Integer(g.rotate);
    json.Key("user_unit").Number(g.userUnit);
    BoxMember(json, "media_box", g.media, mm);
    BoxMember(json, "crop_box", g.crop, mm);
    BoxMember(json, "bleed_box", g.bleed, mm);
    BoxMember(json, "trim_box", g.trim, mm);
    BoxMember(json, "art_box", g.art, mm);
  }
  json.Key("test_pages").Unsigned(s.testPages);
  json.Key("images").Unsigned(s.images);
  json.Key("notes").BeginArray();
  for (const std::string& note : g.notes) json.String(note);
  for (const std::string& note : s.notes) json.String(note);
  json.EndArray();
  json.Key("refused");
  if (s.refusal.empty()) {
    json.Null();
  } else {
    json.String(s.refusal);
  }
}

// The front's own members after the shared ones (their keys are new ones).
void AddedMembers(JsonWriter& json, const std::vector<nlohmann::ordered_json>& members, std::size_t index) {
  // An empty list thus adds nothing to any item, and a short one nothing past its end.
  if (index >= members.size()) return;
  for (const auto& [key, value] : members[index].items()) {
    // Dumped without line breaks, to keep the item on its one line. Bytes that are not valid UTF-8
    // are replaced, where the default handler would throw with half the document already written.
    json.Key(key).Raw(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
}

// One array member a line, each written on its own: the document is never
// built whole, so a file of many pages costs no more memory than its results.
template <typename Items, typename WriteMembers>
void WriteArray(std::ostream& out, const char* key, const Items& items, WriteMembers writeMembers) {
  out << "  \"" << key << "\": [";
  std::string line;
  bool first = true;
  for (const auto& item : items) {
    // Replaces the previous item's text and puts the separator before the item, so no comma
    // follows the last one.
    line.assign(first ? "\n    " : ",\n    ");
    JsonWriter json(line);
    json.BeginObject();
    writeMembers(json, item);
    json.EndObject();
    out << line;
    first = false;
  }
  // An empty list closes on the same line, as "[]".
  out << (first ? "]" : "\n  ]");
}

}  // namespace

void WriteJson(const Measurement& m, const Nominal& nominal, const std::string& file, std::ostream& out,
               const ReportAdditions& additions) {
  std::string head = "{\n  \"schema\": ";
  JsonWriter json(head);
  json.Integer(kJsonSchema);
  head += ",\n  \"file\": ";
  // Goes through the JSON string writer because a path may hold quotes or backslashes.
  AppendJsonString(head, file);
  head += ",\n  \"units\": \"mm\",\n  \"tolerance\": ";
  AppendJsonNumber(head, Mm(nominal.tolerance));
  // This key stands before the pages, so all of them are judged here once and again as they are
  // written. The additions can turn a match into a failure, but not the other way round.
  head += AllMatch(m, nominal) && additions.matches ? ",\n  \"matches\": true,\n" : ",\n  \"matches\": false,\n";
  out << head;
  // Counted up once an item inside the callbacks: WriteArray visits items in order, so the first
  // page gets the first set of added members, and so on.
  std::size_t page = 0, sheet = 0;
  WriteArray(out, "pages", m.pages, [&](JsonWriter& item, const TestPage& p) {
    PageMembers(item, p, nominal);
    AddedMembers(item, additions.pageMembers, page++);
  });
  // WriteArray leaves the comma between the two arrays to its caller.
  out << ",\n";
  WriteArray(out, "sheets", m.sheets, [&](JsonWriter& item, const SheetReport& s) {
    SheetMembers(item, s);
    AddedMembers(item, additions.sheetMembers, sheet++);
  });
  std::string tail = ",\n  \"not_read\": ";
  JsonWriter notRead(tail);
  if (m.notRead) {
    notRead.BeginObject().Key("first_sheet").Integer(m.notRead->firstSheet).Key("reason").String(m.notRead->reason);
    notRead.EndObject();
  } else {
    notRead.Null();
  }
  out << tail << ",\n  \"qpdf_repair_warnings\": " << m.repairWarnings << "\n}\n";
}

}  // namespace measure
