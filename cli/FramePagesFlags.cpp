/*
 * Declares the page flags on a CLI11 app and stores what they give in the caller's PageSetup. Each
 * value passes a check on its text first; the option's callback then parses the same text again
 * and stores it, which is why callbacks use parse results without testing them. A value that a
 * callback refuses is thrown as CLI::ValidationError, which ends the parse. Rules that depend on
 * several flags together wait for PrintProductionFlagsMessage, to be called once the parse has
 * filled the setup.
 */
#include "FramePagesFlags.h"

#include <CLI/Option.hpp>
#include <CLI/Validators.hpp>
#include <CLI/Error.hpp>
#include <array>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <functional>
#include <string>
#include <vector>

#include "Duplex.h"
#include "FlagNumbers.h"
#include "PaperSizeFlags.h"
#include "PrintProduction.h"
#include "PrintProductionCheck.h"
#include "PrintSettings.h"

namespace {

// Shortest text that reads back as the same double, for the --help defaults.
std::string ShortestText(double value) {
  // to_chars ignores the locale and writes no terminating zero, so the string is cut at
  // result.ptr: 210.0 gives "210".
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Refuses the text before it is used, with a message that shows it.
CLI::Validator NumberCheck(bool (*accepts)(const std::string&), const std::string& expected) {
  // The expected text is captured by value because the validator runs during the parse, long after
  // this call has returned.
  return CLI::Validator(
      [accepts, expected](std::string& text) {
        // To CLI11 an empty string means accepted; other text is the error message.
        return accepts(text) ? std::string() : "\"" + text + "\" is not " + expected;
      },
      "");
}

// What a length must be to reach the page: checked here, before anything is
// written, so that the message names the flag and the value as typed, in mm.
enum class Length { PageSide, LineWidth, Other };

// 14400 points, the largest page side PDF allows; the smallest, 3 points, is
// 1.0583 mm and shown rounded up.
constexpr double kLargestPageSideMm = 5080.0;
// 3.4e38 points, the largest coordinate, in mm and rounded down.
constexpr double kLargestLengthMm = 1.19e38;

// Takes the text as typed beside the parsed number, so "--outer-width 6000" is refused as
// "--outer-width 6000 mm: a page side must lie between 1.06 and 5080 mm".
void CheckLength(const std::string& flag, const std::string& text, double millimetres, Length kind) {
  std::string rule;
  const double points = millimetres * kPointsPerMm;
  // The lower limit is compared in points and the upper in millimetres: 1.05 mm is about 2.98
  // points and is refused, 1.06 mm is about 3.005 and passes.
  if (kind == Length::PageSide && !(points >= 3.0 && millimetres <= kLargestPageSideMm)) {
    rule = "a page side must lie between 1.06 and 5080 mm";
  } else if (kind == Length::LineWidth && millimetres < 0.0) {
    // Zero passes. A positive width still goes on to the general limit below.
    rule = "a line width must be 0 mm or more";
  } else if (std::fabs(millimetres) > kLargestLengthMm) {
    rule = "a length must lie between -1.19e38 and 1.19e38 mm";
  }
  if (!rule.empty()) throw CLI::ValidationError(flag + " " + text + " mm: " + rule);
}

// The field is held by reference until the parse, so it must outlive the app's use. It must also
// hold its default already, since the help text copies it here.
void AddMillimetres(CLI::App& app, const std::string& flag, double& field, const std::string& help,
                    Length kind = Length::Other) {
  // The option takes a string so that ParseMillimetres alone decides what a number is, and the
  // message can show the text unchanged.
  app.add_option_function<std::string>(
         flag,
         [&field, flag, kind](const std::string& text) {
           // The field is overwritten before its range is checked; a refused length leaves it
           // changed, but the exception ends the parse.
           field = *ParseMillimetres(text);
           CheckLength(flag, text, field, kind);
         },
         help)
      ->check(NumberCheck([](const std::string& text) { return ParseMillimetres(text).has_value(); },
                          "a number of millimetres, such as 210.5"))
      ->type_name("MM")
      ->default_str(ShortestText(field));
}

// The check lets whole numbers of any size through, so that the callback can say what is wrong
// with them; "1.5" or "ten" stops at the check.
void AddPageCount(CLI::App& app, std::int32_t& field) {
  app.add_option_function<std::string>(
         "--pages",
         [&field](const std::string& text) {
           // A file needs a page: the window lets the PDF library refuse none, framepages refuses it here.
           const auto count = ParsePageCount(text);
           // Zero and negative counts within 32 bits end here, such as "0" or "-5".
           if (count && *count < 1) {
             throw CLI::ValidationError("--pages " + text +
                                        ": a file needs at least one page; give a whole number from 1 to 2147483647");
           }
           // Only whole numbers beyond 32 bits are left: "2147483648" is called too large,
           // "-3000000000" too small.
           if (!count) {
             throw CLI::ValidationError("--pages " + text + ": a whole number, but too " +
                                        (text.front() == '-' ? "small" : "large") +
                                        " for a page count, which lies between 1 and 2147483647");
           }
           field = *count;
         },
         "Number of pages")
      ->check(NumberCheck([](const std::string& text) { return ParsePageCount(text) || IsWholeNumber(text); },
                          "a whole number from 1 to 2147483647"))
      ->type_name("N")
      ->default_str(std::to_string(field));
}

// Bleed and slug, by the rule the window checks them with too.
void AddPrintLength(CLI::App& app, const std::string& flag, const std::function<void(double)>& store,
                    const std::string& help) {
  // No default is set for the help to show; the callers write it in brackets in their help text.
  app.add_option_function<std::string>(
         flag, [store](const std::string& text) { store(*ParseMillimetres(text)); }, help)
      ->check(NumberCheck(
          [](const std::string& text) {
            // The parse result is tested first, so PrintLengthAccepted sees numbers only.
            // Unreadable text and a refused length give the same message.
            const auto mm = ParseMillimetres(text);
            return mm.has_value() && PrintLengthAccepted(*mm);
          },
          kPrintLengthRule))
      ->type_name("MM");
}

// Shown in the help and in the refusal, and kept in step with the names in ParseMarkList by hand.
constexpr const char* kMarkNames = "trim, registration, ladders, centre, scale, info, code or all";

// Refuses a list with a name that is not a mark, naming it (an empty name too).
std::string CheckMarkList(const std::string& list) {
  // Parsed into a scratch value, because ParseMarkList sets the marks it meets before an unknown
  // name.
  PrintMarks ignored;
  std::string unknown;
  if (ParseMarkList(list, ignored, unknown)) return {};
  return "\"" + unknown + "\" is not a mark; the marks are " + kMarkNames;
}

// Without --pages the run is one page a case; with it, the cases cycle. A
// repeated --geometry adds its cases after the earlier ones.
void AddGeometryFlag(CLI::App& app, PageSetup& setup) {
  // One argument is taken per --geometry, so a list does not swallow what follows it; TakeAll
  // gathers the repeats in the order typed.
  app.add_option_function<std::vector<std::string>>(
         "--geometry",
         [&app, &setup](const std::vector<std::string>& lists) {
           std::string unknown;
           // Cases already in the setup are dropped once, before the loop, so that the lists typed
           // add up among themselves only.
           setup.geometry.clear();
           for (const std::string& list : lists) ParseGeometryList(list, setup.geometry, unknown);
           // CLI11 has collected all arguments before it runs this callback, so --pages counts
           // wherever it stands on the line. Three cases without it make three pages.
           if (app.count("--pages") == 0) setup.pageCount = static_cast<std::int32_t>(setup.geometry.size());
         },
         "Geometry edge cases, comma-separated, one page each in the order given (cycled with --pages): " +
             GeometryCaseNames() + "; each shows as the plain page on a correct device")
      ->check(CLI::Validator(
          [](std::string& text) {
            std::vector<GeometryCase> ignored;
            std::string unknown;
            if (ParseGeometryList(text, ignored, unknown)) return std::string();
            return "\"" + unknown + "\" is not a geometry case; the cases are " + GeometryCaseNames();
          },
          ""))
      ->type_name("LIST")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

}  // namespace

// Returns an empty string when the marks, bleed and slug fit the page, else one line that names
// the flags given, the reason and, for a short slug, the remedy. It reads the counts and values of
// the parsed app, so it is of use only after the parse.
std::string PrintProductionFlagsMessage(const CLI::App& app, const PageSetup& setup) {
  const ProductionFit fit = CheckPrintProduction(setup);
  if (fit.misfit == ProductionMisfit::None) return {};
  // The flags that decide it, as typed.
  std::vector<const char*> flags{"--size", "--outer-width", "--outer-height", "--chop-decimals", "--bleed", "--slug"};
  // The inner frame's flags are named only when the info line is what does not fit.
  if (fit.misfit == ProductionMisfit::InfoLine) {
    flags.insert(flags.end(), {"--inner-width", "--inner-height", "--offset-x", "--offset-y", "--margin"});
  }
  flags.push_back("--marks");
  std::string given;
  for (const char* flag : flags) {
    // The lookup gives null for a flag this app does not declare, which is passed over like one
    // not typed.
    const CLI::Option* option = app.get_option_no_throw(flag);
    if (option == nullptr || option->count() == 0) continue;
    given += (given.empty() ? "" : " ") + std::string(flag);
    // CLI11 stores a result for such a flag too, which would otherwise be printed after its name
    // as if typed.
    if (option->get_type_size() == 0) continue;  // a flag without a value
    for (const std::string& value : option->results()) given += " " + value;
  }
  std::string advice;
  // The cast keeps decimals out of the advice. It also drops a fraction, so kMarksSlugMm has to be
  // a whole number for the advice to be enough.
  if (fit.misfit == ProductionMisfit::SlugForMarks) {
    advice = ": give --slug " + std::to_string(static_cast<int>(kMarksSlugMm)) +
             " or more, or leave --slug out for the slug the marks need";
  }
  // A misfit can arise with none of these flags typed; the message then needs another subject.
  return (given.empty() ? std::string("print production") : given) + ": " + fit.why + advice;
}

// Adds to the marks already set and clears none, which lets repeated lists add up. On an unknown
// name it returns false with the names before it already set. A new mark needs a branch here,
// another true under "all" and its name in kMarkNames.
bool ParseMarkList(const std::string& list, PrintMarks& marks, std::string& unknown) {
  std::size_t start = 0;
  for (;;) {
    // Without a further comma find returns npos, which min turns into the end of the list.
    // "trim,info" gives "trim" with end 4, then "info" from 5 with end 9, the size, and stops.
    const std::size_t end = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, end - start);
    // Names must match exactly, so a space after a comma makes a name unknown.
    if (name == "trim")
      marks.trim = true;
    else if (name == "registration")
      marks.registration = true;
    else if (name == "ladders")
      marks.ladders = true;
    else if (name == "centre")
      marks.centre = true;
    else if (name == "scale")
      marks.scale = true;
    else if (name == "info")
      marks.info = true;
    else if (name == "code")
      marks.code = true;
    else if (name == "all")
      marks = {true, true, true, true, true, true, true};
    else {
      // An empty list, or a comma at the end as in "trim,", arrives here with an empty name.
      unknown = name;
      return false;
    }
    if (end == list.size()) return true;
    // The comma was inside the list, so start is at most its size, where substr still gives an
    // empty name rather than throwing.
    start = end + 1;
  }
}

// The callbacks keep references to the setup, so it has to live until the parse is over, and its
// defaults must be in place before this call for the help to show them.
void AddFramePagesFlags(CLI::App& app, PageSetup& setup) {
  app.add_option("-o,--output", setup.outputPath, "PDF file to write; an older file there is replaced")
      ->type_name("PATH")
      ->capture_default_str();
  AddMillimetres(app, "--outer-width", setup.outerWidth, "Page width, the outer frame", Length::PageSide);
  AddMillimetres(app, "--outer-height", setup.outerHeight, "Page height, the outer frame", Length::PageSide);
  AddMillimetres(app, "--inner-width", setup.innerWidth, "Width of the inner frame (imaging area)");
  AddMillimetres(app, "--inner-height", setup.innerHeight, "Height of the inner frame (imaging area)");
  // Offsets take a sign: -5 passes, as only the largest length limits them here.
  AddMillimetres(app, "--offset-x", setup.offsetX, "Inner frame's distance from the left page edge");
  AddMillimetres(app, "--offset-y", setup.offsetY, "Inner frame's distance from the top page edge");
  AddMillimetres(app, "--line-width", setup.lineWidth, "Stroke width of both frames", Length::LineWidth);
  app.add_option("--text", setup.pageText, "Text before \"Page n\" on every page")
      ->type_name("TEXT")
      ->capture_default_str();
  AddPageCount(app, setup.pageCount);
  app.add_flag_callback(
      "--chop-decimals", [&setup] { setup.chopDecimals = 1; },
      "Cut the page size to whole points; the outer frame keeps its unrounded size, so its right and top "
      "sides may fall just outside the page");
  AddPrintLength(
      app, "--bleed", [&setup](double mm) { setup.bleed = mm; },
      "Bleed around the outer frame (the trim), for the BleedBox and ladders [0]");
  AddPrintLength(
      app, "--slug", [&setup](double mm) { setup.slug = mm; },
      "Room beyond the bleed for the marks, at least 3 with trim, registration or centre marks [12 with "
      "them; with the code, room for it, 20 for most pages; with the info line on a narrow page, room for "
      "it; else 0]");
  app.add_flag_callback(
      "--boxes", [&setup] { setup.boxes = true; }, "Write TrimBox (outer frame), BleedBox and ArtBox (inner frame)");
  // Given more than once, the lists add up: "--marks trim --marks info" is "--marks trim,info".
  app.add_option_function<std::vector<std::string>>(
         "--marks",
         [&setup](const std::vector<std::string>& lists) {
           // The name is not looked at, since CheckMarkList has already refused any list with an
           // unknown one.
           std::string unknown;
           for (const std::string& list : lists) ParseMarkList(list, setup.marks, unknown);
         },
         std::string("Print marks, comma-separated: ") + kMarkNames + "; given more than once, the lists add up")
      ->check(CLI::Validator([](std::string& text) { return CheckMarkList(text); }, ""))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->expected(1)
      ->type_name("LIST");
  app.add_flag_callback(
      "--actual-size", [&setup] { setup.actualSize = true; }, "Ask viewers to print at 100 % (no fit to page)");
  app.add_flag_callback(
      "--pdfx", [&setup] { setup.pdfx = true; },
      "Write PDF/X-4 for a print shop's preflight: NimbusSans-Bold embedded, FOGRA39 output "
      "intent, XMP, TrimBox and BleedBox (no ArtBox); dates from SOURCE_DATE_EPOCH when set");
  app.add_option_function<std::string>(
         "--duplex", [&setup](const std::string& text) { setup.duplex = *ParseDuplexBinding(text); },
         "Make every even page the back of the page before it, its frames and marks mirrored about the binding "
         "edge: long (the page's longer side; left to right on a portrait page) or short (top to bottom)")
      ->check(CLI::Validator(
          [](std::string& text) {
            // This test is what lets the callback above dereference the binding.
            return ParseDuplexBinding(text) ? std::string()
                                            : "\"" + text + "\" is not a binding edge; give long or short";
          },
          ""))
      ->type_name("EDGE");
  AddGeometryFlag(app, setup);
  AddPaperSizeFlags(app, setup);
}
