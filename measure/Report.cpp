#include "Report.h"

#include <cmath>
#include <iomanip>
#include <ostream>

#include <nlohmann/json.hpp>

#include "NumberText.h"

namespace measure {
namespace {

double Mm(double value) { return Rounded(value, 3); }

nlohmann::ordered_json OptionalMm(const std::optional<double>& value) {
  return value ? nlohmann::ordered_json(Mm(*value)) : nlohmann::ordered_json();
}

nlohmann::ordered_json BoxJson(const Box& box, double mmPerUnit) {
  return {Mm(box.x0 * mmPerUnit), Mm(box.y0 * mmPerUnit), Mm(box.x1 * mmPerUnit), Mm(box.y1 * mmPerUnit)};
}

nlohmann::ordered_json CutsJson(const SideCuts& cuts) {
  return {{"left", Mm(cuts.left)}, {"top", Mm(cuts.top)}, {"right", Mm(cuts.right)}, {"bottom", Mm(cuts.bottom)}};
}

std::string CutsText(const SideCuts& cuts) {
  return Fixed(cuts.left, 3) + " " + Fixed(cuts.top, 3) + " " + Fixed(cuts.right, 3) + " " + Fixed(cuts.bottom, 3);
}

std::string BoxText(const Box& box, double mmPerUnit) {
  return Fixed(box.x0 * mmPerUnit, 3) + " " + Fixed(box.y0 * mmPerUnit, 3) + " " + Fixed(box.x1 * mmPerUnit, 3) +
         " " + Fixed(box.y1 * mmPerUnit, 3);
}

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

void Check(std::vector<Difference>& out, const char* what, double measured, const std::optional<double>& nominal,
           double tolerance) {
  if (!nominal) return;
  const double by = measured - *nominal;
  if (!(std::abs(by) <= tolerance)) out.push_back({what, by});
}

}  // namespace

Verdict Judge(const TestPage& page, const Nominal& nominal) {
  Verdict v;
  v.nominalWidth = nominal.outerWidth ? nominal.outerWidth : page.writtenWidth;
  v.nominalHeight = nominal.outerHeight ? nominal.outerHeight : page.writtenHeight;
  if (v.nominalWidth && *v.nominalWidth != 0.0) v.scaleX = page.width / *v.nominalWidth;
  if (v.nominalHeight && *v.nominalHeight != 0.0) v.scaleY = (page.mirrored ? -1.0 : 1.0) * page.height / *v.nominalHeight;
  const double t = nominal.tolerance;
  Check(v.differences, "width", page.width, v.nominalWidth, t);
  Check(v.differences, "height", page.height, v.nominalHeight, t);
  if (!(page.fitError <= t)) v.differences.push_back({"fit", page.fitError});
  // The outer frame lies on the test page's edge: a cut takes part of it away.
  const SideCuts& cut = page.cropCut;
  for (const auto& [what, by] : {std::pair{"cut left", cut.left}, std::pair{"cut top", cut.top},
                                 std::pair{"cut right", cut.right}, std::pair{"cut bottom", cut.bottom}}) {
    if (!(by <= t)) v.differences.push_back({what, by});
  }
  if (page.inner) {
    // The flags hold over the page's own code.
    const auto nominalOr = [&page](const std::optional<double>& flag, double InnerFrame::*field) {
      return flag ? flag : page.writtenInner ? std::optional<double>((*page.writtenInner).*field) : std::nullopt;
    };
    Check(v.differences, "offset x", page.inner->offsetX, nominalOr(nominal.offsetX, &InnerFrame::offsetX), t);
    Check(v.differences, "offset y", page.inner->offsetY, nominalOr(nominal.offsetY, &InnerFrame::offsetY), t);
    Check(v.differences, "inner width", page.inner->width, nominalOr(nominal.innerWidth, &InnerFrame::width), t);
    Check(v.differences, "inner height", page.inner->height, nominalOr(nominal.innerHeight, &InnerFrame::height), t);
  } else {
    v.missingInner = nominal.offsetX || nominal.offsetY || nominal.innerWidth || nominal.innerHeight ||
                     page.writtenInner.has_value();
  }
  return v;
}

bool AllMatch(const Measurement& measurement, const Nominal& nominal) {
  if (!measurement.Complete()) return false;
  for (const TestPage& page : measurement.pages) {
    if (!Judge(page, nominal).Matches()) return false;
  }
  return true;
}

void WriteTable(const Measurement& m, const Nominal& nominal, const std::string& file, std::ostream& out,
                const ReportAdditions& additions) {
  out << file << ": " << m.sheets.size() << (m.sheets.size() == 1 ? " sheet, " : " sheets, ") << m.pages.size()
      << (m.pages.size() == 1 ? " test page" : " test pages") << "; mm from each sheet's visible top-left corner, "
      << "y down; tolerance " << Fixed(nominal.tolerance, 3) << " mm\n\n";
  const auto w = [&out](int width, const std::string& text) { out << std::setw(width) << text; };
  if (!m.pages.empty()) {
    out << "sheet  page         x         y     width    height    scale x    scale y  rotation  fit error  result\n";
    for (const TestPage& p : m.pages) {
      const Verdict v = Judge(p, nominal);
      w(5, std::to_string(p.sheet));
      w(6, std::to_string(p.page));
      w(10, Fixed(p.corners[0].x, 3));
      w(10, Fixed(p.corners[0].y, 3));
      w(10, Fixed(p.width, 3));
      w(10, Fixed(p.height, 3));
      w(11, v.scaleX ? Fixed(*v.scaleX, 6) : "?");
      w(11, v.scaleY ? Fixed(*v.scaleY, 6) : "?");
      w(10, Fixed(p.rotation, 3));
      w(11, Fixed(p.fitError, 3));
      out << "  " << ResultText(v) << "\n";
    }
    out << "\nsheet  page   inner x   inner y   inner w   inner h  nominal w  nominal h   shift x   shift y"
           "  CropBox cut l t r b          TrimBox cut l t r b\n";
    for (const TestPage& p : m.pages) {
      const Verdict v = Judge(p, nominal);
      w(5, std::to_string(p.sheet));
      w(6, std::to_string(p.page));
      for (const double value : {p.inner ? p.inner->offsetX : NAN, p.inner ? p.inner->offsetY : NAN,
                                 p.inner ? p.inner->width : NAN, p.inner ? p.inner->height : NAN}) {
        w(10, p.inner ? Fixed(value, 3) : "-");
      }
      w(11, v.nominalWidth ? Fixed(*v.nominalWidth, 3) : "?");
      w(11, v.nominalHeight ? Fixed(*v.nominalHeight, 3) : "?");
      w(10, Fixed(p.shift.x, 3));
      w(10, Fixed(p.shift.y, 3));
      out << "  " << std::left;
      w(29, CutsText(p.cropCut));
      out << std::right << CutsText(p.trimCut) << "\n";
    }
    out << "\n";
    if (!additions.pageTable.empty()) out << additions.pageTable << "\n";
  }
  out << "sheet  shown w  shown h  rotate  user unit  MediaBox (mm)                    CropBox"
         "                          TrimBox\n";
  for (std::size_t index = 0; index < m.sheets.size(); ++index) {
    const SheetReport& s = m.sheets[index];
    const SheetGeometry& g = s.geometry;
    const double mm = g.MmPerUnit();
    w(5, std::to_string(s.number));
    if (!s.refusal.empty()) {
      out << "  refused: " << s.refusal << "\n";
      continue;
    }
    w(9, Fixed(g.SeenWidth(), 3));
    w(9, Fixed(g.SeenHeight(), 3));
    w(8, std::to_string(g.rotate));
    w(11, Fixed(g.userUnit, 3));
    out << "  " << std::left;
    w(33, BoxText(g.media, mm));
    w(33, g.hasCropBox ? BoxText(g.crop, mm) : "= MediaBox");
    out << (g.hasTrimBox ? BoxText(g.trim, mm) : "= CropBox") << std::right << "\n";
    for (const std::string& note : g.notes) out << "       note: " << note << "\n";
    for (const std::string& note : s.notes) out << "       note: " << note << "\n";
    if (index < additions.sheetLines.size()) {
      for (const std::string& line : additions.sheetLines[index]) out << "       " << line << "\n";
    }
    if (s.testPages == 0 && s.images > 0) out << "       no test page; it shows " << s.images << " image(s)\n";
  }
  if (m.notRead) {
    out << "\nSheets from " << m.notRead->firstSheet << " on were not read: " << m.notRead->reason << "\n";
  }
  if (m.repairWarnings > 0) {
    out << "\nThe file is damaged: qpdf repaired it while reading (" << m.repairWarnings << " warnings).\n";
  }
}

namespace {

nlohmann::ordered_json PageJson(const TestPage& p, const Nominal& nominal) {
  const Verdict v = Judge(p, nominal);
  nlohmann::ordered_json page;
  page["sheet"] = p.sheet;
  page["page"] = p.page;
  page["x"] = Mm(p.corners[0].x);
  page["y"] = Mm(p.corners[0].y);
  page["width"] = Mm(p.width);
  page["height"] = Mm(p.height);
  page["scale_x"] = v.scaleX ? nlohmann::ordered_json(Rounded(*v.scaleX, 6)) : nlohmann::ordered_json();
  page["scale_y"] = v.scaleY ? nlohmann::ordered_json(Rounded(*v.scaleY, 6)) : nlohmann::ordered_json();
  double rotation = Rounded(p.rotation, 3);
  if (rotation >= 360.0) rotation -= 360.0;
  page["rotation"] = rotation;
  page["mirrored"] = p.mirrored;
  page["shift_x"] = Mm(p.shift.x);
  page["shift_y"] = Mm(p.shift.y);
  nlohmann::ordered_json corners = nlohmann::ordered_json::array();
  for (const Point corner : p.corners) corners.push_back({Mm(corner.x), Mm(corner.y)});
  page["corners"] = corners;
  page["fit_error"] = Mm(p.fitError);
  page["nominal_width"] = OptionalMm(v.nominalWidth);
  page["nominal_height"] = OptionalMm(v.nominalHeight);
  page["width_difference"] = v.nominalWidth ? nlohmann::ordered_json(Mm(p.width - *v.nominalWidth)) : nullptr;
  page["height_difference"] = v.nominalHeight ? nlohmann::ordered_json(Mm(p.height - *v.nominalHeight)) : nullptr;
  if (p.inner) {
    page["inner"] = {{"offset_x", Mm(p.inner->offsetX)},
                     {"offset_y", Mm(p.inner->offsetY)},
                     {"width", Mm(p.inner->width)},
                     {"height", Mm(p.inner->height)}};
  } else {
    page["inner"] = nullptr;
  }
  page["crop_cut"] = CutsJson(p.cropCut);
  page["trim_cut"] = CutsJson(p.trimCut);
  page["matches"] = v.Matches();
  nlohmann::ordered_json differences = nlohmann::ordered_json::array();
  for (const Difference& d : v.differences) differences.push_back({{"what", d.what}, {"by", Mm(d.by)}});
  if (v.missingInner) differences.push_back({{"what", "inner frame"}, {"by", nullptr}});
  page["differences"] = differences;
  return page;
}

nlohmann::ordered_json SheetJson(const SheetReport& s) {
  const SheetGeometry& g = s.geometry;
  const double mm = g.MmPerUnit();
  nlohmann::ordered_json sheet;
  sheet["sheet"] = s.number;
  if (s.refusal.empty()) {
    sheet["width"] = Mm(g.SeenWidth());
    sheet["height"] = Mm(g.SeenHeight());
    sheet["rotate"] = g.rotate;
    sheet["user_unit"] = g.userUnit;
    sheet["media_box"] = BoxJson(g.media, mm);
    sheet["crop_box"] = BoxJson(g.crop, mm);
    sheet["bleed_box"] = BoxJson(g.bleed, mm);
    sheet["trim_box"] = BoxJson(g.trim, mm);
    sheet["art_box"] = BoxJson(g.art, mm);
  }
  sheet["test_pages"] = s.testPages;
  sheet["images"] = s.images;
  nlohmann::ordered_json notes = nlohmann::ordered_json::array();
  for (const std::string& note : g.notes) notes.push_back(note);
  for (const std::string& note : s.notes) notes.push_back(note);
  sheet["notes"] = notes;
  sheet["refused"] = s.refusal.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(s.refusal);
  return sheet;
}

// One array member a line, each dumped on its own: the document is never
// built whole, so a file of many pages costs no more memory than its results.
template <typename Items, typename ToJson>
void WriteArray(std::ostream& out, const char* key, const Items& items, ToJson toJson) {
  out << "  \"" << key << "\": [";
  bool first = true;
  for (const auto& item : items) {
    out << (first ? "\n    " : ",\n    ") << toJson(item).dump();
    first = false;
  }
  out << (first ? "]" : "\n  ]");
}

// The front's own members after the shared ones.
nlohmann::ordered_json WithMembers(nlohmann::ordered_json object, const std::vector<nlohmann::ordered_json>& members,
                                   std::size_t index) {
  if (index < members.size()) {
    for (const auto& [key, value] : members[index].items()) object[key] = value;
  }
  return object;
}

}  // namespace

void WriteJson(const Measurement& m, const Nominal& nominal, const std::string& file, std::ostream& out,
               const ReportAdditions& additions) {
  const auto field = [&out](const char* key, const nlohmann::ordered_json& value) {
    out << "  \"" << key << "\": " << value.dump() << ",\n";
  };
  out << "{\n";
  field("schema", kJsonSchema);
  field("file", file);
  field("units", "mm");
  field("tolerance", Mm(nominal.tolerance));
  field("matches", AllMatch(m, nominal) && additions.matches);
  std::size_t page = 0, sheet = 0;
  WriteArray(out, "pages", m.pages, [&](const TestPage& p) {
    return WithMembers(PageJson(p, nominal), additions.pageMembers, page++);
  });
  out << ",\n";
  WriteArray(out, "sheets", m.sheets,
             [&](const SheetReport& s) { return WithMembers(SheetJson(s), additions.sheetMembers, sheet++); });
  out << ",\n";
  field("not_read", m.notRead ? nlohmann::ordered_json{{"first_sheet", m.notRead->firstSheet},
                                                       {"reason", m.notRead->reason}}
                              : nlohmann::ordered_json());
  out << "  \"qpdf_repair_warnings\": " << m.repairWarnings << "\n}\n";
}

}  // namespace measure
