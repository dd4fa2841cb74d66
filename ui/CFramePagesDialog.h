#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "Dialog.h"
#include "ImageList.h"
#include "PageSetup.h"
#include "PaperSizes.h"
#include "PrintSettings.h"
#include "ThemedPushButton.h"

// The main window, dialog 102: the page setup's fields around a drawing of the
// two frames, and Generate, which writes the test file. One class on every
// backend; what the toolkits do differently sits in the blocks marked so.
class CFramePagesDialog : public framework::Dialog {
#ifndef _WIN32
  Q_OBJECT
#endif

 public:
  explicit CFramePagesDialog(framework::ParentWindow parent = nullptr);

  // The values as the page writer gets them.
  PageSetup Setup() const;

  // How long a run of the writer lasts before its progress dialog shows.
  void SetProgressDelay(std::chrono::milliseconds delay) { progressDelay_ = delay; }

  // A command of the window menu; IDM_ABOUT opens the About box,
  // IDM_PRINT_MARKS the print marks dialog, a paper size's command fills the
  // frames' fields with that size. False for any other command.
  bool OnSysCommand(int command);

  const framework::ThemedPushButton& GenerateButton() const { return generateButton; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(framework::DataExchange& exchange) override;
#ifdef _WIN32
  bool OnCommand(int id, int notification) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
#else
  // The window menu of X11 and Wayland is not ours to extend, so its items live here.
  void contextMenuEvent(QContextMenuEvent* event) override;
#endif

 private:
  static const PageSetup& Defaults();
  // Puts the size, portrait, in the outer fields and the inner frame the
  // default margin inside it; the other fields keep what was typed.
  void ShowPaperSize(const PaperSize& size);
  void OnGenerate();
#ifdef _WIN32
  void AppendPaperSizeMenu(HMENU systemMenu) const;
  void PaintMinimised();
#endif

  framework::Icon appIcon{};
  double outerWidth = Defaults().outerWidth;
  double innerWidth = Defaults().innerWidth;
  double innerHeight = Defaults().innerHeight;
  double outerHeight = Defaults().outerHeight;
  double lineWidth = Defaults().lineWidth;
  std::string pageText = Defaults().pageText;
  std::string outputPath = Defaults().outputPath;
  framework::ThemedPushButton generateButton;
  framework::ImageList imageList;
  double offsetX = Defaults().offsetX;
  double offsetY = Defaults().offsetY;
  std::int32_t chopDecimals = Defaults().chopDecimals;
  std::int32_t pageCount = Defaults().pageCount;

  std::string aboutItem;
  std::string printMarksItem;
  std::string paperSizeItem;
  PrintSettings printSettings;
  std::chrono::milliseconds progressDelay_{1000};
  bool generating_ = false;
};
