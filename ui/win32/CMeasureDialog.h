#pragma once

#include <windows.h>

#include "Dialog.h"
#include "MeasureCore.h"
#include "ProgressFeedback.h"

// Dialog 104, "Measure a print", on Windows: the file (typed, browsed with
// GetOpenFileNameW or dropped on the dialog), the options of framepages
// measure, Measure, one row a test page drawn in its verdict's colour, and the
// picture of the selected row's sheet. A view over MeasureCore.
class CMeasureDialog : public framework::Dialog, private MeasureView {
 public:
  CMeasureDialog(MeasureFields fields, framework::Dialog* parent = nullptr);
  ~CMeasureDialog() override;

  MeasureCore& Core() { return core_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(framework::DataExchange& exchange) override { core_.Fields().Exchange(exchange); }
  bool OnCommand(int id, int notification) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void ReadFields(MeasureFields& fields) override;
  void ShowFields(const MeasureFields& fields) override;
  void FocusField(int id) override;
  MessageBoxService& MessageBoxes() override { return Messages(); }
  std::optional<std::string> ChooseFileToMeasure(const std::string& current) override;
  std::optional<std::pair<std::string, ReportFormat>> ChooseReportFile(const std::string& suggested) override;
  void ShowOutcome(const MeasureOutcome* outcome) override;
  void ShowPicture(const SheetPicture& picture) override;
  void CloseLater() override { PostMessageW(Handle(), WM_CLOSE, 0, 0); }
  void SetBusy(bool busy) override { progress_.SetBusy(busy); }
  void ShowProgress() override { progress_.Show(0); }
  void ShowProgressLine(const std::string& line) override { progress_.ShowLine(line, 0, 0); }
  void HideProgress() override { progress_.Hide(); }
  void ProcessInput() override { progress_.ProcessInput(); }

  void DrawRow(const DRAWITEMSTRUCT& item) const;
  void SetPicture(HBITMAP bitmap);

  MeasureCore core_;
  ProgressFeedback progress_;
  HBITMAP picture_ = nullptr;
};
