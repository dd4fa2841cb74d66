#pragma once

// framepages --print and --list-queues: the file just written goes to a CUPS
// queue at 100 %, as a test page must print. Through CUPS, the PDF's own
// /PrintScaling reaches no one: pdftopdf fits a page to the printable area
// unless the job says print-scaling=none. The Windows build has no CUPS and
// refuses both flags (PrintJobUnavailable.cpp).

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "PageSetup.h"

// Whether this build prints to queues; where not, PrintingUnavailable() says
// how to print at 100 % instead.
extern const bool kPrintQueuesBuilt;
std::string PrintingUnavailable();

// What the print flags ask for, beyond the page set itself.
struct PrintOrder {
  std::string queue;  // empty: the file is only written
  int copies = 1;
  // --print-option NAME=VALUE, in the order given.
  std::vector<std::pair<std::string, std::string>> options;
  bool operator==(const PrintOrder&) const = default;
};

// The job options the print flags themselves set: --print-option refuses them,
// naming the flag that sets each, or why it stays as it is.
std::string PrintOptionRefusal(const std::string& name);

// A sheet of the written file, in millimetres as the queue's media are given.
struct SheetSize {
  double width = 0.0, height = 0.0;
  bool operator==(const SheetSize&) const = default;
};

// "210 x 297 mm", to a tenth of a millimetre where it has one.
std::string SizeText(const SheetSize& size);
// Within a millimetre on each side: what whole points and PWG's rounding leave.
bool SameSize(const SheetSize& a, const SheetSize& b);

// The sheets' sizes in file order, read from the file's /MediaBox (turned by
// /Rotate); throws std::runtime_error with the reason when the file cannot be read.
std::vector<SheetSize> SheetSizesOf(const std::string& pdf);

// "Varnholt test page 230 x 317 mm, 1 page": the job's name in a queue's list.
std::string JobNameOf(const std::vector<SheetSize>& sheets);

// Sends the PDF at `pdf` to the order's queue as one job. Empty on success
// (jobId then holds the queue's job number); else why it was not printed,
// one sentence naming what failed.
std::string PrintFile(const std::string& pdf, const PrintOrder& order, DuplexBinding duplex, int& jobId);

// The queues the print server has, one a line with its description; empty
// on success, else why they could not be listed.
std::string ListQueues(std::ostream& out);
