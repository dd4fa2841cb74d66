#include "PrintJob.h"

#include <stdexcept>

// Windows has no CUPS: the flags are refused with the way to print at 100 % there.
const bool kPrintQueuesBuilt = false;

std::string PrintingUnavailable() {
  return "printing to a queue is not in the Windows build: open the PDF in a PDF viewer and print it at "
         "\"Actual size\" (not \"Fit\" or \"Shrink oversized pages\"), on paper of the page's own size";
}

std::vector<SheetSize> SheetSizesOf(const std::string&) { throw std::runtime_error(PrintingUnavailable()); }

std::string PrintFile(const std::string&, const PrintOrder&, DuplexBinding, int&) { return PrintingUnavailable(); }

std::string ListQueues(std::ostream&) { return PrintingUnavailable(); }
