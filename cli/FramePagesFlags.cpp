#include "FramePagesFlags.h"

#include <CLI/Option.hpp>
#include <CLI/Validators.hpp>
#include <array>
#include <charconv>
#include <string>

#include "FlagNumbers.h"

namespace {

// Shortest text that reads back as the same double, for the --help defaults.
std::string ShortestText(double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Refuses the text before it is used, with a message that shows it.
CLI::Validator NumberCheck(bool (*accepts)(const std::string&), const std::string& expected) {
  return CLI::Validator(
      [accepts, expected](std::string& text) {
        return accepts(text) ? std::string() : "\"" + text + "\" is not " + expected;
      },
      "");
}

void AddMillimetres(CLI::App& app, const std::string& flag, double& field, const std::string& help) {
  app.add_option_function<std::string>(
         flag, [&field](const std::string& text) { field = *ParseMillimetres(text); }, help)
      ->check(NumberCheck([](const std::string& text) { return ParseMillimetres(text).has_value(); },
                          "a number of millimetres, such as 210.5"))
      ->type_name("MM")
      ->default_str(ShortestText(field));
}

void AddPageCount(CLI::App& app, std::int32_t& field) {
  app.add_option_function<std::string>(
         "--pages", [&field](const std::string& text) { field = *ParsePageCount(text); },
         "Number of pages")
      ->check(NumberCheck([](const std::string& text) { return ParsePageCount(text).has_value(); },
                          "a whole number from -2147483648 to 2147483647"))
      ->type_name("N")
      ->default_str(std::to_string(field));
}

}  // namespace

void AddFramePagesFlags(CLI::App& app, PageSetup& setup) {
  app.add_option("-o,--output", setup.outputPath, "PDF file to write; an older file there is replaced")
      ->type_name("PATH")
      ->capture_default_str();
  AddMillimetres(app, "--outer-width", setup.outerWidth, "Page width, the outer frame");
  AddMillimetres(app, "--outer-height", setup.outerHeight, "Page height, the outer frame");
  AddMillimetres(app, "--inner-width", setup.innerWidth, "Width of the inner frame (imaging area)");
  AddMillimetres(app, "--inner-height", setup.innerHeight, "Height of the inner frame (imaging area)");
  AddMillimetres(app, "--offset-x", setup.offsetX, "Inner frame's distance from the left page edge");
  AddMillimetres(app, "--offset-y", setup.offsetY, "Inner frame's distance from the top page edge");
  AddMillimetres(app, "--line-width", setup.lineWidth, "Stroke width of both frames");
  app.add_option("--text", setup.pageText, "Text before \"Page n\" on every page")
      ->type_name("TEXT")
      ->capture_default_str();
  AddPageCount(app, setup.pageCount);
  app.add_flag_callback(
      "--chop-decimals", [&setup] { setup.chopDecimals = 1; }, "Cut the page size to whole points");
}
