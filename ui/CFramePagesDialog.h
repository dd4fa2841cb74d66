#pragma once

#include <QIcon>
#include <chrono>
#include <cstdint>
#include <string>

#include "CPrintMarksDialog.h"
#include "Dialog.h"
#include "ImageList.h"
#include "PageSetup.h"
#include "ThemedPushButton.h"

// The main window, dialog 102: the page setup's fields around a drawing of the
// two frames, and Generate, which writes the test file.
class CFramePagesDialog : public framework::Dialog {
  Q_OBJECT

 public:
  explicit CFramePagesDialog(QWidget* parent = nullptr);

  // The values as the page writer gets them.
  PageSetup Setup() const;

  // How long a run of the writer lasts before its progress dialog shows.
  void SetProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }

  // A command of the window menu; IDM_ABOUT opens the About box,
  // IDM_PRINT_MARKS the print marks dialog.
  void OnSysCommand(int command);

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(framework::DataExchange& exchange) override;
  // The window menu of X11 and Wayland is not ours to extend, so its About item lives here.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void OnGenerate();

  QIcon appIcon;
  double outerWidth;
  double innerWidth;
  double innerHeight;
  double outerHeight;
  double lineWidth;
  std::string pageText;
  std::string outputPath;
  framework::ThemedPushButton generateButton;
  framework::ImageList imageList;
  double offsetX;
  double offsetY;
  std::int32_t chopDecimals;
  std::int32_t pageCount;

  std::string aboutItem;
  std::string printMarksItem;
  PrintSettings printSettings;
  std::chrono::milliseconds progressDelay_{1000};
  bool generating_ = false;
};
