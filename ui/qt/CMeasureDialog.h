#pragma once

#include <QImage>

#include "Dialog.h"
#include "MeasureCore.h"
#include "ProgressFeedback.h"

class QListWidget;
class QListWidgetItem;
class QLabel;

// Dialog 104, "Measure a print", on Qt: the file (typed, browsed with
// QFileDialog or dropped on the dialog), the options of framepages measure,
// Measure, one row a test page with its verdict in colour, and the picture of
// the selected row's sheet. A view over MeasureCore, which does the rest.
class CMeasureDialog : public framework::Dialog, private MeasureView {
  Q_OBJECT

 public:
  CMeasureDialog(MeasureFields fields, QWidget* parent = nullptr);

  MeasureCore& Core() { return core_; }
  // What the picture shows now, at the size it was made.
  const QImage& Picture() const { return picture_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(framework::DataExchange& exchange) override { core_.Fields().Exchange(exchange); }
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void OnMeasure() { core_.Measure(); }
  void OnBrowse() { core_.Browse(); }
  void OnSaveReport() { core_.SaveReport(); }
  void OnRowSelected(QListWidgetItem* item);
  void ReadFields(MeasureFields& fields) override;
  void ShowFields(const MeasureFields& fields) override;
  void FocusField(int id) override;
  MessageBoxService& MessageBoxes() override { return Messages(); }
  std::optional<std::string> ChooseFileToMeasure(const std::string& current) override;
  std::optional<std::pair<std::string, ReportFormat>> ChooseReportFile(const std::string& suggested) override;
  void ShowOutcome(const MeasureOutcome* outcome) override;
  void ShowPicture(const SheetPicture& picture) override;
  void CloseLater() override;
  void SetBusy(bool busy) override { progress_.SetBusy(busy); }
  void ShowProgress() override { progress_.Show(0); }
  void ShowProgressLine(const std::string& line) override { progress_.ShowLine(line, 0, 0); }
  void HideProgress() override { progress_.Hide(); }
  void ProcessInput() override { progress_.ProcessInput(); }

  QListWidget* Results() const;
  QLabel* PictureLabel() const;

  MeasureCore core_;
  ProgressFeedback progress_;
  QImage picture_;
};
