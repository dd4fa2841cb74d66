/*
 * Runs a measure on a worker thread while the dialog's own thread keeps taking input, and keeps
 * the last finished outcome for display and saving. Measure turns the fields into a request, and
 * RunToEnd starts RunJob on a MeasureJob that both threads share through a shared_ptr. Under the
 * job's mutex the worker posts its progress and finally sets done; RunToEnd polls for both between
 * calls to ProcessInput. A finished run is joined and its outcome moved into the core, where
 * SelectRow and the save methods read it. A cancelled run is set aside with its thread and joined
 * in the destructor.
 */
#include "MeasureCore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <sstream>
#include <system_error>
#include <variant>

#include "ReportFile.h"

// What the worker and the dialog share for one measure.
struct MeasureJob {
  MeasureRequest request;
  std::filesystem::path overlayFolder;  // this run's own, or empty
  std::atomic<bool> left{false};        // the dialog no longer waits for it

  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;                    // guarded by mutex
  std::optional<SheetProgress> latest;  // guarded by mutex
  MeasureOutcome outcome;               // the worker's until done
};

namespace {

// The main window's pace: often enough for a responsive Cancel, rarely
// enough that the view's updates cost the measure nothing.
constexpr std::chrono::milliseconds kUpdateInterval{50};
// The longest RunToEnd waits for the worker before it turns to input again, and so about the
// longest a key press or click has to wait.
constexpr std::chrono::milliseconds kInputInterval{20};

// Thrown from the progress callback once the dialog has left the measure.
struct MeasureLeft {};

// "framepages: cannot measure..." as the dialog shows it: the program's name off each line.
std::string WithoutProgramName(const std::string& lines) {
  constexpr std::string_view kPrefix = "framepages: ";
  std::string text;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 can match only at the start, so the name is kept where it stands
    // inside a line.
    if (line.rfind(kPrefix, 0) == 0) line.erase(0, kPrefix.size());
    text += line + "\n";
  }
  return text;
}

// The thread's whole body. An exception that escaped it would end the process, so failures of the
// measure become text in the outcome. Progress reports are also the one point where a left run is
// stopped: the callback throws MeasureLeft, which unwinds MeasureInputFile.
void RunJob(const std::shared_ptr<MeasureJob>& job) {
  std::ostringstream said;
  MeasureOutcome& outcome = job->outcome;
  outcome.request = job->request;
  try {
    const auto progress = [&job](const SheetProgress& at) {
      if (at.sheet == 0) return;  // the end, said from a destructor: never throws
      if (job->left) throw MeasureLeft{};
      const std::lock_guard lock(job->mutex);
      job->latest = at;
    };
    const std::string& file = job->request.files.front();
    outcome.measured = MeasureInputFile(job->request, {file, file}, said, progress);
    std::ostringstream json, table;
    // Both formats are rendered now, so that saving later needs neither the file nor another
    // measure.
    WriteFileReport(job->request, outcome.measured, true, json);
    WriteFileReport(job->request, outcome.measured, false, table);
    SayAfterReport(job->request, outcome.measured, said);
    outcome.jsonReport = json.str();
    outcome.tableReport = table.str();
    outcome.status = outcome.measured.status;
    FillRows(outcome);
  } catch (const MeasureLeft&) {
  } catch (const std::exception& failure) {
    said << "framepages: cannot measure '" << job->request.files.front() << "': " << failure.what() << "\n";
    // The failure may have come halfway through filling the outcome, so it starts afresh with just
    // the request. The text gathered in said is kept and added below.
    outcome = MeasureOutcome{};
    outcome.request = job->request;
    FillRows(outcome);
  }
  outcome.said = WithoutProgramName(said.str());
  // What a measure the dialog left drew, nobody will see.
  if (job->left && !job->overlayFolder.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(job->overlayFolder, ignored);
  }
  // done is set under the mutex so that RunToEnd cannot miss the wake-up between testing done and
  // going to sleep. From here on the worker leaves the outcome alone.
  const std::lock_guard lock(job->mutex);
  job->done = true;
  job->changed.notify_all();
}

// For sheet 3 of 20 with sheetDone 0.456 the text is "Reading sheet 3 of 20 (45 %)": the cast
// drops the fraction. Without a known sheet count the "of 20" is left out.
std::string ProgressText(const std::optional<SheetProgress>& at) {
  if (!at) return "Reading the file";
  std::string text = "Reading sheet " + std::to_string(at->sheet);
  if (at->sheets) text += " of " + std::to_string(*at->sheets);
  return text + " (" + std::to_string(static_cast<int>(at->sheetDone * 100.0)) + " %)";
}

// The busy state and the progress dialog for as long as a run lasts, however it ends.
class RunFeedback {
 public:
  explicit RunFeedback(MeasureView& view) : view_(view) { view_.SetBusy(true); }
  ~RunFeedback() {
    if (shown_) view_.HideProgress();
    view_.SetBusy(false);
  }
  RunFeedback(const RunFeedback&) = delete;
  RunFeedback& operator=(const RunFeedback&) = delete;

  void Line(const std::string& text) {
    // The dialog is opened by the first line, so a run that ends before one is due shows no
    // progress dialog, and the destructor hides none.
    if (!shown_) {
      shown_ = true;
      view_.ShowProgress();
    }
    view_.ShowProgressLine(text);
  }

 private:
  MeasureView& view_;
  bool shown_ = false;
};

}  // namespace

MeasureCore::MeasureCore(MeasureView& view, MeasureFields fields) : view_(view), fields_(std::move(fields)) {}

MeasureCore::~MeasureCore() {
  // Each of these runs has its left flag set and stops at its next progress report, so this can
  // block until then. A std::thread destroyed while still joinable would end the process.
  for (std::thread& run : leftRuns_) run.join();
  if (!overlayFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(overlayFolder_, ignored);
  }
}

void MeasureCore::Browse() {
  // ShowFields rewrites the controls from fields_, so what the user has typed is read first or it
  // would be lost.
  view_.ReadFields(fields_);
  if (const std::optional<std::string> chosen = view_.ChooseFileToMeasure(fields_.file)) {
    fields_.file = *chosen;
    view_.ShowFields(fields_);
  }
}

void MeasureCore::DropFile(const std::string& path) {
  if (measuring_) return;
  view_.ReadFields(fields_);
  fields_.file = path;
  view_.ShowFields(fields_);
}

std::filesystem::path MeasureCore::NewOverlayFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return {};
  // Shared by every MeasureCore in the process, so two dialogs, or two tries in one run, do not
  // get the same number.
  static std::atomic<unsigned> folders{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path folder =
        base / ("varnholt-measure-" + std::to_string(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFF) + "-" +
                std::to_string(runs_) + "-" + std::to_string(folders++));
    // create_directory returns false for a folder that already exists, so a name in use leads to
    // the next number. After 100 tries the empty path tells Measure to go on without an overlay.
    if (std::filesystem::create_directory(folder, error)) return folder;
  }
  return {};
}

bool MeasureCore::Measure() {
  // ProcessInput can lead back here while a run is on; this keeps a second one from starting.
  if (measuring_) return false;
  view_.ReadFields(fields_);
  std::variant<MeasureRequest, FieldProblem> checked = MeasureRequestOf(fields_);
  if (const auto* problem = std::get_if<FieldProblem>(&checked)) {
    view_.MessageBoxes().ShowMessage(problem->message, MessageIcon::Warning);
    view_.FocusField(problem->id);
    return false;
  }
  auto job = std::make_shared<MeasureJob>();
  job->request = std::get<MeasureRequest>(std::move(checked));
  ++runs_;
  // The picture of a raster is the overlay --overlay writes, into a folder of the run's own.
  if (IsRasterInput(job->request.files.front())) {
    job->overlayFolder = NewOverlayFolder();
    if (!job->overlayFolder.empty()) job->request.overlay = (job->overlayFolder / "overlay.png").string();
  }
  // Cleared before measuring_ is set, since RequestCancel and RequestClose set them only during a
  // run.
  cancelRequested_ = closeRequested_ = false;
  measuring_ = true;
  RunToEnd(job);
  measuring_ = false;
  if (closeRequested_) view_.CloseLater();
  // True also when the measure failed with an exception: that run did finish, and its outcome
  // carries the message.
  return !cancelRequested_;
}

void MeasureCore::RunToEnd(const std::shared_ptr<MeasureJob>& job) {
  // The thread holds its own copy of the shared_ptr, so the job outlives this call when the run is
  // left.
  std::thread worker(RunJob, job);
  {
    RunFeedback feedback(view_);
    const auto start = clock_();
    auto lastUpdate = start;
    bool shown = false;
    while (true) {
      view_.ProcessInput();
      // A plain bool, so the requests must come on this thread, as from handlers run inside
      // ProcessInput. Cancel is tested before done and wins even if the worker has just finished.
      if (cancelRequested_) break;
      std::optional<SheetProgress> latest;
      {
        std::unique_lock lock(job->mutex);
        if (job->changed.wait_for(lock, kInputInterval, [&job] { return job->done; })) break;
        latest = job->latest;
      }
      const auto now = clock_();
      // With waits of exactly 20 ms, the turns at 20 and 40 ms are skipped and the one at 60
      // passes. At that pace a delay of 1000 ms brings the dialog up at 1020.
      if (now - lastUpdate < kUpdateInterval) continue;
      lastUpdate = now;
      if (!shown && now - start < progressDelay_) continue;
      shown = true;
      feedback.Line(ProgressText(latest));
    }
  }
  if (cancelRequested_) {
    job->left = true;
    // The worker may still be busy, so its thread is kept rather than joined here. The previous
    // outcome and its overlays stay as they were.
    leftRuns_.push_back(std::move(worker));
    return;
  }
  // After the join the outcome belongs to this thread and can be moved without the lock.
  worker.join();
  if (!overlayFolder_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(overlayFolder_, ignored);
  }
  outcome_ = std::make_unique<MeasureOutcome>(std::move(job->outcome));
  overlayFolder_ = job->overlayFolder;
  overlayBase_ = job->request.overlay.value_or("");
  // The view borrows the pointer: it holds until the next finished measure replaces outcome_ or
  // the core is destroyed.
  view_.ShowOutcome(outcome_.get());
  if (!outcome_->rows.empty()) SelectRow(0);
}

void MeasureCore::RequestCancel() {
  if (measuring_) cancelRequested_ = true;
}

bool MeasureCore::RequestClose() {
  if (!measuring_) return true;
  cancelRequested_ = closeRequested_ = true;
  return false;
}

void MeasureCore::SelectRow(std::size_t row) {
  if (!outcome_ || row >= outcome_->rows.size()) return;
  view_.ShowPicture(PictureOf(*outcome_, outcome_->rows[row].sheet, overlayBase_));
}

void MeasureCore::SaveReport() {
  if (!outcome_ || !outcome_->measured.reported) {
    view_.MessageBoxes().ShowMessage("There is no report to save: measure a file first.", MessageIcon::Warning);
    return;
  }
  std::filesystem::path suggested(outcome_->request.files.front());
  suggested.replace_extension(".json");
  if (const auto chosen = view_.ChooseReportFile(suggested.string())) SaveReportTo(chosen->first, chosen->second);
}

bool MeasureCore::SaveReportTo(const std::string& path, ReportFormat format) {
  // Tested here as well, since callers can come straight to this method without SaveReport.
  if (!outcome_ || !outcome_->measured.reported) {
    view_.MessageBoxes().ShowMessage("There is no report to save: measure a file first.", MessageIcon::Warning);
    return false;
  }
  const std::string& report = format == ReportFormat::Json ? outcome_->jsonReport : outcome_->tableReport;
  if (const std::string failure = WriteReportFile(path, report); !failure.empty()) {
    view_.MessageBoxes().ShowMessage(failure, MessageIcon::Warning);
    return false;
  }
  return true;
}
