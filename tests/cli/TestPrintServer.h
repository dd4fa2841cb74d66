#pragma once

// A cupsd of the test's own: its own folders, its own port on 127.0.0.1 and
// its own queues, each made with ppdc and lpadmin and printing to a file
// (FileDevice Yes). It runs as whoever runs the test and goes with the object.

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ExternalTools.h"
#include "TempFolder.h"

namespace testsupport {

struct TestQueue {
  std::string name;
  bool duplex = false;    // a duplex unit: sides two-sided-long-edge and -short-edge
  bool accepting = true;  // else it refuses every job, as after cupsreject
};

class TestPrintServer {
 public:
  // Queues with A4 and US Letter, Letter the default, 4.2 mm hardware margins on
  // every side; throws std::runtime_error with cupsd's log when it does not start.
  explicit TestPrintServer(const std::vector<TestQueue>& queues);
  ~TestPrintServer();
  TestPrintServer(const TestPrintServer&) = delete;
  TestPrintServer& operator=(const TestPrintServer&) = delete;

  // "127.0.0.1:PORT", what CUPS_SERVER names it by.
  const std::string& Address() const { return address_; }
  // Runs a program with CUPS_SERVER set to this server.
  ToolResult Run(const std::vector<std::string>& argv) const;
  // The file the queue's device writes, each job over the one before.
  std::filesystem::path Output(const std::string& queue) const;
  // The job's attributes as ipptool reads them, once the job has ended
  // (completed, aborted or canceled): name to value, a set's values joined by ",".
  std::map<std::string, std::string> FinishedJob(const std::string& queue, int jobId) const;

  const TempFolder& Folder() const { return folder_; }

 private:
  std::map<std::string, std::string> JobAttributes(const std::string& queue, int jobId) const;
  std::string Log() const;

  TempFolder folder_;
  std::string address_;
  pid_t cupsd_ = -1;
};

// The job number in "request id is Q-12 (1 file(s))" or "... as job Q-12".
int JobNumberIn(const std::string& text, const std::string& queue);

}  // namespace testsupport
