/*
 * Binds the printing flags to a PrintOrder and then judges whether they fit together. Checks on a
 * single value run during parsing, ahead of the functions that store it; rules between flags wait
 * for PrintFlagsRefusal, which needs the finished parse because it asks the app what was given.
 * The order and listQueues are written through references and must outlive the parse.
 */
#include "PrintFlags.h"

#include <CLI/Error.hpp>
#include <CLI/Option.hpp>
#include <CLI/Validators.hpp>

#include <string>
#include <vector>

#include "FlagNumbers.h"

namespace {

// The first equals sign divides name from value, so "A=b=c" is A with the value "b=c". "=Tray2" is
// refused for its empty name, while an empty value passes.
std::string PrintOptionProblem(const std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    return "\"" + text + "\" is not NAME=VALUE, such as InputSlot=Tray2";
  }
  return PrintOptionRefusal(text.substr(0, equals));
}

}  // namespace

void AddPrintFlags(CLI::App& app, PrintOrder& order, bool& listQueues) {
  app.add_option("--print", order.queue,
                 "After writing the file, print it on the CUPS queue QUEUE at 100 %: print-scaling=none, "
                 "fit-to-page off, the medium of the page's own size (refused when the queue has none), two-sided "
                 "with --duplex; the file stays where -o put it")
      ->type_name("QUEUE");
  app.add_option_function<std::string>(
         "--copies", [&order](const std::string& text) { order.copies = *ParsePageCount(text); },
         "Copies to print with --print")
      ->check(CLI::Validator(
          [](std::string& text) {
            const auto copies = ParsePageCount(text);
            return copies && *copies >= 1 ? std::string() : "\"" + text + "\" is not a whole number of 1 or more";
          },
          ""))
      ->type_name("N")
      ->default_str("1");
  // One value is taken per occurrence, so an argument that follows is not swallowed as a further
  // option, and TakeAll keeps the values of repeated flags.
  app.add_option_function<std::vector<std::string>>(
         "--print-option",
         [&order](const std::vector<std::string>& texts) {
           for (const std::string& text : texts) {
             // The check has already made sure of an equals sign, so equals is not npos here and
             // the + 1 stays in range.
             const std::size_t equals = text.find('=');
             order.options.emplace_back(text.substr(0, equals), text.substr(equals + 1));
           }
         },
         "A further job option for --print, as lp -o takes it (InputSlot=Tray2, ColorModel=Gray); "
         "may be given more than once")
      ->check(CLI::Validator([](std::string& text) { return PrintOptionProblem(text); }, ""))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->expected(1)
      ->type_name("NAME=VALUE");
  app.add_flag("--list-queues", listQueues, "Print the CUPS queues --print can take, one a line, and exit");
  // A build without queues leaves them out of --help, and still parses them to refuse them with the way to print.
  if (!kPrintQueuesBuilt) {
    for (const char* flag : {"--print", "--copies", "--print-option", "--list-queues"}) app.get_option(flag)->group("");
  }
}

std::string PrintFlagsRefusal(const CLI::App& app, const PrintOrder& order, bool listQueues,
                              const std::string& outputPath) {
  const bool printing = app.count("--print") != 0;
  // Comes first so that a build without queues does not advise on a queue name it could not use.
  if ((printing || listQueues) && !kPrintQueuesBuilt) {
    return std::string(printing ? "--print" : "--list-queues") + ": " + PrintingUnavailable();
  }
  if (printing && order.queue.empty()) return "--print: give the name of a queue; --list-queues lists them";
  if (printing && outputPath == "-") {
    return "--print and -o - cannot be given together: the file printed is the one written; give -o PATH";
  }
  for (const char* flag : {"--copies", "--print-option"}) {
    // Asks the app rather than the order, as a copy count of 1 looks the same whether typed or
    // left at its default.
    if (!printing && app.count(flag) != 0) return std::string(flag) + " needs --print QUEUE";
  }
  return {};
}
