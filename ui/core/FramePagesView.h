#pragma once

#include <cstdint>
#include <string>

#include "MessageBoxService.h"
#include "PrintSettings.h"

struct WindowValues;

// What the main window's core asks of the toolkit that shows it: each backend
// implements it once, thin, and the core does the rest (FramePagesCore.h).
class FramePagesView {
 public:
  virtual ~FramePagesView() = default;

  // Reads every field into the core's values, checking each; false, with the
  // user told and the field focused, when one does not parse.
  virtual bool ReadFields() = 0;
  // Shows the frame fields' values after the core changed them; the other
  // fields keep what was typed.
  virtual void ShowFrameFields() = 0;
  // The window's message box.
  virtual MessageBoxService& MessageBoxes() = 0;
  // Runs the print marks dialog over `settings`: true when OK left them there.
  virtual bool EditPrintSettings(PrintSettings& settings) = 0;
  // Runs the Measure dialog, its nominal fields prefilled from `window`.
  virtual void MeasurePrint(const WindowValues& window) = 0;
  virtual void ShowAbout() = 0;
  // Closes the window once the event being handled has been handled to its end.
  virtual void CloseLater() = 0;

  // While a run lasts. Busy: the wait cursor; Esc asks the core to cancel, the
  // window's close box asks it to close, and no other input reaches the
  // window. Input reaches these handlers only inside ProcessInput.
  virtual void SetBusy(bool busy) = 0;
  // The progress dialog over the window, with Cancel; from here on it is the
  // one window that takes input.
  virtual void ShowProgress(std::int32_t pageCount) = 0;
  virtual void ShowProgressLine(const std::string& line, std::int32_t pagesWritten, std::int32_t pageCount) = 0;
  virtual void HideProgress() = 0;
  // Lets the window paint and the user's input reach the handlers.
  virtual void ProcessInput() = 0;
};
