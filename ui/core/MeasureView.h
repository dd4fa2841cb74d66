#pragma once

#include <optional>
#include <string>

#include "MeasureOutcome.h"
#include "MessageBoxService.h"

struct MeasureFields;

// How a saved report is written: as framepages measure --json prints it, or its table.
enum class ReportFormat { Json, Table };

// What the Measure dialog's core asks of the toolkit that shows it; each
// backend implements it once, thin (MeasureCore.h).
class MeasureView {
 public:
  virtual ~MeasureView() = default;

  // The fields toward the controls or from them.
  virtual void ReadFields(MeasureFields& fields) = 0;
  virtual void ShowFields(const MeasureFields& fields) = 0;
  // Focuses the field and selects its text, after its problem was shown.
  virtual void FocusField(int id) = 0;
  virtual MessageBoxService& MessageBoxes() = 0;

  // The native file dialogs; nothing when the user cancels.
  virtual std::optional<std::string> ChooseFileToMeasure(const std::string& current) = 0;
  virtual std::optional<std::pair<std::string, ReportFormat>> ChooseReportFile(const std::string& suggested) = 0;

  // A finished measure's rows, summary and lines; nothing shown for none.
  virtual void ShowOutcome(const MeasureOutcome* outcome) = 0;
  // The picture of the selected test page's sheet.
  virtual void ShowPicture(const SheetPicture& picture) = 0;
  virtual void CloseLater() = 0;

  // While a run lasts, as in the main window (FramePagesView.h): busy, the
  // progress dialog after the delay, its line, and input reaching Esc, Cancel
  // and the close box only inside ProcessInput.
  virtual void SetBusy(bool busy) = 0;
  virtual void ShowProgress() = 0;
  virtual void ShowProgressLine(const std::string& line) = 0;
  virtual void HideProgress() = 0;
  virtual void ProcessInput() = 0;
};
