#pragma once

#include <CLI/App.hpp>

#include "PrintJob.h"

// --print QUEUE, --copies, --print-option and --list-queues.
void AddPrintFlags(CLI::App& app, PrintOrder& order, bool& listQueues);

// After parsing: why the print flags cannot go together as given (a copy
// count or an option without a queue, a queue with the PDF on standard
// output, or a build without queues); empty when they can.
std::string PrintFlagsRefusal(const CLI::App& app, const PrintOrder& order, bool listQueues,
                              const std::string& outputPath);
