/*
 * Turns the text of the Measure dialog's fields into a MeasureRequest, or into the first problem
 * found. MeasureFields::Of prefills the frame sizes and offsets from the main window, and
 * MeasureRequestOf later trims, checks and parses each text in turn. The checks return the reason
 * as text, empty when the value is good, and parsing comes only after a check has passed. The six
 * nominal values share one table, which ties each control to its text and its place in the
 * request.
 */
#include "MeasureFields.h"

#include <optional>

#include "FlagNumbers.h"
#include "NumberText.h"
#include "WindowValues.h"

namespace {

// Takes off spaces and tabs at both ends; text of nothing else becomes empty. For two spaces,
// "210" and a tab, first is 2 and the last kept position 4, so 4 - 2 + 1 = 3 characters remain.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "Tolerance (--tolerance): "abc" is not a number of millimetres, such as 210.5."
FieldProblem Problem(int id, const char* label, const char* flag, const std::string& why) {
  // The full stop is added here, so why has to come without one.
  return {id, std::string(label) + " (" + flag + "): " + why + "."};
}

// One row per nominal value. The two member pointers let a single loop read the text from any
// MeasureFields and store the number in any Nominal.
struct NominalField {
  int id;
  const char* label;
  const char* flag;
  const std::string MeasureFields::*text;
  std::optional<double> measure::Nominal::*value;
};

// The order of the rows is the order of checking, and so decides which of several bad fields the
// user hears of first.
constexpr NominalField kNominalFields[] = {
    {IDC_MEASURE_OUTER_WIDTH, "Outer width", "--outer-width", &MeasureFields::outerWidth,
     &measure::Nominal::outerWidth},
    {IDC_MEASURE_OUTER_HEIGHT, "Outer height", "--outer-height", &MeasureFields::outerHeight,
     &measure::Nominal::outerHeight},
    {IDC_MEASURE_INNER_WIDTH, "Inner width", "--inner-width", &MeasureFields::innerWidth,
     &measure::Nominal::innerWidth},
    {IDC_MEASURE_INNER_HEIGHT, "Inner height", "--inner-height", &MeasureFields::innerHeight,
     &measure::Nominal::innerHeight},
    {IDC_MEASURE_OFFSET_X, "Offset x", "--offset-x", &MeasureFields::offsetX, &measure::Nominal::offsetX},
    {IDC_MEASURE_OFFSET_Y, "Offset y", "--offset-y", &MeasureFields::offsetY, &measure::Nominal::offsetY},
};

}  // namespace

// Only the six texts are filled; typedNominal stays 0, so they have no effect on the request until
// the user checks that box.
MeasureFields MeasureFields::Of(const WindowValues& window) {
  MeasureFields fields;
  fields.outerWidth = framework::FormatNumber(window.outerWidth);
  fields.outerHeight = framework::FormatNumber(window.outerHeight);
  fields.innerWidth = framework::FormatNumber(window.innerWidth);
  fields.innerHeight = framework::FormatNumber(window.innerHeight);
  fields.offsetX = framework::FormatNumber(window.offsetX);
  fields.offsetY = framework::FormatNumber(window.offsetY);
  return fields;
}

std::variant<MeasureRequest, FieldProblem> MeasureRequestOf(const MeasureFields& fields) {
  MeasureRequest request;
  const std::string file = Trimmed(fields.file);
  if (file.empty()) {
    return FieldProblem{IDC_MEASURE_FILE, "Choose the file to measure: type its path, or press Browse to pick it."};
  }
  // Exactly one file, never an empty list: MeasureCore takes files.front() without looking.
  request.files = {file};
  request.scan = fields.scan != 0;
  // An empty field leaves the request's own default in place, as do the resolution and duplex
  // fields below.
  if (const std::string text = Trimmed(fields.scannerScale); !text.empty()) {
    if (const std::string why = ScannerScaleProblem(text); !why.empty()) {
      return Problem(IDC_MEASURE_SCANNER_SCALE, "Scanner's scale", "--scanner-scale", why);
    }
    request.scannerScale = ParseNumberPair(text);
  }
  if (const std::string text = Trimmed(fields.dpi); !text.empty()) {
    if (const std::string why = DpiProblem(text); !why.empty()) {
      return Problem(IDC_MEASURE_DPI, "Resolution", "--dpi", why);
    }
    request.dpi = ParseNumberPair(text);
  }
  // With the box unchecked the six texts are not even checked, so a bad number left in one does
  // not stop the measure.
  if (fields.typedNominal != 0) {
    for (const NominalField& field : kNominalFields) {
      const std::string text = Trimmed(fields.*field.text);
      if (text.empty()) continue;  // not held to a value, as without the flag
      if (const std::string why = MillimetresProblem(text, true); !why.empty()) {
        return Problem(field.id, field.label, field.flag, why);
      }
      request.nominal.*field.value = ParseMillimetres(text);
    }
  }
  const std::string tolerance = Trimmed(fields.tolerance);
  // Unlike the optional fields, an empty tolerance is not skipped but goes to the check like any
  // other text.
  if (const std::string why = MillimetresProblem(tolerance, false); !why.empty()) {
    return Problem(IDC_MEASURE_TOLERANCE, "Tolerance", "--tolerance", why);
  }
  // The dereference relies on the check above having refused whatever ParseMillimetres cannot
  // read.
  request.nominal.tolerance = *ParseMillimetres(tolerance);
  // Passed on without a check here; an empty field gives an empty string.
  request.against = Trimmed(fields.against);
  if (const std::string text = Trimmed(fields.duplex); !text.empty()) {
    if (const std::string why = BindingProblem(text); !why.empty()) {
      return Problem(IDC_MEASURE_DUPLEX, "Duplex binding", "--duplex", why);
    }
    request.duplex = measure::ParseBinding(text);
  }
  return request;
}
