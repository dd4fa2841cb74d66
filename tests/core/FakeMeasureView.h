#pragma once

// A Measure dialog for the core with no toolkit behind it: fields the test
// fills, and a record of what the core asked of it, in order.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FakeView.h"
#include "NumberText.h"
#include "MeasureCore.h"
#include "MeasureView.h"

class FakeMeasureView : public MeasureView, public MessageBoxService {
 public:
  // What happened, in order: "busy", "idle", "progress", "line TEXT", "hidden",
  // "message TEXT", "focus ID", "outcome", "no outcome", "picture", "close".
  std::vector<std::string> events;
  std::vector<ShownBox> boxes;
  MeasureFields typed;  // what the controls hold
  std::optional<SheetPicture> picture;
  const MeasureOutcome* shown = nullptr;

  std::function<void()> onInput;
  std::optional<std::string> chosenFile;
  std::optional<std::pair<std::string, ReportFormat>> chosenReport;

  void ReadFields(MeasureFields& fields) override { fields = typed; }
  void ShowFields(const MeasureFields& fields) override { typed = fields; }
  void FocusField(int id) override { events.push_back("focus " + std::to_string(id)); }
  MessageBoxService& MessageBoxes() override { return *this; }
  std::optional<std::string> ChooseFileToMeasure(const std::string&) override { return chosenFile; }
  std::optional<std::pair<std::string, ReportFormat>> ChooseReportFile(const std::string&) override {
    return chosenReport;
  }
  void ShowOutcome(const MeasureOutcome* outcome) override {
    shown = outcome;
    events.push_back(outcome != nullptr ? "outcome" : "no outcome");
  }
  void ShowPicture(const SheetPicture& shownPicture) override {
    picture = shownPicture;
    events.push_back("picture");
  }
  void CloseLater() override { events.push_back("close"); }
  void SetBusy(bool busy) override { events.push_back(busy ? "busy" : "idle"); }
  void ShowProgress() override { events.push_back("progress"); }
  void ShowProgressLine(const std::string& line) override { events.push_back("line " + line); }
  void HideProgress() override { events.push_back("hidden"); }
  void ProcessInput() override {
    if (onInput) onInput();
  }
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    events.push_back("message " + text);
    boxes.push_back({text, icon});
  }
};
