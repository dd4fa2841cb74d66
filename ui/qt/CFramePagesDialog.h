#pragma once

#include <chrono>

#include "Dialog.h"
#include "FramePagesCore.h"
#include "ImageList.h"
#include "ProgressFeedback.h"
#include "ThemedPushButton.h"

// The main window on Qt, dialog 102: the page setup's fields around a drawing
// of the two frames, and Generate. A view over FramePagesCore, which does
// everything that needs no toolkit.
class CFramePagesDialog : public framework::Dialog, private FramePagesView {
  Q_OBJECT

 public:
  explicit CFramePagesDialog(QWidget* parent = nullptr);

  // The values as the page writer gets them.
  PageSetup Setup() const { return core_.Setup(); }
  void SetProgressDelay(std::chrono::milliseconds delay) { core_.SetProgressDelay(delay); }
  // A command of the window menu (FramePagesCore::Command).
  bool OnSysCommand(int command) { return core_.Command(command); }

  const framework::ThemedPushButton& GenerateButton() const { return generateButton; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(framework::DataExchange& exchange) override;
  // The window menu of X11 and Wayland is not ours to extend, so its items live here.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnGenerate() { core_.Generate(); }
  bool ReadFields() override { return UpdateData(true); }
  void ShowFrameFields() override;
  MessageBoxService& MessageBoxes() override { return Messages(); }
  bool EditPrintSettings(PrintSettings& settings) override;
  void MeasurePrint(const WindowValues& window) override;
  void ShowAbout() override;
  void CloseLater() override;
  void SetBusy(bool busy) override { progress_.SetBusy(busy); }
  void ShowProgress(std::int32_t pageCount) override { progress_.Show(pageCount); }
  void ShowProgressLine(const std::string& line, std::int32_t pagesWritten, std::int32_t pageCount) override {
    progress_.ShowLine(line, pagesWritten, pageCount);
  }
  void HideProgress() override { progress_.Hide(); }
  void ProcessInput() override { progress_.ProcessInput(); }

  FramePagesCore core_;
  ProgressFeedback progress_;
  framework::Icon appIcon{};
  framework::ThemedPushButton generateButton;
  framework::ImageList imageList;
  std::string aboutItem;
  std::string printMarksItem;
  std::string measureItem;
  std::string paperSizeItem;
};
