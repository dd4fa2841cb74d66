#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "Dialog.h"
#include "ImageList.h"
#include "PageSetup.h"
#include "ThemedPushButton.h"

// The main window, dialog 102, on the Win32 backend: the page setup's fields
// around a drawing of the two frames, Generate, and the About item in the
// system menu. The members and their order are those of the Qt window.
class CFramePagesDialog : public framework::Dialog {
 public:
  explicit CFramePagesDialog(framework::Dialog* parent = nullptr);

  // The values as the page writer gets them.
  PageSetup Setup() const;

  // How long a run of the writer lasts before its progress dialog shows.
  void SetProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }

  const framework::ThemedPushButton& GenerateButton() const { return generateButton; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(framework::DataExchange& exchange) override;
  bool OnCommand(int id, int notification) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void OnGenerate();
  bool OnSysCommand(WPARAM command);
  void PaintMinimised();

  HICON appIcon;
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

  std::chrono::milliseconds progressDelay_{1000};
  bool generating_ = false;
};
