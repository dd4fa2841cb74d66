#include "MeasureCsv.h"

#include <array>
#include <ostream>
#include <string>
#include <string_view>

namespace {

struct Column {
  std::string_view name;
  std::string_view pointer;  // into a page object; "" for the document's file
};

// The order and the names are the interface a spreadsheet's formulas rely on:
// new columns go at the end.
constexpr std::array kMeasureColumns{
    Column{"file", ""},
    Column{"sheet", "/sheet"},
    Column{"page", "/page"},
    Column{"x", "/x"},
    Column{"y", "/y"},
    Column{"width", "/width"},
    Column{"height", "/height"},
    Column{"scale_x", "/scale_x"},
    Column{"scale_y", "/scale_y"},
    Column{"rotation", "/rotation"},
    Column{"mirrored", "/mirrored"},
    Column{"shift_x", "/shift_x"},
    Column{"shift_y", "/shift_y"},
    Column{"fit_error", "/fit_error"},
    Column{"nominal_width", "/nominal_width"},
    Column{"nominal_height", "/nominal_height"},
    Column{"width_difference", "/width_difference"},
    Column{"height_difference", "/height_difference"},
    Column{"inner_offset_x", "/inner/offset_x"},
    Column{"inner_offset_y", "/inner/offset_y"},
    Column{"inner_width", "/inner/width"},
    Column{"inner_height", "/inner/height"},
    Column{"crop_cut_left", "/crop_cut/left"},
    Column{"crop_cut_top", "/crop_cut/top"},
    Column{"crop_cut_right", "/crop_cut/right"},
    Column{"crop_cut_bottom", "/crop_cut/bottom"},
    Column{"trim_cut_left", "/trim_cut/left"},
    Column{"trim_cut_top", "/trim_cut/top"},
    Column{"trim_cut_right", "/trim_cut/right"},
    Column{"trim_cut_bottom", "/trim_cut/bottom"},
    Column{"matches", "/matches"},
    Column{"verdict", "/verdict"},
    Column{"not_judged_because", "/not_judged_because"},
    Column{"nominal_from", "/nominal_from"},
    Column{"uncertainty_mm_x", "/uncertainty_mm/x"},
    Column{"uncertainty_mm_y", "/uncertainty_mm/y"},
    Column{"uncertainty_mm_width", "/uncertainty_mm/width"},
    Column{"uncertainty_mm_height", "/uncertainty_mm/height"},
    Column{"uncertainty_mm_scale_x", "/uncertainty_mm/scale_x"},
    Column{"uncertainty_mm_scale_y", "/uncertainty_mm/scale_y"},
    Column{"uncertainty_mm_rotation", "/uncertainty_mm/rotation"},
    Column{"diagnosis_text", "/diagnosis/text"},
};

// --against: each test page's differences from the original's, and where each lies.
constexpr std::array kAgainstColumns{
    Column{"file", ""},
    Column{"against", "#against"},
    Column{"sheet", "/sheet"},
    Column{"page", "/page"},
    Column{"original_sheet", "/original_sheet"},
    Column{"x", "/x"},
    Column{"y", "/y"},
    Column{"scale_x", "/scale_x"},
    Column{"scale_y", "/scale_y"},
    Column{"rotation", "/rotation"},
    Column{"mirrored", "/mirrored"},
    Column{"cut_left", "/cut/left"},
    Column{"cut_top", "/cut/top"},
    Column{"cut_right", "/cut/right"},
    Column{"cut_bottom", "/cut/bottom"},
    Column{"processed_x", "/processed/x"},
    Column{"processed_y", "/processed/y"},
    Column{"processed_width", "/processed/width"},
    Column{"processed_height", "/processed/height"},
    Column{"processed_rotation", "/processed/rotation"},
    Column{"original_x", "/original/x"},
    Column{"original_y", "/original/y"},
    Column{"original_width", "/original/width"},
    Column{"original_height", "/original/height"},
    Column{"original_rotation", "/original/rotation"},
    Column{"matches", "/matches"},
};

template <typename Columns>
void WriteHeaderOf(const Columns& columns, std::ostream& out) {
  for (std::size_t i = 0; i < columns.size(); ++i) out << (i > 0 ? "," : "") << columns[i].name;
  out << "\r\n";
}

// RFC 4180: a cell with a comma, a quote or a line break is quoted, its quotes doubled.
void WriteCell(std::string_view text, std::ostream& out) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out << text;
    return;
  }
  out << '"';
  for (const char c : text) out << (c == '"' ? "\"\"" : std::string_view(&c, 1));
  out << '"';
}

// A text a spreadsheet would take for a formula (a file named "=HYPERLINK(...)",
// say) is led by an apostrophe, which spreadsheets show as text; a lone "-",
// standard input's name, is no formula.
std::string AsText(std::string text) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  if (!text.empty() && text != "-" && kFormulaStarts.find(text.front()) != std::string_view::npos) {
    text.insert(text.begin(), '\'');
  }
  return text;
}

// A string as its text, a number or a boolean as JSON writes it, null (or a
// member the page lacks) as nothing.
std::string CellText(const nlohmann::ordered_json& value) {
  if (value.is_string()) return AsText(value.get<std::string>());
  if (value.is_null()) return {};
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A pointer into the page, or "" for the document's file, "#key" for another of its members.
std::string CellOf(const nlohmann::ordered_json& document, const nlohmann::ordered_json& page, const Column& column) {
  if (column.pointer.empty()) return CellText(document.value("file", nlohmann::ordered_json()));
  if (column.pointer.front() == '#') {
    return CellText(document.value(std::string(column.pointer.substr(1)), nlohmann::ordered_json()));
  }
  const nlohmann::ordered_json::json_pointer pointer{std::string(column.pointer)};
  // contains() is false also where a parent on the way is null (a page without an inner frame).
  return page.contains(pointer) ? CellText(page.at(pointer)) : std::string();
}

template <typename Columns>
void WriteRowsOf(const Columns& columns, const nlohmann::ordered_json& document, std::ostream& out) {
  const auto pages = document.find("pages");
  if (pages == document.end() || !pages->is_array()) return;
  for (const nlohmann::ordered_json& page : *pages) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) out << ',';
      WriteCell(CellOf(document, page, columns[i]), out);
    }
    out << "\r\n";
  }
}

}  // namespace

void WriteCsvHeader(CsvReport report, std::ostream& out) {
  if (report == CsvReport::Against) {
    WriteHeaderOf(kAgainstColumns, out);
  } else {
    WriteHeaderOf(kMeasureColumns, out);
  }
}

void WriteCsvRows(CsvReport report, const nlohmann::ordered_json& document, std::ostream& out) {
  if (report == CsvReport::Against) {
    WriteRowsOf(kAgainstColumns, document, out);
  } else {
    WriteRowsOf(kMeasureColumns, document, out);
  }
}
