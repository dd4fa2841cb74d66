/*
 * Declares the measure subcommand's flags and runs it over a batch of files. Parsing fills a
 * MeasureRequest; RunMeasureCommand then refuses combinations that cannot work, before a file is
 * read, and hands the files one by one to a BatchReport. Each file is measured, written and
 * commented on by the functions of MeasureRun.h, while BatchReport decides how the single reports
 * are joined: streamed as they are, or held as JSON and turned into CSV rows, JSON lines or the
 * members of an array. A file that fails does not stop the batch; the worst status is returned.
 */
#include "MeasureCommand.h"

#include <CLI/Option.hpp>
#include <CLI/Validators.hpp>
#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "FlagNumbers.h"
#include "Limits.h"
#include "MeasureCsv.h"
#include "OverlayPath.h"
#include "RasterLimits.h"
#include "RasterMeasure.h"
#include "RasterOverlay.h"
#include "StandardInputFile.h"

namespace {

CLI::Validator Millimetres(bool mayBeNegative) {
  return CLI::Validator([mayBeNegative](std::string& text) { return MillimetresProblem(text, mayBeNegative); }, "");
}

// The check runs before the callback, so the text has already passed MillimetresProblem when the
// parsed value is dereferenced. The lambda keeps a reference to the field, which therefore has to
// outlive the parsing. A negative number is let through for every nominal value, sizes included.
void AddNominal(CLI::App& command, const std::string& flag, std::optional<double>& field, const std::string& help) {
  command
      .add_option_function<std::string>(
          flag, [&field](const std::string& text) { field = *ParseMillimetres(text); }, help)
      ->check(Millimetres(true))
      ->type_name("MM");
}

// A check shared with the window's Measure dialog (MeasureRun.h).
CLI::Validator Checked(std::string (*problem)(const std::string&)) {
  // CLI11 takes an empty string from a validator as a pass and any other text as the error to
  // show, which is also how the shared problem functions answer.
  return CLI::Validator([problem](std::string& text) { return problem(text); }, "");
}

void AddRasterOptions(CLI::App& command, MeasureRequest& request) {
  std::vector<CLI::Option*> options;
  options.push_back(
      command
          .add_option_function<std::string>(
              "--dpi", [&request](const std::string& text) { request.dpi = ParseNumberPair(text); },
              "Resolution of a raster, across and down, in place of the one the file states (needed where it states "
              "none)")
          ->check(Checked(DpiProblem))
          ->type_name("X[,Y]"));
  options.push_back(
      command.add_flag("--scan", request.scan,
                       "The raster is a scan: find the paper's edges against the darker background and measure from "
                       "its top-left corner (found without it where the edge shows)"));
  options.push_back(
      command
          .add_option_function<std::string>(
              "--scanner-scale", [&request](const std::string& text) { request.scannerScale = ParseNumberPair(text); },
              "The scanner's own scale across and down, measured from a scanned steel rule (200.6 mm scanned for 200 "
              "mm is 1.003): taken out of every position, and the scale measured is then trusted; the raster is "
              "measured as a scan, as with --scan")
          ->check(Checked(ScannerScaleProblem))
          ->type_name("X[,Y]"));
  options.push_back(command
                        .add_option_function<std::string>(
                            "--overlay", [&request](const std::string& path) { request.overlay = path; },
                            "Write each sheet of a raster, reduced to at most " +
                                std::to_string(measure::kOverlayLongestSide) +
                                " pixels a side, with the fitted frames drawn over it in red, as a PNG (sheet 2 as "
                                "OUT-2.png and so on)")
                        ->type_name("OUT.png"));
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

// The options and their callbacks hold references into request, so it must stay in place until the
// app has parsed.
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
  // default_str sets only the text that the help shows. Without the flag the callback does not
  // run, and the tolerance is the one request.nominal started with.
  command
      ->add_option_function<std::string>(
          "--tolerance", [&request](const std::string& text) { request.nominal.tolerance = *ParseMillimetres(text); },
          "Largest difference from a nominal value, or from the original, that still matches")
      ->check(Millimetres(false))
      ->type_name("MM")
      ->default_str(kDefaultToleranceText);
  AddNominal(*command, "--outer-width", request.nominal.outerWidth,
             "Nominal page width, the outer frame (default: each page's own \"W x H\" line)");
  AddNominal(*command, "--outer-height", request.nominal.outerHeight,
             "Nominal page height, the outer frame (default: each page's own \"W x H\" line)");
  AddNominal(*command, "--inner-width", request.nominal.innerWidth, "Nominal width of the inner frame");
  AddNominal(*command, "--inner-height", request.nominal.innerHeight, "Nominal height of the inner frame");
  AddNominal(*command, "--offset-x", request.nominal.offsetX, "Nominal distance of the inner frame from the left edge");
  AddNominal(*command, "--offset-y", request.nominal.offsetY, "Nominal distance of the inner frame from the top edge");
  // ParseBinding gives an empty optional for an unknown edge, but BindingProblem uses the same
  // function and has refused such a text before the callback runs. An empty request.duplex thus
  // means that the flag was not given.
  command
      ->add_option_function<std::string>(
          "--duplex", [&request](const std::string& text) { request.duplex = measure::ParseBinding(text); },
          "Also report each front against its back (page n + 1 for odd n, as framepages --duplex writes them): "
          "how far the back's inner frame lies from the front's, seen through the sheet, with the sheet turned "
          "about its long or short edge")
      ->check(Checked(BindingProblem))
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

// One file's report, as a table or as its JSON document, and its exit status.
int MeasureOne(const MeasureRequest& request, const MeasureInput& input, bool json, std::ostream& out,
               std::ostream& err) {
  // The three steps keep their order: progress and failures go to err while the file is read, then
  // the report goes to out, then the closing lines that refer to it. For a file that could not be
  // reported, the second step writes nothing, which Add relies on.
  const FileMeasure measured = MeasureInputFile(request, input, err, TerminalProgress(err));
  WriteFileReport(request, measured, json, out);
  SayAfterReport(request, measured, err);
  return measured.status;
}

// What is wrong with the files and flags together, before any file is read.
std::string BatchRefusal(const MeasureRequest& request) {
  // Each flag counts as 0 or 1, so --json with --csv makes 2 and is refused, while none or one of
  // them passes.
  if (int{request.json} + int{request.jsonLines} + int{request.csv} > 1) {
    return "--json, --json-lines and --csv each write the whole report: give one of them";
  }
  if (std::count(request.files.begin(), request.files.end(), "-") > 1) {
    return "- is given more than once: standard input holds one file";
  }
  if (request.files.size() > 1 && request.overlay) {
    return "--overlay draws one file's sheets: measure the files one at a time to draw each one's overlay";
  }
  // The path is judged here so that a bad one is refused before time is spent on measuring.
  if (request.overlay) {
    if (const std::string why = WhyOverlayPathRefused(*request.overlay); !why.empty()) {
      return "--overlay '" + *request.overlay + "' is refused: " + why;
    }
  }
  return {};
}

// Writes each file's report in turn, as `request` asks, and returns the worst status.
class BatchReport {
 public:
  // The header is written at once, before a file is measured, so CSV output has its header row
  // even when each file fails. Both references are kept and must outlive the report.
  BatchReport(const MeasureRequest& request, std::ostream& out) : request_(request), out_(out) {
    if (request_.csv) WriteCsvHeader(Csv(), out_);
  }

  int Add(const MeasureInput& input, std::ostream& err) {
    // One file's JSON stays as it always was, streamed straight out.
    const bool alone = request_.files.size() == 1;
    // Tables, and the JSON of a single file, need nothing from the other files beyond a blank line
    // between tables, so they skip the buffer. CSV, JSON Lines and an array of several documents
    // go on below.
    if (!request_.csv && !request_.jsonLines && (alone || !request_.json)) {
      if (!request_.json && written_++ > 0) out_ << "\n";
      return MeasureOne(request_, input, request_.json, out_, err);
    }
    // The document is held back because a separator or a row may be written only once it is known
    // that there is a document.
    std::ostringstream document;
    // JSON is asked for even with --csv, since the rows are read from the JSON document.
    const int status = MeasureOne(request_, input, true, document, err);
    // A file that failed leaves the buffer empty and is skipped, so it adds no stray comma to the
    // array and does not count as written.
    if (document.tellp() > 0) Write(document.str());
    return status;
  }

  // To be called once, after the last Add. The opening bracket comes with the first document, so
  // if none was written the whole empty array is written here. Two documents A and B come out as
  // "[", A, ",", B, "]". The condition matches the one in Add: a single file's JSON is not
  // wrapped.
  void Finish() {
    if (request_.json && request_.files.size() > 1) out_ << (written_ == 0 ? "[]\n" : "\n]\n");
  }

 private:
  void Write(std::string text) {
    if (request_.csv) {
      WriteCsvRows(Csv(), nlohmann::ordered_json::parse(text), out_);
    } else if (request_.jsonLines) {
      // An indent of -1 puts the whole document on one line, and line breaks inside strings stay
      // escaped, so one line is one document. The ordered type keeps the members in the order in
      // which they were written.
      out_ << nlohmann::ordered_json::parse(text).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
           << "\n";
    } else {
      while (!text.empty() && text.back() == '\n') text.pop_back();
      // The final line breaks were stripped so that the comma or the closing bracket follows the
      // document directly.
      out_ << (written_ == 0 ? "[\n" : ",\n") << text;
    }
    ++written_;
  }

  // The header and the rows both ask here, which keeps the cells under their own column names.
  CsvReport Csv() const { return request_.against.empty() ? CsvReport::Measure : CsvReport::Against; }

  const MeasureRequest& request_;
  std::ostream& out_;
  int written_ = 0;
};

}  // namespace

// The statuses are ordered by severity, 0, 1, 2, so the larger of two is the worse one: files
// giving 0, 2 and 1 end the command with 2.
int RunMeasureCommand(const MeasureRequest& request, std::ostream& out, std::ostream& err) {
  if (const std::string why = BatchRefusal(request); !why.empty()) {
    err << "framepages: " << why << "\n";
    return kMeasureCannotMeasure;
  }
  // Built only after the refusals, because building it may already write the CSV header.
  BatchReport report(request, out);
  int worst = kMeasureMatches;
  // Declared outside the loop so that it lives on while Add reads from its path. BatchRefusal lets
  // "-" through once at most, so it is filled no more than once.
  std::optional<StandardInputFile> standardInput;
  for (const std::string& file : request.files) {
    // One name is for opening and one for showing. For standard input only the path is replaced
    // below, so reports and messages go on saying "-".
    MeasureInput input{file, file};
    if (file == "-") {
      try {
        standardInput.emplace();
      } catch (const StandardInputNotCopied& failure) {
        err << "framepages: " << failure.why << "\n";
        worst = kMeasureCannotMeasure;
        // The remaining files are still measured; the status is already at its highest and cannot
        // drop again.
        continue;
      }
      input.path = standardInput->Path().string();
    }
    worst = std::max(worst, report.Add(input, err));
  }
  // Needed after failures too, or the JSON array would be left open.
  report.Finish();
  return worst;
}
