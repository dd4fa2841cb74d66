#pragma once

// A window for the core with no toolkit behind it: it records what the core
// asks of it, in order, and lets a test act as the user at each point where
// input would reach a real window.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FramePagesCore.h"
#include "FramePagesView.h"

struct ShownBox {
  std::string text;
  MessageIcon icon;
};

class FakeView : public FramePagesView, public MessageBoxService {
 public:
  // What happened, in order: "busy", "idle", "progress N", "line TEXT", "hidden", "message TEXT", "close".
  std::vector<std::string> events;
  std::vector<ShownBox> boxes;
  int fieldReads = 0;
  int frameShows = 0;
  int aboutShows = 0;
  int inputRounds = 0;

  // The user between the core's steps; each may be left empty.
  std::function<bool()> onReadFields;                           // what reading the fields answers
  std::function<void(const std::string& line)> onProgressLine;  // may throw, as building the line may
  std::function<void()> onInput;                                // Esc, the close box, a second click
  std::function<bool(PrintSettings&)> onEditPrintSettings;

  bool ReadFields() override {
    ++fieldReads;
    return onReadFields ? onReadFields() : true;
  }
  void ShowFrameFields() override { ++frameShows; }
  MessageBoxService& MessageBoxes() override { return *this; }
  bool EditPrintSettings(PrintSettings& settings) override {
    return onEditPrintSettings ? onEditPrintSettings(settings) : false;
  }
  void ShowAbout() override { ++aboutShows; }
  void CloseLater() override { events.push_back("close"); }
  void SetBusy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
  void ShowProgress(std::int32_t pageCount) override { events.push_back("progress " + std::to_string(pageCount)); }
  void ShowProgressLine(const std::string& line, std::int32_t, std::int32_t) override {
    if (onProgressLine) onProgressLine(line);
    events.push_back("line " + line);
  }
  void HideProgress() override { events.push_back("hidden"); }
  void ProcessInput() override {
    ++inputRounds;
    if (onInput) onInput();
  }

  void ShowMessage(const std::string& text, MessageIcon icon) override {
    events.push_back("message " + text);
    boxes.push_back({text, icon});
  }
};

// A clock that moves on by `step` each time it is read: the progress policy
// sees time pass as pages are written, without a test waiting on real time.
class SteppingClock {
 public:
  explicit SteppingClock(std::chrono::milliseconds step) : step_(step) {}
  GenerateProgress::Clock Clock() {
    return [this] {
      now_ += step_;
      return now_;
    };
  }

 private:
  std::chrono::milliseconds step_;
  std::chrono::steady_clock::time_point now_{};
};
