#pragma once

#include "Dialog.h"
#include "PrintSettings.h"

// Dialog 103, "Print marks and boxes": bleed and slug read like the main
// window's fields, a check box for the boxes, each mark, actual size and PDF/X-4.
class CPrintMarksDialog : public framework::Dialog {
  Q_OBJECT

 public:
  CPrintMarksDialog(const PrintSettings& settings, QWidget* parent = nullptr);

  // The values as OK left them.
  const PrintSettings& Settings() const { return settings_; }

 protected:
  void DoDataExchange(framework::DataExchange& exchange) override;

 private:
  PrintSettings settings_;
};
