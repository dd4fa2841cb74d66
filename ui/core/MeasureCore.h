#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MeasureFields.h"
#include "MeasureOutcome.h"
#include "MeasureView.h"

struct MeasureJob;

// The Measure dialog without its toolkit: the fields read and checked as
// framepages measure checks its flags, the measure run in this process on a
// worker thread while the window stays responsive (the main window's progress
// policy: busy at once, the progress dialog after the delay, Cancel, Esc and the
// close box), the outcome shown, a sheet's picture, and the report saved byte
// for byte as framepages measure prints it. A backend's dialog is a view over it.
class MeasureCore {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  MeasureCore(MeasureView& view, MeasureFields fields);
  // Waits for a measure the user left to end; its overlays are removed.
  ~MeasureCore();
  MeasureCore(const MeasureCore&) = delete;
  MeasureCore& operator=(const MeasureCore&) = delete;

  void SetProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  MeasureFields& Fields() { return fields_; }
  // Shows the fields in the controls, as the dialog opens.
  void ShowFields() { view_.ShowFields(fields_); }

  // Browse...: the file the user picks goes into the file field.
  void Browse();
  // A file dropped on the dialog: into the file field, as if typed.
  void DropFile(const std::string& path);

  // The Measure button. A click during a run starts no second run. False when
  // nothing was measured (a field refused, the run cancelled).
  bool Measure();
  bool Measuring() const { return measuring_; }
  // Esc or Cancel during a run: the dialog is free again at once, the outcome
  // of the measure left is never shown and its overlays are removed.
  void RequestCancel();
  // The close box: true when the dialog may close now; during a run, false,
  // the run is left and the dialog closes once the run has been left.
  bool RequestClose();

  // The last finished measure, or nothing.
  const MeasureOutcome* Outcome() const { return outcome_.get(); }
  // A row of the outcome selected: its sheet's picture.
  void SelectRow(std::size_t row);

  // Save report...: asks for the file and format, then saves.
  void SaveReport();
  // The report as framepages measure prints it, to `path`, whole or not at
  // all; false, with the user told why, when it cannot be written.
  bool SaveReportTo(const std::string& path, ReportFormat format);

 private:
  void RunToEnd(const std::shared_ptr<MeasureJob>& job);
  void ShowRunProgress(const MeasureJob& job);
  void Leave(std::shared_ptr<MeasureJob> job);
  std::filesystem::path NewOverlayFolder();

  MeasureView& view_;
  MeasureFields fields_;
  std::chrono::milliseconds progressDelay_{1000};
  Clock clock_ = [] { return std::chrono::steady_clock::now(); };
  bool measuring_ = false;
  bool cancelRequested_ = false;
  bool closeRequested_ = false;
  std::unique_ptr<MeasureOutcome> outcome_;
  std::filesystem::path overlayFolder_;  // the shown outcome's overlays, or empty
  std::string overlayBase_;
  std::vector<std::thread> leftRuns_;  // measures left running, joined at the end
  unsigned runs_ = 0;
};
