// The truth matrix: generates each condition's cases (a printer's and a
// scanner's doing to a test page, with the truth recorded), measures each with
// framepages measure and prints one row a condition: what went wrong and how
// far off the positions were. Nothing in it depends on time.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "MatrixCases.h"
#include "MeasureComparison.h"
#include "ScanFile.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

// ParseOptions fills this before the worker threads start, and they only read it through a const
// reference, so it needs no lock.
struct Options {
  fs::path framepages;
  int casesPerCondition = 8;
  int jobs = 2;
  fs::path keep;     // where each case's files stay, if given
  std::string only;  // conditions whose name holds this
  bool verbose = false;
  bool reading = false;  // the reading conditions, measured with nothing given
};

void Usage() {
  std::cerr << "usage: truth-matrix --framepages PATH [--quick] [--reading] [--cases N] [--jobs N] [--only TEXT]"
               " [--keep DIR] [--verbose]\n";
}

// Flags are taken left to right and a later one wins: "--quick --cases 5" runs 5 cases a
// condition, "--cases 5 --quick" runs 2. A flag that needs a value matches only when another
// argument follows, so a trailing "--jobs" drops to the last branch and is reported as incomplete.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--quick") {
      options.casesPerCondition = 2;
    } else if (flag == "--verbose") {
      options.verbose = true;
    } else if (flag == "--reading") {
      options.reading = true;
    } else if (flag == "--framepages" && hasValue) {
      options.framepages = argv[++i];
    } else if (flag == "--cases" && hasValue) {
      // atoi gives 0 for text without a leading number, which the check after the loop refuses.
      options.casesPerCondition = std::atoi(argv[++i]);
    } else if (flag == "--jobs" && hasValue) {
      // Raised to at least 1, because with no worker thread none of the jobs would run and the
      // table would show untouched outcomes.
      options.jobs = std::max(1, std::atoi(argv[++i]));
    } else if (flag == "--keep" && hasValue) {
      options.keep = argv[++i];
    } else if (flag == "--only" && hasValue) {
      options.only = argv[++i];
    } else {
      std::cerr << "truth-matrix: unknown or incomplete flag '" << flag << "'\n";
      return false;
    }
  }
  if (options.framepages.empty() || options.casesPerCondition < 1) {
    std::cerr << "truth-matrix: give --framepages PATH and at least one case a condition\n";
    return false;
  }
  return true;
}

// One case to run and the place for its result. The condition is an index into main's vector of
// conditions, by which the tables group their rows, and testCase points into that same vector, so
// the vector must outlive the jobs and stay unchanged.
struct Job {
  std::size_t condition;
  const truth::Case* testCase;
  truth::Outcome outcome;
};

// Called on a worker thread. An exception from generating or measuring becomes the outcome's
// failure text, because one that left the thread's function would end the whole program. The
// temporary folder is declared outside the try block so that it outlives the measuring, which
// reads the files in it.
truth::Outcome RunCase(const Options& options, const truth::Case& testCase, std::size_t index) {
  testsupport::TempFolder temporary;
  fs::path folder = temporary.Path();
  if (!options.keep.empty()) {
    // The index counts the jobs selected by --only, so the same case can get another folder number
    // under another filter.
    folder = options.keep / ("case-" + std::to_string(index + 1));
    fs::create_directories(folder);
  }
  try {
    const truth::GeneratedFiles files = truth::Generate(testCase, options.framepages, folder);
    return options.reading ? truth::MeasureAndCompareReading(options.framepages, files.truth, files.scan)
                           : truth::MeasureAndCompare(options.framepages, files.truth, files.scan);
  } catch (const std::exception& error) {
    truth::Outcome outcome;
    // PrintTable counts failures by this text's beginning, so the two must change together.
    outcome.failure = std::string("not generated: ") + error.what();
    return outcome;
  }
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The tolerance a position on a scan is held to: 0.05 mm at 600 dpi and over, 0.1 mm below.
double PositionTolerance(int dpi) { return dpi >= 600 ? 0.05 : 0.1; }

// A case is right when nothing went wrong and every corner lies within the tolerance.
bool Right(const truth::Outcome& o, int dpi) {
  // Misread pages play no part here. With no positions at all, all_of is true and the counts alone
  // decide. The tolerance itself still passes: an error of 0.08 mm is right at 300 dpi and wrong
  // at 600.
  const bool faultless =
      o.failure.empty() &&
      o.identityErrors + o.orientationErrors + o.countErrors + o.orderErrors + o.notFound + o.wrongVerdicts == 0;
  return faultless && std::all_of(o.positionErrors.begin(), o.positionErrors.end(),
                                  [&](double e) { return e <= PositionTolerance(dpi); });
}

// One row a size: its pages, and those whose own lines did not give their size and number.
void PrintReadingTable(const std::vector<truth::Condition>& conditions, const std::vector<Job>& jobs) {
  std::printf("%-24s %5s %5s %5s %7s %9s\n", "condition", "cases", "pages", "read", "misread", "not found");
  for (std::size_t c = 0; c < conditions.size(); ++c) {
    int cases = 0, pages = 0, misread = 0, notFound = 0;
    for (const Job& job : jobs) {
      if (job.condition != c) continue;
      ++cases, pages += job.outcome.truthPages, misread += job.outcome.misread, notFound += job.outcome.notFound;
    }
    // A condition that --only left out has no jobs and gets no row.
    if (cases == 0) continue;
    std::printf("%-24s %5d %5d %5d %7d %9d\n", conditions[c].name.c_str(), cases, pages, pages - misread, misread,
                notFound);
  }
}

// Sums the outcomes of each condition's jobs into one row. The largest and the RMS error are taken
// over all the condition's positions together, so a case with more positions weighs more. Errors
// of 0.03 and 0.04 mm give sqrt(0.0025 / 2), printed as 0.035.
void PrintTable(const std::vector<truth::Condition>& conditions, const std::vector<Job>& jobs, bool verbose) {
  std::printf("%-38s %5s %5s %5s %6s %5s %5s %9s %7s %8s %8s\n", "condition", "cases", "right", "ident", "orient",
              "count", "order", "not found", "verdict", "max mm", "RMS mm");
  for (std::size_t c = 0; c < conditions.size(); ++c) {
    int cases = 0, right = 0, identity = 0, orientation = 0, count = 0, order = 0, notFound = 0, verdicts = 0;
    int failed = 0;
    double largest = 0.0, squares = 0.0;
    std::size_t samples = 0;
    for (const Job& job : jobs) {
      if (job.condition != c) continue;
      const truth::Outcome& o = job.outcome;
      ++cases;
      if (Right(o, job.testCase->scanner.dpi)) ++right;
      // rfind from position 0 can match only at the start, so this tests for a prefix.
      if (o.failure.rfind("not generated", 0) == 0) ++failed;
      identity += o.identityErrors, orientation += o.orientationErrors, count += o.countErrors;
      order += o.orderErrors, notFound += o.notFound, verdicts += o.wrongVerdicts;
      for (double e : o.positionErrors) largest = std::max(largest, e), squares += e * e, ++samples;
    }
    if (cases == 0) continue;
    // Without samples a dash is shown, which also avoids dividing by zero.
    const std::string rms = samples ? Fixed(std::sqrt(squares / static_cast<double>(samples)), 3) : "-";
    // The strings made inside the call live until the whole statement ends, so their c_str()
    // pointers stay valid while printf reads them.
    std::printf("%-38s %5d %5d %5d %6d %5d %5d %9d %7d %8s %8s%s\n", conditions[c].name.c_str(), cases, right, identity,
                orientation, count, order, notFound, verdicts, samples ? Fixed(largest, 3).c_str() : "-", rms.c_str(),
                failed ? ("  (" + std::to_string(failed) + " not generated)").c_str() : "");
  }
  if (!verbose) return;
  // Listed in the order the jobs were queued, not the order they finished, so the listing does not
  // depend on the thread count.
  for (const Job& job : jobs) {
    const truth::Outcome& o = job.outcome;
    const std::string largest =
        o.positionErrors.empty() ? "-" : Fixed(*std::max_element(o.positionErrors.begin(), o.positionErrors.end()), 3);
    std::printf("  %-44s exit %d, %d of %d pages, largest %s mm%s%s\n", job.testCase->name.c_str(), o.exitStatus,
                o.measuredPages, o.truthPages, largest.c_str(), o.failure.empty() ? "" : ": ", o.failure.c_str());
  }
}

}  // namespace

// Exits with 2 for bad arguments and otherwise with 0, whatever the table shows, so a caller has
// to read the rows to learn of errors.
int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  const std::vector<truth::Condition> conditions = options.reading ? truth::ReadingConditions(options.casesPerCondition)
                                                                   : truth::MatrixConditions(options.casesPerCondition);
  // Filled completely before the first thread starts. The workers hold references into it, so it
  // must not grow while they run.
  std::vector<Job> jobs;
  for (std::size_t c = 0; c < conditions.size(); ++c) {
    if (!options.only.empty() && conditions[c].name.find(options.only) == std::string::npos) continue;
    for (const truth::Case& testCase : conditions[c].cases) jobs.push_back({c, &testCase, {}});
  }
  // Each fetch and increment hands an index to exactly one worker, so writing that job's outcome
  // needs no lock. Each worker stops at its first index past the end: with 5 jobs and 2 workers
  // the counter ends at 7.
  std::atomic<std::size_t> next{0};
  std::mutex progress;
  const auto worker = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      jobs[i].outcome = RunCase(options, *jobs[i].testCase, i);
      // Guards only the progress output, so that lines from different workers do not mix.
      const std::lock_guard lock(progress);
      std::cerr << "truth-matrix: " << jobs[i].testCase->name << " done\n";
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < options.jobs; ++j) workers.emplace_back(worker);
  // The tables read the outcomes without a lock, so every worker must have ended first.
  for (std::thread& w : workers) w.join();
  if (options.reading) {
    PrintReadingTable(conditions, jobs);
  } else {
    PrintTable(conditions, jobs, options.verbose);
  }
  return 0;
}
