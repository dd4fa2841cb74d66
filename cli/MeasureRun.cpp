/*
 * Measures one file for the measure command and turns the result into an exit status, a report and
 * lines on the error stream. MeasureInputFile decides by content whether the input is a raster,
 * checks the flags against that, reads the sheets through ReadMeasurement, and then either judges
 * the pages by nominal values or, with --against, compares them with the original. The FileMeasure
 * it returns is what WriteFileReport and SayAfterReport work from, in that order, and both depend
 * on its reported and comparison members. The problem functions check flag texts and return an
 * empty string when there is nothing to object to.
 */
#include "MeasureRun.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <new>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "ComparisonReport.h"
#include "FlagNumbers.h"
#include "MeasureFile.h"
#include "PageCodeCount.h"
#include "RasterFormat.h"
#include "RasterLimits.h"
#include "RasterMeasure.h"

namespace {

// The shortest plain decimal that reads back as the value, a full stop under every locale.
std::string Number(double value) {
  std::array<char, 64> buffer{};
  // Fixed notation writes out every digit, so 0.95 gives "0.95" and 1200 gives "1200", but a value
  // such as 1e300 does not fit the 64 characters and shows as "?".
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return error == std::errc() ? std::string(buffer.data(), end) : std::string("?");
}

// "--a", "--a and --b", "--a, --b and --c".
std::string JoinedFlags(const std::vector<std::string>& flags) {
  std::string text;
  for (std::size_t i = 0; i < flags.size(); ++i) {
    // With three flags the separators are "", ", " and " and ". A single flag comes out without a
    // space, which MeasureInputFile uses to choose between "is" and "are".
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
  if (request.overlay) given.emplace_back("--overlay");
  return JoinedFlags(given);
}

// What the sheets' notes say was not read, for the one line that says no test
// page was found: it may be why.
std::string NotesOf(const measure::Measurement& measurement) {
  // Sheets often repeat a note, so each text is kept once, and three at most, to hold the message
  // to one line.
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
  // The first note is led by a semicolon because the text is appended to a finished clause;
  // without notes nothing is added.
  for (const std::string& note : notes) text += (text.empty() ? "; " : ", ") + note;
  return text;
}

// A UTF-8 name as the system names files (UTF-16 on Windows).
std::filesystem::path SystemPath(const std::string& file) { return std::u8string(file.begin(), file.end()); }

// Why the file cannot be opened to read, in English; empty when it can.
std::string WhyNotOpened(const std::string& file) {
  std::error_code error;
  // A directory is asked about first, since on some systems fopen opens one for reading without
  // complaint. The error_code overload keeps a failed lookup from throwing, and the attempt to
  // open below then gives the reason.
  if (std::filesystem::is_directory(SystemPath(file), error)) return std::generic_category().message(EISDIR);
  // Cleared so that a failure that sets no errno is not explained by an older error; it is then
  // reported as a file not found.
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
int ReadMeasurement(const MeasureRequest& request, const MeasureInput& input, bool raster, Measured& measured,
                    std::ostream& err, const SheetProgressCallback& progress) {
  const std::string& file = input.shown;
  // The progress line goes before any line said about the sheets.
  struct ProgressEnd {
    // An empty SheetProgress tells the callback that reading has ended. The object lives inside
    // the try block, so when an exception is thrown unwinding destroys it before the handler
    // writes its line.
    const SheetProgressCallback& progress;
    ~ProgressEnd() {
      if (progress) progress(SheetProgress{});
    }
  };
  try {
    if (raster) {
      const ProgressEnd ending{progress};
      measured = MeasureRaster(request, input.path, progress);
    } else {
      const ProgressEnd ending{progress};
      measure::SheetStarted started;
      // The PDF reader announces only the number of the sheet it starts on, so the other two
      // values are placeholders. Without a callback, started stays empty.
      if (progress) {
        started = [&progress](int sheet) {
          progress(SheetProgress{static_cast<std::size_t>(sheet), std::nullopt, 0.0});
        };
      }
      measured.measurement = measure::MeasureFile(input.path, measure::Limits{}, nullptr, started);
    }
  } catch (const measure::UnreadableFile& failure) {
    err << "framepages: cannot measure '" << file << "': " << failure.what() << "\n";
    return kMeasureCannotMeasure;
  } catch (const OverlayNotWritten& failure) {
    err << "framepages: cannot write the overlay '" << failure.path << "': " << failure.why << "\n";
    return kMeasureCannotMeasure;
  } catch (const std::bad_alloc&) {
    // The fronts turn their libraries' failures into UnreadableFile; this is the last net, never an abort.
    err << "framepages: cannot measure '" << file << "': memory ran out\n";
    return kMeasureCannotMeasure;
  } catch (const std::exception& failure) {
    // Handlers are tried in order, so this general one has to stay last: placed earlier, it would
    // also catch bad_alloc, which derives from std::exception.
    err << "framepages: cannot measure '" << file << "': " << failure.what() << "\n";
    return kMeasureCannotMeasure;
  }
  const measure::Measurement& measurement = measured.measurement;
  // A refused sheet is reported but does not end the reading, since pages found on other sheets
  // can still be measured. The caller learns of the gap through Complete().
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
    // The reasons go from the most certain to the least. If three of three sheets were refused,
    // nothing was looked at; if one was refused and another holds images, the images are the
    // likelier cause. Only the last case adds the sheets' notes.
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
  // Here this value says only that there are pages to report. The callers test it against 0 and
  // work out the real status themselves.
  return kMeasureMatches;
}

// The nominal flags given: --against holds the pages to the original's instead.
std::string NominalFlags(const measure::Nominal& nominal) {
  // The tolerance is not among them, because Compare uses it as well.
  std::vector<std::string> given;
  if (nominal.outerWidth) given.emplace_back("--outer-width");
  if (nominal.outerHeight) given.emplace_back("--outer-height");
  if (nominal.innerWidth) given.emplace_back("--inner-width");
  if (nominal.innerHeight) given.emplace_back("--inner-height");
  if (nominal.offsetX) given.emplace_back("--offset-x");
  if (nominal.offsetY) given.emplace_back("--offset-y");
  return JoinedFlags(given);
}

// Fills result for --against. Each early return leaves reported as it was and the status at its
// starting value, so that no report is written for a comparison that did not take place.
void MeasureAgainst(const MeasureRequest& request, const MeasureInput& input, FileMeasure& result, std::ostream& err,
                    const SheetProgressCallback& progress) {
  if (const std::string flags = NominalFlags(request.nominal); !flags.empty()) {
    err << "framepages: " << flags << " cannot be given with --against: --against holds each test page "
        << "to the original's, not to nominal values\n";
    return;
  }
  if (IsRasterInput(request.against)) {
    err << "framepages: the original '" << request.against
        << "' is a raster: --against takes the PDF the processed file was made from\n";
    return;
  }
  // The original is read first, as a PDF and without progress, so one that cannot be read is
  // reported before any work is done on the processed file.
  if (ReadMeasurement(request, {request.against, request.against}, false, result.original, err, {}) != 0) return;
  if (ReadMeasurement(request, input, result.raster, result.measured, err, progress) != 0) return;
  result.comparison =
      measure::Compare(result.original.measurement, result.measured.measurement, request.nominal.tolerance);
  result.reported = true;
  // A sheet not read whole may hide a test page or a difference.
  if (!result.comparison->Paired() || !result.original.measurement.Complete() ||
      !result.measured.measurement.Complete()) {
    // This outranks a difference already found: with every pair matching but one sheet unread, the
    // status is 2 and not 0. The report is written all the same.
    result.status = kMeasureCannotMeasure;
  } else {
    result.status = result.comparison->AllMatch() ? kMeasureMatches : kMeasureDiffers;
  }
}

// One line for the pages not judged: which, and what would let them be.
void SayWhatIsNotJudged(const measure::Measurement& measurement, const measure::Nominal& nominal,
                        const std::string& file, std::ostream& err) {
  std::vector<long long> pages;
  std::string reason;
  for (const measure::TestPage& page : measurement.pages) {
    // Judged again page by page, because the verdict for the whole file does not say which pages
    // it came from.
    const measure::Verdict verdict = measure::Judge(page, nominal);
    if (verdict.State() != measure::VerdictState::NotJudged) continue;
    pages.push_back(page.page);
    // Only the first such page's reason is kept, and it stands for all the numbers listed.
    if (reason.empty()) reason = measure::NotJudgedReason(verdict, nominal.tolerance);
  }
  err << "framepages: '" << file << "': " << (pages.size() == 1 ? "test page " : "test pages ");
  for (std::size_t i = 0; i < pages.size(); ++i) err << (i > 0 ? ", " : "") << pages[i];
  err << (pages.size() == 1 ? " is" : " are") << " not judged: " << reason << "\n";
}

// True only for a complete nominal check. A comparison has lines of its own, and for sheets
// refused or not read ReadMeasurement has already said why.
bool NotJudged(const MeasureRequest& request, const FileMeasure& measured) {
  const measure::Measurement& measurement = measured.measured.measurement;
  return measured.reported && !measured.comparison && measurement.Complete() &&
         measure::ReportedVerdict(measurement, request.nominal, measured.measured.additions) ==
             measure::VerdictState::NotJudged;
}

}  // namespace

// The empty string means that the text is accepted. AddNominal and --tolerance dereference the
// result of ParseMillimetres on the strength of this check.
std::string MillimetresProblem(const std::string& text, bool mayBeNegative) {
  const auto value = ParseMillimetres(text);
  if (!value) return "\"" + text + "\" is not a number of millimetres, such as 210.5";
  if (!mayBeNegative && *value < 0.0) return "\"" + text + "\" is below 0";
  return {};
}

std::string NumberPairProblem(const std::string& text, double lowest, double highest, const std::string& example) {
  const auto pair = ParseNumberPair(text);
  if (!pair) return "\"" + text + "\" is not a number or two numbers joined by a comma, such as " + example;
  for (const double value : {pair->first, pair->second}) {
    // Written as a negated test so that a NaN, for which both comparisons are false, is refused as
    // well. Both limits themselves are allowed.
    if (!(value >= lowest && value <= highest)) {
      return "\"" + text + "\" lies outside " + Number(lowest) + " to " + Number(highest);
    }
  }
  return {};
}

std::string DpiProblem(const std::string& text) {
  // Default limits, the same that the command's help describes, so the help and the refusal agree.
  const measure::RasterLimits limits;
  return NumberPairProblem(text, limits.lowestDpi, limits.highestDpi, "600 or 600,1200");
}

std::string ScannerScaleProblem(const std::string& text) {
  return NumberPairProblem(text, measure::kLowestScannerScale, measure::kHighestScannerScale, "1.003 or 1.003,0.998");
}

std::string BindingProblem(const std::string& text) {
  return measure::ParseBinding(text) ? std::string() : "\"" + text + "\" is not a binding edge; give long or short";
}

bool IsRasterInput(const std::string& file) {
  // Only a regular file is opened to look: a named pipe would block, and the PDF reader refuses it by name.
  std::error_code error;
  // A missing file also gives false here. It is then treated as a PDF, and the attempt to open or
  // read it yields the message.
  return std::filesystem::is_regular_file(SystemPath(file), error) && measure::IsRasterFile(file);
}

// Leaves reported unset and the status at its starting value wherever nothing can be reported,
// with the reason already on err.
FileMeasure MeasureInputFile(const MeasureRequest& request, const MeasureInput& input, std::ostream& err,
                             const SheetProgressCallback& progress) {
  FileMeasure result;
  const std::string& file = input.shown;
  result.file = file;
  result.raster = IsRasterInput(input.path);
  if (const std::string flags = RasterOnlyFlags(request); !result.raster && !flags.empty()) {
    // A file that cannot be opened was not recognised as a raster either, so this is asked first;
    // otherwise the user would be told to render a PDF when the name is merely mistyped.
    if (const std::string why = WhyNotOpened(input.path); !why.empty()) {
      err << "framepages: cannot open '" << file << "': " << why << "\n";
      return result;
    }
    // "--dpi" alone takes "is", "--dpi and --scan" takes "are".
    err << "framepages: " << flags << " " << (flags.find(' ') == std::string::npos ? "is" : "are")
        << " for rasters, and '" << file
        << "' is not one: render a PDF first (with Ghostscript's pnggray device, say) to measure it as a raster\n";
    return result;
  }
  if (!request.against.empty()) {
    MeasureAgainst(request, input, result, err, progress);
    return result;
  }
  if (ReadMeasurement(request, input, result.raster, result.measured, err, progress) != 0) return result;
  // The additions must be in place before the verdict below, which counts them: a back too far
  // from its front makes the file differ even if each page is right by itself.
  if (request.duplex) {
    measure::AddFrontToBack(result.measured.measurement, *request.duplex, request.nominal.tolerance,
                            result.measured.additions);
  }
  // Set before the status is known, so an incomplete or contradictory measurement still gets its
  // report.
  result.reported = true;
  const measure::Measurement& measurement = result.measured.measurement;
  // A sheet that was not read whole may hide a test page or a difference.
  if (!measurement.Complete()) return result;
  // Comes before the verdict because pages that each match do not make up for codes that disagree
  // with the set of pages found; the file then counts as differing.
  if (const std::string why = measure::PageCodeContradiction(measurement.pages); !why.empty()) {
    err << "framepages: '" << input.shown << "': its page codes do not match the pages found: " << why << "\n";
    result.status = kMeasureDiffers;
    return result;
  }
  switch (measure::ReportedVerdict(measurement, request.nominal, result.measured.additions)) {
    case measure::VerdictState::Matches: result.status = kMeasureMatches; break;
    case measure::VerdictState::Differs: result.status = kMeasureDiffers; break;
    // The status stays as it started, and SayAfterReport names the pages concerned.
    case measure::VerdictState::NotJudged: break;
  }
  return result;
}

// Writes nothing unless the file was reported; BatchReport takes the empty output as the sign of a
// failed file. A comparison, when present, replaces the nominal report altogether.
void WriteFileReport(const MeasureRequest& request, const FileMeasure& measured, bool json, std::ostream& out) {
  if (!measured.reported) return;
  if (measured.comparison) {
    const measure::ComparedFiles files{request.against, measured.file, measured.original.measurement,
                                       measured.measured.measurement, request.nominal.tolerance};
    if (json) {
      measure::WriteComparisonJson(*measured.comparison, files, out);
    } else {
      measure::WriteComparisonTable(*measured.comparison, files, out);
    }
    return;
  }
  if (json) {
    measure::WriteJson(measured.measured.measurement, request.nominal, measured.file, out, measured.measured.additions);
  } else {
    measure::WriteTable(measured.measured.measurement, request.nominal, measured.file, out,
                        measured.measured.additions);
  }
}

// The two parts exclude each other, since NotJudged is false wherever a comparison exists. Of a
// comparison only the unpaired pages are named here.
void SayAfterReport(const MeasureRequest& request, const FileMeasure& measured, std::ostream& err) {
  if (NotJudged(request, measured)) {
    SayWhatIsNotJudged(measured.measured.measurement, request.nominal, measured.file, err);
    return;
  }
  if (!measured.comparison) return;
  const measure::Comparison& comparison = *measured.comparison;
  const std::string& file = measured.file;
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
}
