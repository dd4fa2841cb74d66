#pragma once

#include "Dialog.h"
#include "PrintSettings.h"

// Dialog 103, "Print marks and boxes": bleed and slug read like the main
// window's fields, a check box for the boxes, each mark, actual size and PDF/X-4.
// One class on every backend.
class CPrintMarksDialog : public framework::Dialog {
#ifndef _WIN32
  Q_OBJECT
#endif

 public:
  explicit CPrintMarksDialog(const PrintSettings& settings, framework::ParentWindow parent = nullptr);

  // The values as OK left them.
  const PrintSettings& Settings() const { return settings_; }

 protected:
  void DoDataExchange(framework::DataExchange& exchange) override;

 private:
  PrintSettings settings_;
};
