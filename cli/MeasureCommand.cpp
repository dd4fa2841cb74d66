#include "MeasureCommand.h"

#include <CLI/Option.hpp>
#include <CLI/Validators.hpp>
#include <algorithm>
#include <ostream>
#include <vector>

#include "FlagNumbers.h"
#include "Limits.h"
#include "MeasureFile.h"

namespace {

CLI::Validator Millimetres(bool mayBeNegative) {
  return CLI::Validator(
      [mayBeNegative](std::string& text) {
        const auto value = ParseMillimetres(text);
        if (!value) return "\"" + text + "\" is not a number of millimetres, such as 210.5";
        if (!mayBeNegative && *value < 0.0) return "\"" + text + "\" is below 0";
        return std::string();
      },
      "");
}

void AddNominal(CLI::App& command, const std::string& flag, std::optional<double>& field, const std::string& help) {
  command
      .add_option_function<std::string>(
          flag, [&field](const std::string& text) { field = *ParseMillimetres(text); }, help)
      ->check(Millimetres(true))
      ->type_name("MM");
}

// What the sheets' notes say was not read, for the one line that says no test
// page was found: it may be why.
std::string NotesOf(const measure::Measurement& measurement) {
  constexpr std::size_t kMostNotes = 3;
  std::vector<std::string> notes;
  for (const auto& sheet : measurement.sheets) {
    for (const std::string& note : sheet.notes) {
      if (notes.size() < kMostNotes && std::find(notes.begin(), notes.end(), note) == notes.end()) {
        notes.push_back(note);
      }
    }
  }
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "; " : ", ") + note;
  return text;
}

}  // namespace

CLI::App* AddMeasureCommand(CLI::App& app, MeasureRequest& request) {
  CLI::App* command = app.add_subcommand(
      "measure",
      "Reads a PDF back (after imposition, a RIP, a print driver or a layout program) and reports where each "
      "test page's frames landed on its sheets.");
  command->add_option("file", request.file, "PDF file to measure")->required()->type_name("FILE.pdf");
  command->add_flag("--json", request.json, "Write one JSON document instead of the table");
  command
      ->add_option_function<std::string>(
          "--tolerance", [&request](const std::string& text) { request.nominal.tolerance = *ParseMillimetres(text); },
          "Largest difference from a nominal value that still matches")
      ->check(Millimetres(false))
      ->type_name("MM")
      ->default_str("0.05");
  AddNominal(*command, "--outer-width", request.nominal.outerWidth,
             "Nominal page width, the outer frame (default: each page's own \"W x H\" line)");
  AddNominal(*command, "--outer-height", request.nominal.outerHeight,
             "Nominal page height, the outer frame (default: each page's own \"W x H\" line)");
  AddNominal(*command, "--inner-width", request.nominal.innerWidth, "Nominal width of the inner frame");
  AddNominal(*command, "--inner-height", request.nominal.innerHeight, "Nominal height of the inner frame");
  AddNominal(*command, "--offset-x", request.nominal.offsetX, "Nominal distance of the inner frame from the left edge");
  AddNominal(*command, "--offset-y", request.nominal.offsetY, "Nominal distance of the inner frame from the top edge");
  command->footer(
      "Lengths are as landed on the sheet, in mm; x and y from the sheet's visible top-left corner, y down.\n"
      "A test page matches when its sizes are within the tolerance and no side of it is cut away.\n"
      "Exit status: 0 every test page found matches within the tolerance; 1 one does not; 2 bad usage, a file\n"
      "that cannot be read, a sheet refused or not read, or no test page found.\n\n" +
      measure::DescribeLimits(measure::Limits{}));
  return command;
}

int RunMeasureCommand(const MeasureRequest& request, std::ostream& out, std::ostream& err) {
  measure::Measurement measurement;
  try {
    measurement = measure::MeasureFile(request.file, measure::Limits{});
  } catch (const measure::UnreadableFile& failure) {
    err << "framepages: cannot measure '" << request.file << "': " << failure.what() << "\n";
    return kMeasureCannotMeasure;
  }
  for (const auto& sheet : measurement.sheets) {
    if (!sheet.refusal.empty()) {
      err << "framepages: '" << request.file << "' sheet " << sheet.number << " refused: " << sheet.refusal << "\n";
    }
  }
  if (measurement.notRead) {
    err << "framepages: '" << request.file << "' sheets from " << measurement.notRead->firstSheet
        << " on not read: " << measurement.notRead->reason << "\n";
  }
  if (measurement.pages.empty()) {
    std::size_t images = 0, refused = 0;
    for (const auto& sheet : measurement.sheets) {
      images += sheet.images;
      if (!sheet.refusal.empty()) ++refused;
    }
    err << "framepages: no test page found in '" << request.file << "': ";
    if (refused == measurement.sheets.size()) {
      err << (measurement.notRead ? "every sheet read was refused\n" : "every sheet was refused\n");
    } else if (images > 0) {
      err << "its sheets show images but no stroked frames with a \"Page n\" line (an image-only export "
             "cannot be measured)\n";
    } else {
      err << "no sheet shows a stroked outer frame with a \"Page n\" line centred on it" << NotesOf(measurement)
          << "\n";
    }
    return kMeasureCannotMeasure;
  }
  if (request.json) {
    measure::WriteJson(measurement, request.nominal, request.file, out);
  } else {
    measure::WriteTable(measurement, request.nominal, request.file, out);
  }
  // A sheet that was not read whole may hide a test page or a difference.
  if (!measurement.Complete()) return kMeasureCannotMeasure;
  return measure::AllMatch(measurement, request.nominal) ? kMeasureMatches : kMeasureDiffers;
}
