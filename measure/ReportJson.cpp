/*
 * Writes the measurement as one JSON document: a head with the file's verdict, the test pages, the
 * sheets, and last where reading stopped. WriteJson sets the outermost object as plain text in
 * that order, while WriteArray gives each page and sheet a JsonWriter of its own. PageMembers
 * judges its page first, because the differences, the reasons, the scale uncertainties and the
 * diagnosis are all taken from that verdict. A value that is not known is mostly written as null
 * under its key, but a few keys are left out altogether, so a reader of the document has to allow
 * for both.
 */
#include <algorithm>
#include <ostream>

#include <nlohmann/json.hpp>

#include "Diagnosis.h"
#include "JsonWriter.h"
#include "Report.h"
#include "ReportText.h"

namespace measure {
namespace {

// Lengths go out in thousandths of a millimetre: 209.98765 becomes 209.988.
double Mm(double value) { return Rounded(value, 3); }

void MmMember(JsonWriter& json, std::string_view key, double value) { json.Key(key).Number(Mm(value)); }

// The key is written in either case, so a script can tell a value that is not known (null) from a
// measured 0.
void OptionalMember(JsonWriter& json, std::string_view key, const std::optional<double>& value) {
  json.Key(key);
  if (value) {
    json.Number(*value);
  } else {
    json.Null();
  }
}

// An empty value stays empty, so OptionalMember can still write null for it; only a value that is
// there is rounded.
std::optional<double> RoundedOf(const std::optional<double>& value, int decimals) {
  return value ? std::optional<double>(Rounded(*value, decimals)) : std::nullopt;
}

void BoxMember(JsonWriter& json, std::string_view key, const Box& box, double mmPerUnit) {
  json.Key(key).BeginArray();
  // The corners are scaled before they are rounded, so the rounding step is a thousandth of a
  // millimetre and not of a unit. At 25.4 / 72 mm a unit, an x1 of 612 comes out as 215.9.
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

void InnerMember(JsonWriter& json, const TestPage& p) {
  json.Key("inner");
  if (!p.inner) {
    json.Null();
    return;
  }
  json.BeginObject();
  // The offsets are only known where the outer frame was placed. Without it their keys stay, as
  // null, while the inner frame's own width and height are still given.
  if (p.outerPlaced) {
    MmMember(json, "offset_x", p.inner->offsetX);
    MmMember(json, "offset_y", p.inner->offsetY);
  } else {
    json.Key("offset_x").Null().Key("offset_y").Null();
  }
  MmMember(json, "width", p.inner->width);
  MmMember(json, "height", p.inner->height);
  const FigureUncertainty& u = p.uncertainty;
  json.Key("uncertainty_mm").BeginObject();
  MmMember(json, "offset_x", u.innerX);
  MmMember(json, "offset_y", u.innerY);
  MmMember(json, "width", u.innerWidth);
  MmMember(json, "height", u.innerHeight);
  // Two objects are open here: the first call closes uncertainty_mm, the second inner.
  json.EndObject();
  json.EndObject();
}

void UncertaintyMember(JsonWriter& json, const TestPage& p, const Verdict& v) {
  const FigureUncertainty& u = p.uncertainty;
  json.Key("uncertainty_mm").BeginObject();
  MmMember(json, "x", u.x);
  MmMember(json, "y", u.y);
  MmMember(json, "width", u.width);
  MmMember(json, "height", u.height);
  // Scales are ratios near 1 and need more decimals than lengths: on a width of 200 mm a step of
  // 0.001 would be 0.2 mm, while one of 0.000001 is 0.0002 mm.
  OptionalMember(json, "scale_x", RoundedOf(v.scaleUncertaintyX, 6));
  OptionalMember(json, "scale_y", RoundedOf(v.scaleUncertaintyY, 6));
  json.Key("rotation").Number(Rounded(u.rotation, 4));
  json.EndObject();
}

void DifferencesMember(JsonWriter& json, const Verdict& v) {
  json.Key("differences").BeginArray();
  for (const Difference& d : v.differences) {
    json.BeginObject().Key("what").String(d.what).Key("by").Number(Mm(d.by)).EndObject();
  }
  // A missing frame has no amount it is off by, so it is listed with null. The list is then not
  // empty even where every measured value agrees.
  if (v.missingInner) json.BeginObject().Key("what").String("inner frame").Key("by").Null().EndObject();
  json.EndArray();
}

// Serves both the values that were checked and those left undecided, so the two arrays have
// members of the same shape.
void CheckedMember(JsonWriter& json, const char* key, const std::vector<CheckedValue>& values) {
  json.Key(key).BeginArray();
  for (const CheckedValue& value : values) {
    json.BeginObject().Key("what").String(value.what);
    MmMember(json, "measured", value.measured);
    MmMember(json, "nominal", value.nominal);
    MmMember(json, "uncertainty_mm", value.uncertainty);
    json.Key("from").String(SourceWord(value.source)).EndObject();
  }
  json.EndArray();
}

void DiagnosisMember(JsonWriter& json, const TestPage& p, const Diagnosis& d) {
  json.Key("diagnosis").BeginObject();
  json.Key("text").String(d.text);
  // Four decimals of a percent are the same step as the six decimals of scale_x: 0.0001 percent is
  // 0.000001.
  OptionalMember(json, "scale_x_percent", RoundedOf(d.scaleXPercent, 4));
  OptionalMember(json, "scale_y_percent", RoundedOf(d.scaleYPercent, 4));
  OptionalMember(json, "moved_right", RoundedOf(d.movedRight, 3));
  OptionalMember(json, "moved_down", RoundedOf(d.movedDown, 3));
  json.Key("turned").Number(Rounded(d.turned, 3));
  json.Key("outer_printed").Bool(p.outerPrinted);
  json.Key("outer_placed").Bool(p.outerPlaced);
  if (p.outerLost) {
    CutsMember(json, "outer_lost", *p.outerLost);
  } else {
    json.Key("outer_lost").Null();
  }
  // The most each side lost, where the sheet bounds it; outer_lost is the least.
  // Only a page whose outer frame did not print has it, so a PDF's report stays as it was.
  // Only a scan's page whose line runs along the paper's edge has it.
  if (p.lineAtPaperEdge) CutsMember(json, "line_at_paper_edge", *p.lineAtPaperEdge);
  // A printed outer frame leaves this key out; null means that the frame did not print and no
  // upper bound is known.
  if (!p.outerPrinted) {
    if (p.outerLostAtMost) {
      CutsMember(json, "outer_lost_at_most", *p.outerLostAtMost);
    } else {
      json.Key("outer_lost_at_most").Null();
    }
  }
  json.EndObject();
}

// Holds references to WriteJson's own arguments, so it must not outlive that call.
struct PageContext {
  const Measurement& measurement;
  const Nominal& nominal;
  bool raster = false;
};

void PageMembers(JsonWriter& json, const TestPage& p, const PageContext& context) {
  const Verdict v = Judge(p, context.nominal);
  json.Key("sheet").Integer(p.sheet);
  json.Key("page").Integer(p.page);
  // Where nothing placed the page, its own figures are not known: only its inner frame's (diagnosis, inner).
  const auto placed = [&p](double value) { return p.outerPlaced ? std::optional<double>(Mm(value)) : std::nullopt; };
  OptionalMember(json, "x", placed(p.corners[0].x));
  OptionalMember(json, "y", placed(p.corners[0].y));
  OptionalMember(json, "width", placed(p.width));
  OptionalMember(json, "height", placed(p.height));
  OptionalMember(json, "scale_x", RoundedOf(v.scaleX, 6));
  OptionalMember(json, "scale_y", RoundedOf(v.scaleY, 6));
  // The angle is rounded before SignedRotation sees it, so one that differs from a full turn only
  // by noise is settled first: 359.9996 goes in as 360. The second rounding keeps digits that this
  // step may add out of the document.
  json.Key("rotation").Number(Rounded(SignedRotation(Rounded(p.rotation, 3)), 3));
  json.Key("mirrored").Bool(p.mirrored);
  OptionalMember(json, "shift_x", placed(p.shift.x));
  OptionalMember(json, "shift_y", placed(p.shift.y));
  // The corners of the frame that was seen: the inner frame's where nothing placed the page.
  json.Key("corners").BeginArray();
  for (const Point corner : p.corners) json.BeginArray().Number(Mm(corner.x)).Number(Mm(corner.y)).EndArray();
  json.EndArray();
  MmMember(json, "fit_error", p.fitError);
  OptionalMember(json, "nominal_width", RoundedOf(v.nominalWidth, 3));
  OptionalMember(json, "nominal_height", RoundedOf(v.nominalHeight, 3));
  // Measured less nominal, so a negative figure means too small: 199.94 against 200 gives -0.06.
  // It is taken from the unrounded values and rounded once, and is null where either side is not
  // known.
  const auto difference = [&](double measured, const std::optional<double>& nominal) {
    return nominal && p.outerPlaced ? std::optional<double>(Mm(measured - *nominal)) : std::nullopt;
  };
  OptionalMember(json, "width_difference", difference(p.width, v.nominalWidth));
  OptionalMember(json, "height_difference", difference(p.height, v.nominalHeight));
  InnerMember(json, p);
  CutsMember(json, "crop_cut", p.cropCut);
  CutsMember(json, "trim_cut", p.trimCut);
  json.Key("matches").Bool(v.Matches());
  DifferencesMember(json, v);
  json.Key("verdict").String(VerdictWord(v.State()));
  json.Key("not_judged_because");
  // NotJudgedReason returns a text for any verdict, so the state has to be tested here; a judged
  // page would otherwise be given a reason too.
  if (v.State() == VerdictState::NotJudged) {
    json.String(NotJudgedReason(v, context.nominal.tolerance));
  } else {
    json.Null();
  }
  json.Key("nominal_from").String(SourceList(v));
  CheckedMember(json, "checked", v.checked);
  CheckedMember(json, "undecided", v.undecided);
  UncertaintyMember(json, p, v);
  DiagnosisMember(json, p, DiagnosisOf(context.measurement, p, v, context.raster));
}

void SheetMembers(JsonWriter& json, const SheetReport& s) {
  const SheetGeometry& g = s.geometry;
  const double mm = g.MmPerUnit();
  json.Key("sheet").Integer(s.number);
  // A refused sheet has no size, rotation or box keys at all, not even as null. Its number,
  // counts, notes and the refusal itself are still written.
  if (s.refusal.empty()) {
    // The shown size is in millimetres already; only the boxes below need the factor.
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
  // A front with nothing to add passes an empty list, so an index past the end adds nothing and is
  // no error.
  if (index >= members.size()) return;
  for (const auto& [key, value] : members[index].items()) {
    // The indent of -1 keeps the value on the member's one line. Bytes that are not valid UTF-8
    // are replaced, where the library's default would throw in the middle of a document already
    // partly written.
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
    // The comma goes before each member but the first, so none is left over at the end. An empty
    // list never enters the loop and closes as [] on the same line.
    line.assign(first ? "\n    " : ",\n    ");
    JsonWriter json(line);
    json.BeginObject();
    writeMembers(json, item);
    json.EndObject();
    out << line;
    first = false;
  }
  out << (first ? "]" : "\n  ]");
}

}  // namespace

// A failed check of the front's own overrides whatever the pages gave, NotJudged included. A
// passed one changes nothing: it cannot turn a differing file into a matching one.
VerdictState ReportedVerdict(const Measurement& m, const Nominal& nominal, const ReportAdditions& additions) {
  const VerdictState pages = FileVerdict(m, nominal);
  return additions.matches ? pages : VerdictState::Differs;
}

void WriteJson(const Measurement& m, const Nominal& nominal, const std::string& file, std::ostream& out,
               const ReportAdditions& additions) {
  std::string head = "{\n  \"schema\": ";
  JsonWriter json(head);
  json.Integer(kJsonSchema);
  // The writer is used for the one number only; from here the text is added to the same string by
  // hand, commas and line breaks included.
  head += ",\n  \"file\": ";
  AppendJsonString(head, file);
  head += ",\n  \"units\": \"mm\",\n  \"tolerance\": ";
  AppendJsonNumber(head, Mm(nominal.tolerance));
  const VerdictState verdict = ReportedVerdict(m, nominal, additions);
  // A file that could not be judged is false here as well; only the verdict below tells it from
  // one that differs.
  head += verdict == VerdictState::Matches ? ",\n  \"matches\": true," : ",\n  \"matches\": false,";
  head += "\n  \"verdict\": \"" + std::string(VerdictWord(verdict)) + "\",\n";
  out << head;
  // These count the calls of the two callbacks. WriteArray calls once for each item, in order,
  // which is what pairs a page or sheet with the front's members for it; skipping an item would
  // shift all that follow.
  std::size_t page = 0, sheet = 0;
  const PageContext context{m, nominal, additions.raster};
  WriteArray(out, "pages", m.pages, [&](JsonWriter& item, const TestPage& p) {
    PageMembers(item, p, context);
    AddedMembers(item, additions.pageMembers, page++);
  });
  out << ",\n";
  WriteArray(out, "sheets", m.sheets, [&](JsonWriter& item, const SheetReport& s) {
    SheetMembers(item, s);
    AddedMembers(item, additions.sheetMembers, sheet++);
  });
  // The key is written even if reading was not cut short, with null as its value.
  std::string tail = ",\n  \"not_read\": ";
  JsonWriter notRead(tail);
  if (m.notRead) {
    notRead.BeginObject().Key("first_sheet").Integer(m.notRead->firstSheet).Key("reason").String(m.notRead->reason);
    notRead.EndObject();
  } else {
    notRead.Null();
  }
  // The count is written even when it is 0, whereas the table mentions repairs only above 0.
  out << tail << ",\n  \"qpdf_repair_warnings\": " << m.repairWarnings << "\n}\n";
}

}  // namespace measure
