#include "MeasureCommand.h"

#include <CLI/Option.hpp>
#include <CLI/Validators.hpp>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <vector>

#include "ComparisonReport.h"
#include "FlagNumbers.h"
#include "Limits.h"
#include "MeasureCsv.h"
#include "MeasureFile.h"
#include "RasterFormat.h"
#include "RasterLimits.h"
#include "RasterMeasure.h"
#include "RasterOverlay.h"
#include "StandardInputFile.h"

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

std::string Number(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// "X" or "X,Y", each within [lowest, highest].
CLI::Validator NumberPair(double lowest, double highest, const std::string& example) {
  return CLI::Validator(
      [lowest, highest, example](std::string& text) {
        const auto pair = ParseNumberPair(text);
        if (!pair) return "\"" + text + "\" is not a number or two numbers joined by a comma, such as " + example;
        for (const double value : {pair->first, pair->second}) {
          if (!(value >= lowest && value <= highest)) {
            return "\"" + text + "\" lies outside " + Number(lowest) + " to " + Number(highest);
          }
        }
        return std::string();
      },
      "");
}

void AddRasterOptions(CLI::App& command, MeasureRequest& request) {
  const measure::RasterLimits limits;
  command
      .add_option_function<std::string>(
          "--dpi", [&request](const std::string& text) { request.dpi = ParseNumberPair(text); },
          "Resolution of a raster, across and down, in place of the one the file states (needed where it states "
          "none)")
      ->check(NumberPair(limits.lowestDpi, limits.highestDpi, "600 or 600,1200"))
      ->type_name("X[,Y]");
  command.add_flag("--scan", request.scan,
                   "The raster is a scan: find the paper's edges against the darker background and measure from "
                   "its top-left corner (found without it where the edge shows)");
  command
      .add_option_function<std::string>(
          "--scanner-scale", [&request](const std::string& text) { request.scannerScale = ParseNumberPair(text); },
          "The scanner's own scale across and down, measured from a scanned steel rule (200.6 mm scanned for 200 "
          "mm is 1.003): taken out of every position, and the scale measured is then trusted")
      ->check(NumberPair(kLowestScannerScale, kHighestScannerScale, "1.003 or 1.003,0.998"))
      ->type_name("X[,Y]");
  command
      .add_option("--overlay", request.overlay,
                  "Write each sheet of a raster, reduced to at most " + std::to_string(measure::kOverlayLongestSide) +
                      " pixels a side, with the fitted frames drawn over it in red, as a PNG (sheet 2 as "
                      "OUT-2.png and so on)")
      ->type_name("OUT.png");
}

// "--a", "--a and --b", "--a, --b and --c".
std::string JoinedFlags(const std::vector<std::string>& flags) {
  std::string text;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == flags.size() ? " and " : ", ") + flags[i];
  }
  return text;
}

// The flags given that mean something for a raster only.
std::string RasterOnlyFlags(const MeasureRequest& request) {
  std::vector<std::string> given;
  if (request.dpi) given.emplace_back("--dpi");
  if (request.scan) given.emplace_back("--scan");
  if (request.scannerScale) given.emplace_back("--scanner-scale");
  if (!request.overlay.empty()) given.emplace_back("--overlay");
  return JoinedFlags(given);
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

// The help's part on rasters, and the limits.
std::string RasterHelp() {
  return std::string(kRasterNumberingHelp) +
         "frames are located to half a device pixel, scale to 0.05 % and rotation to 0.01 degree. A scan's scale\n"
         "carries the scanner's own error unless --scanner-scale is given.\n\n" +
         measure::DescribeLimits(measure::Limits{}) + "\nLimits for a raster:\n" +
         measure::DescribeRasterLimits(measure::RasterLimits{});
}

}  // namespace

CLI::App* AddMeasureCommand(CLI::App& app, MeasureRequest& request) {
  CLI::App* command = app.add_subcommand(
      "measure",
      "Reads a PDF or a raster back (after imposition, a RIP, a print driver, a layout program, or a scan of the "
      "printed sheet) and reports where each test page's frames landed on its sheets; given several files, "
      "it reports each in turn, and every flag applies to each of them.");
  command
      ->add_option("file", request.files,
                   std::string("PDFs or rasters to measure, each ") + kRasterFormatsRead +
                       " told by its content; - reads one from standard input")
      ->required()
      ->type_name("FILE");
  command->add_flag("--json", request.json,
                    "Write one JSON document instead of the table; for several files, an array of them");
  command->add_flag("--json-lines", request.jsonLines, "Write each file's JSON document on one line of its own");
  command->add_flag("--csv", request.csv,
                    "Write CSV instead of the table: a header row, then one row per test page of every file, with "
                    "the JSON's values under its names (inner_width for inner.width), empty where the JSON has null");
  command
      ->add_option("--against", request.against,
                   "The PDF the file was made from: report, for every test page of the file, how it differs from "
                   "the original's page of the same number (position, scale, rotation, cuts) in place of the "
                   "nominal check")
      ->type_name("ORIGINAL.pdf");
  command
      ->add_option_function<std::string>(
          "--tolerance", [&request](const std::string& text) { request.nominal.tolerance = *ParseMillimetres(text); },
          "Largest difference from a nominal value, or from the original, that still matches")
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
  command
      ->add_option_function<std::string>(
          "--duplex", [&request](const std::string& text) { request.duplex = measure::ParseBinding(text); },
          "Also report each front against its back (page n + 1 for odd n, as framepages --duplex writes them): "
          "how far the back's inner frame lies from the front's, seen through the sheet, with the sheet turned "
          "about its long or short edge")
      ->check(CLI::Validator(
          [](std::string& text) {
            return measure::ParseBinding(text) ? std::string()
                                               : "\"" + text + "\" is not a binding edge; give long or short";
          },
          ""))
      ->type_name("EDGE");
  AddRasterOptions(*command, request);
  command->footer(
      "Lengths are as landed on the sheet, in mm; x and y from the sheet's visible top-left corner, y down.\n"
      "A test page matches when its sizes are within the tolerance less their uncertainty and no side of it is\n"
      "cut away; it differs beyond the tolerance plus the uncertainty; otherwise, and wherever no nominal value\n"
      "is known (flags, the page's code or its own \"W x H\" line), it is not judged.\n"
      "Exit status: 0 every test page found matches; 1 one differs (or, with --duplex, a back lies further\n"
      "from its front than the tolerance); 2 bad usage, a file that cannot be read, a sheet refused or not\n"
      "read, no test page found, or a test page not judged.\n"
      "With --against, every difference is the file's minus the original's: x and y of the outer frame's\n"
      "top-left corner on its sheet, each side's length as a scale, the turn in degrees counter-clockwise in\n"
      "(-180, 180] (qpdf --rotate=+90 shows as -90), and each side's cut. A turn matches when it moves the\n"
      "page's far corner by no more than the tolerance. Exit 2 also when a page of the original is missing,\n"
      "the file shows a page number the original does not, or the original shows a number twice.\n" +
      RasterHelp());
  return command;
}

namespace {

// A file as the fronts read it and as the report names it: standard input is
// read from a copy and named "-".
struct Input {
  std::string path, shown;
};

// A UTF-8 name as the system names files (UTF-16 on Windows).
std::filesystem::path SystemPath(const std::string& file) { return std::u8string(file.begin(), file.end()); }

bool IsRaster(const std::string& file) {
  // Only a regular file is opened to look: a named pipe would block, and the PDF reader refuses it by name.
  std::error_code error;
  return std::filesystem::is_regular_file(SystemPath(file), error) && measure::IsRasterFile(file);
}

// Why the file cannot be opened to read, in English; empty when it can.
std::string WhyNotOpened(const std::string& file) {
  std::error_code error;
  if (std::filesystem::is_directory(SystemPath(file), error)) return std::generic_category().message(EISDIR);
  errno = 0;
#ifdef _WIN32
  std::FILE* opened = _wfopen(SystemPath(file).c_str(), L"rb");
#else
  std::FILE* opened = std::fopen(file.c_str(), "rb");
#endif
  if (opened == nullptr) return std::generic_category().message(errno != 0 ? errno : ENOENT);
  std::fclose(opened);
  return {};
}

// Measures `input` into `measured`, saying on `err` what was refused or not read;
// kMeasureCannotMeasure when nothing can be reported.
int ReadMeasurement(const MeasureRequest& request, const Input& input, bool raster, Measured& measured,
                    std::ostream& err) {
  const std::string& file = input.shown;
  try {
    if (raster) {
      measured = MeasureRaster(request, input.path, err);
    } else {
      measured.measurement = measure::MeasureFile(input.path, measure::Limits{});
    }
  } catch (const measure::UnreadableFile& failure) {
    err << "framepages: cannot measure '" << file << "': " << failure.what() << "\n";
    return kMeasureCannotMeasure;
  } catch (const OverlayNotWritten& failure) {
    err << "framepages: cannot write the overlay '" << failure.path << "': " << failure.why << "\n";
    return kMeasureCannotMeasure;
  }
  const measure::Measurement& measurement = measured.measurement;
  for (const auto& sheet : measurement.sheets) {
    if (!sheet.refusal.empty()) {
      err << "framepages: '" << file << "' sheet " << sheet.number << " refused: " << sheet.refusal << "\n";
    }
  }
  if (measurement.notRead) {
    err << "framepages: '" << file << "' sheets from " << measurement.notRead->firstSheet
        << " on not read: " << measurement.notRead->reason << "\n";
  }
  if (measurement.pages.empty()) {
    std::size_t images = 0, refused = 0;
    for (const auto& sheet : measurement.sheets) {
      images += sheet.images;
      if (!sheet.refusal.empty()) ++refused;
    }
    err << "framepages: no test page found in '" << file << "': ";
    if (refused == measurement.sheets.size()) {
      err << (measurement.notRead ? "every sheet read was refused\n" : "every sheet was refused\n");
    } else if (images > 0) {
      err << "its sheets show images but no stroked frames with a \"Page n\" line (an image-only export "
             "cannot be measured)\n";
    } else {
      err << (raster ? "no sheet shows a test page's frame, a rectangle of thin dark lines"
                     : "no sheet shows a stroked outer frame with a \"Page n\" line centred on it")
          << NotesOf(measurement) << "\n";
    }
    return kMeasureCannotMeasure;
  }
  return kMeasureMatches;
}

// The nominal flags given: --against holds the pages to the original's instead.
std::string NominalFlags(const measure::Nominal& nominal) {
  std::vector<std::string> given;
  if (nominal.outerWidth) given.emplace_back("--outer-width");
  if (nominal.outerHeight) given.emplace_back("--outer-height");
  if (nominal.innerWidth) given.emplace_back("--inner-width");
  if (nominal.innerHeight) given.emplace_back("--inner-height");
  if (nominal.offsetX) given.emplace_back("--offset-x");
  if (nominal.offsetY) given.emplace_back("--offset-y");
  return JoinedFlags(given);
}

int RunAgainst(const MeasureRequest& request, const Input& input, bool raster, bool json, std::ostream& out,
               std::ostream& err) {
  if (const std::string flags = NominalFlags(request.nominal); !flags.empty()) {
    err << "framepages: " << flags << " cannot be given with --against: --against holds each test page "
        << "to the original's, not to nominal values\n";
    return kMeasureCannotMeasure;
  }
  if (IsRaster(request.against)) {
    err << "framepages: the original '" << request.against
        << "' is a raster: --against takes the PDF the processed file was made from\n";
    return kMeasureCannotMeasure;
  }
  const std::string& file = input.shown;
  Measured original, processed;
  if (const int status = ReadMeasurement(request, {request.against, request.against}, false, original, err);
      status != 0) {
    return status;
  }
  if (const int status = ReadMeasurement(request, input, raster, processed, err); status != 0) return status;
  const double tolerance = request.nominal.tolerance;
  const measure::Comparison comparison = measure::Compare(original.measurement, processed.measurement, tolerance);
  const measure::ComparedFiles files{request.against, file, original.measurement, processed.measurement, tolerance};
  if (json) {
    measure::WriteComparisonJson(comparison, files, out);
  } else {
    measure::WriteComparisonTable(comparison, files, out);
  }
  if (!comparison.missing.empty()) {
    err << "framepages: '" << file << "' does not show " << measure::PageList(comparison.missing)
        << " of the original '" << request.against << "'\n";
  }
  if (!comparison.extra.empty()) {
    err << "framepages: '" << file << "' shows " << measure::PageList(comparison.extra) << ", which the original '"
        << request.against << "' does not\n";
  }
  if (!comparison.repeated.empty()) {
    err << "framepages: the original '" << request.against << "' shows " << measure::PageList(comparison.repeated)
        << " more than once, so the processed file's cannot be paired with one\n";
  }
  // A sheet not read whole may hide a test page or a difference.
  if (!comparison.Paired() || !original.measurement.Complete() || !processed.measurement.Complete()) {
    return kMeasureCannotMeasure;
  }
  return comparison.AllMatch() ? kMeasureMatches : kMeasureDiffers;
}

// One line for the pages not judged: which, and what would let them be.
void SayWhatIsNotJudged(const measure::Measurement& measurement, const measure::Nominal& nominal,
                        const std::string& file, std::ostream& err) {
  std::vector<long long> pages;
  std::string reason;
  for (const measure::TestPage& page : measurement.pages) {
    const measure::Verdict verdict = measure::Judge(page, nominal);
    if (verdict.State() != measure::VerdictState::NotJudged) continue;
    pages.push_back(page.page);
    if (reason.empty()) reason = measure::NotJudgedReason(verdict, nominal.tolerance);
  }
  err << "framepages: '" << file << "': " << (pages.size() == 1 ? "test page " : "test pages ");
  for (std::size_t i = 0; i < pages.size(); ++i) err << (i > 0 ? ", " : "") << pages[i];
  err << (pages.size() == 1 ? " is" : " are") << " not judged: " << reason << "\n";
}

// One file's report, as a table or as its JSON document, and its exit status.
int MeasureOne(const MeasureRequest& request, const Input& input, bool json, std::ostream& out, std::ostream& err) {
  const std::string& file = input.shown;
  const bool raster = IsRaster(input.path);
  if (const std::string flags = RasterOnlyFlags(request); !raster && !flags.empty()) {
    if (const std::string why = WhyNotOpened(input.path); !why.empty()) {
      err << "framepages: cannot open '" << file << "': " << why << "\n";
      return kMeasureCannotMeasure;
    }
    err << "framepages: " << flags << " " << (flags.find(' ') == std::string::npos ? "is" : "are")
        << " for rasters, and '" << file
        << "' is not one: render a PDF first (with Ghostscript's pnggray device, say) to measure it as a raster\n";
    return kMeasureCannotMeasure;
  }
  if (!request.against.empty()) return RunAgainst(request, input, raster, json, out, err);
  Measured measured;
  if (const int status = ReadMeasurement(request, input, raster, measured, err); status != 0) return status;
  if (request.duplex) {
    measure::AddFrontToBack(measured.measurement, *request.duplex, request.nominal.tolerance, measured.additions);
  }
  const measure::Measurement& measurement = measured.measurement;
  if (json) {
    measure::WriteJson(measurement, request.nominal, file, out, measured.additions);
  } else {
    measure::WriteTable(measurement, request.nominal, file, out, measured.additions);
  }
  // A sheet that was not read whole may hide a test page or a difference.
  if (!measurement.Complete()) return kMeasureCannotMeasure;
  switch (measure::ReportedVerdict(measurement, request.nominal, measured.additions)) {
    case measure::VerdictState::Matches: return kMeasureMatches;
    case measure::VerdictState::Differs: return kMeasureDiffers;
    case measure::VerdictState::NotJudged: break;
  }
  SayWhatIsNotJudged(measurement, request.nominal, file, err);
  return kMeasureCannotMeasure;
}

// What is wrong with the files and flags together, before any file is read.
std::string BatchRefusal(const MeasureRequest& request) {
  if (int{request.json} + int{request.jsonLines} + int{request.csv} > 1) {
    return "--json, --json-lines and --csv each write the whole report: give one of them";
  }
  if (std::count(request.files.begin(), request.files.end(), "-") > 1) {
    return "- is given more than once: standard input holds one file";
  }
  if (request.files.size() > 1 && !request.overlay.empty()) {
    return "--overlay draws one file's sheets: measure the files one at a time to draw each one's overlay";
  }
  return {};
}

// Writes each file's report in turn, as `request` asks, and returns the worst status.
class BatchReport {
 public:
  BatchReport(const MeasureRequest& request, std::ostream& out) : request_(request), out_(out) {
    if (request_.csv) WriteCsvHeader(Csv(), out_);
  }

  int Add(const Input& input, std::ostream& err) {
    // One file's JSON stays as it always was, streamed straight out.
    const bool alone = request_.files.size() == 1;
    if (!request_.csv && !request_.jsonLines && (alone || !request_.json)) {
      if (!request_.json && written_++ > 0) out_ << "\n";
      return MeasureOne(request_, input, request_.json, out_, err);
    }
    std::ostringstream document;
    const int status = MeasureOne(request_, input, true, document, err);
    if (document.tellp() > 0) Write(document.str());
    return status;
  }

  void Finish() {
    if (request_.json && request_.files.size() > 1) out_ << (written_ == 0 ? "[]\n" : "\n]\n");
  }

 private:
  void Write(std::string text) {
    if (request_.csv) {
      WriteCsvRows(Csv(), nlohmann::ordered_json::parse(text), out_);
    } else if (request_.jsonLines) {
      out_ << nlohmann::ordered_json::parse(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
           << "\n";
    } else {
      while (!text.empty() && text.back() == '\n') text.pop_back();
      out_ << (written_ == 0 ? "[\n" : ",\n") << text;
    }
    ++written_;
  }

  CsvReport Csv() const { return request_.against.empty() ? CsvReport::Measure : CsvReport::Against; }

  const MeasureRequest& request_;
  std::ostream& out_;
  int written_ = 0;
};

}  // namespace

int RunMeasureCommand(const MeasureRequest& request, std::ostream& out, std::ostream& err) {
  if (const std::string why = BatchRefusal(request); !why.empty()) {
    err << "framepages: " << why << "\n";
    return kMeasureCannotMeasure;
  }
  BatchReport report(request, out);
  int worst = kMeasureMatches;
  std::optional<StandardInputFile> standardInput;
  for (const std::string& file : request.files) {
    Input input{file, file};
    if (file == "-") {
      try {
        standardInput.emplace();
      } catch (const StandardInputNotCopied& failure) {
        err << "framepages: " << failure.why << "\n";
        worst = kMeasureCannotMeasure;
        continue;
      }
      input.path = standardInput->Path().string();
    }
    worst = std::max(worst, report.Add(input, err));
  }
  report.Finish();
  return worst;
}
