#pragma once

#include "Dialog.h"
#include "PrintMarksFields.h"

// Dialog 103, "Print marks and boxes", on Windows: bleed and slug read like
// the main window's fields, a check box for the boxes, each mark, actual size
// and PDF/X-4. Its fields are PrintMarksFields.
class CPrintMarksDialog : public framework::Dialog {
 public:
  explicit CPrintMarksDialog(const PrintSettings& settings, framework::Dialog* parent = nullptr);

  // The values as OK left them.
  PrintSettings Settings() const { return fields_.Settings(); }

 protected:
  void DoDataExchange(framework::DataExchange& exchange) override { fields_.Exchange(exchange); }

 private:
  PrintMarksFields fields_;
};
