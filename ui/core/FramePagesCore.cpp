#include "FramePagesCore.h"

#include "PaperSizeMenu.h"
#include "PrintSettings.h"
#include "ResourceIds.h"
#include "WriteFramePages.h"

namespace {

// The system keeps the low four bits of a system-menu command for itself.
constexpr int kCommandMask = 0xFFF0;

// As the print marks dialog labels them.
constexpr const char* kBleedName = "Bleed";
constexpr const char* kSlugName = "Slug";

// The run in progress for as long as the scope lasts, however it is left.
class RunScope {
 public:
  RunScope(GenerateProgress*& run, GenerateProgress& progress) : run_(run) { run_ = &progress; }
  ~RunScope() { run_ = nullptr; }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  GenerateProgress*& run_;
};

}  // namespace

FramePagesCore::FramePagesCore(FramePagesView& view, std::ostream& standardOutput)
    : view_(view), standardOutput_(standardOutput) {}

void FramePagesCore::Generate() {
  if (run_ != nullptr) return;
  // Half-read values never reach the writer.
  if (!view_.ReadFields()) return;
  // Refused as framepages refuses its flags, before anything is written.
  if (const std::string problem = PrintSettingsProblem(values_.print, kBleedName, kSlugName); !problem.empty()) {
    view_.MessageBoxes().ShowMessage(problem, MessageIcon::Warning);
    return;
  }
  const PageSetup setup = Setup();
  bool closeRequested = false;
  {
    GenerateProgress progress(view_, progressDelay_, clock_);
    const RunScope running(run_, progress);
    WriteFramePages(setup, progress, standardOutput_, progress.Callback());
    closeRequested = progress.CloseRequested();
  }
  if (closeRequested) view_.CloseLater();
}

bool FramePagesCore::Command(int command) {
  const int masked = command & kCommandMask;
  if (masked == IDM_ABOUT) {
    view_.ShowAbout();
    return true;
  }
  if (masked == IDM_PRINT_MARKS) {
    PrintSettings settings = values_.print;
    if (view_.EditPrintSettings(settings)) values_.print = settings;
    return true;
  }
  if (masked == IDM_MEASURE) {
    // The frames as typed now are the nominal values offered; a field that
    // does not parse is named first, as Generate names it.
    if (view_.ReadFields()) view_.MeasurePrint(values_);
    return true;
  }
  if (const std::optional<PaperSize> size = PaperSizeOfCommand(masked)) {
    values_.TakePaperSize(*size);
    view_.ShowFrameFields();
    return true;
  }
  return false;
}

void FramePagesCore::RequestCancel() {
  if (run_ != nullptr) run_->Cancel();
}

bool FramePagesCore::RequestClose() {
  if (run_ == nullptr) return true;
  run_->RequestClose();
  return false;
}
