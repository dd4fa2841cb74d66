#pragma once

#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

#include "MeasureCommand.h"
#include "PageSetup.h"
#include "PrintJob.h"

// framepages' exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitBadFlags = 2;

// A setup to write and then print on a queue (--print).
struct PrintRequest {
  PageSetup setup;
  PrintOrder order;
};

// --list-queues.
struct QueueListing {};

// What the flags ask for: a setup to write (and perhaps print), a file to
// measure, the queues to list, or an exit status at once, after --help or
// --version (their text on standardOutput) or a refused flag (one
// "framepages: " line on standardError).
using FlagsOutcome = std::variant<PageSetup, MeasureRequest, int, PrintRequest, QueueListing>;

// `arguments` are the program's arguments without its own name.
FlagsOutcome ParseFramePagesFlags(const std::vector<std::string>& arguments, std::ostream& standardOutput,
                                  std::ostream& standardError);

// The whole of framepages: reads the flags, writes (or measures) the file and
// returns the exit status. The page writer's messages go to standardError as
// "framepages: <message>" lines, its library failure lines to standardOutput.
int RunFramePages(const std::vector<std::string>& arguments, std::ostream& standardOutput, std::ostream& standardError);
