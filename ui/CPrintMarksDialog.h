#pragma once

#include <cstdint>

#include "Dialog.h"
#include "PageSetup.h"

// What the print marks dialog sets; the main window keeps it as long as it lives.
struct PrintSettings {
  double bleed = 0.0;
  double slug = 12.0;  // applied when a mark is on: the plain page keeps its size otherwise
  std::int32_t boxes = 0;
  std::int32_t trim = 0;
  std::int32_t registration = 0;
  std::int32_t ladders = 0;
  std::int32_t centre = 0;
  std::int32_t scale = 0;
  std::int32_t info = 0;
  std::int32_t actualSize = 0;
  std::int32_t pdfx = 0;

  // Puts the settings into setup; all off leaves it as it was.
  void ApplyTo(PageSetup& setup) const;
};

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
