#pragma once

// Print settings as the print marks dialog sets them and as framepages' flags
// give them: the window on each backend and framepages must write the same
// bytes for each row. Header only: the Windows tests have no Linux support library.

#include <ostream>
#include <string>
#include <vector>

#include "ResourceIds.h"

namespace testsupport {

struct PrintSettingsCase {
  const char* name;
  const char* bleed;        // typed in the Bleed field; empty leaves the field as it is
  std::vector<int> checks;  // the dialog's check boxes ticked
  std::vector<std::string> flags;
  bool pdfx = false;  // needs the PDF/X font; dated from SOURCE_DATE_EPOCH
};

inline const std::vector<PrintSettingsCase>& PrintSettingsCases() {
  static const std::vector<PrintSettingsCase> cases{
      {"Trim", "", {IDC_MARK_TRIM}, {"--marks", "trim"}},
      {"Registration", "", {IDC_MARK_REGISTRATION}, {"--marks", "registration"}},
      {"Ladders", "", {IDC_MARK_LADDERS}, {"--marks", "ladders"}},
      {"Centre", "", {IDC_MARK_CENTRE}, {"--marks", "centre"}},
      {"Scale", "", {IDC_MARK_SCALE}, {"--marks", "scale"}},
      {"Info", "", {IDC_MARK_INFO}, {"--marks", "info"}},
      {"Code", "", {IDC_MARK_CODE}, {"--marks", "code"}},
      {"BleedWithBoxes", "3", {IDC_BOXES}, {"--bleed", "3", "--boxes"}},
      {"ActualSize", "", {IDC_ACTUAL_SIZE}, {"--actual-size"}},
      {"AllMarksButCodeWithBleed",
       "2.5",
       {IDC_BOXES, IDC_MARK_TRIM, IDC_MARK_REGISTRATION, IDC_MARK_LADDERS, IDC_MARK_CENTRE, IDC_MARK_SCALE,
        IDC_MARK_INFO},
       {"--bleed", "2.5", "--boxes", "--marks", "trim,registration,ladders,centre,scale,info"}},
      {"AllButCodeWithPdfx",
       "3",
       {IDC_BOXES, IDC_MARK_TRIM, IDC_MARK_REGISTRATION, IDC_MARK_LADDERS, IDC_MARK_CENTRE, IDC_MARK_SCALE,
        IDC_MARK_INFO, IDC_ACTUAL_SIZE, IDC_PDFX},
       {"--bleed", "3", "--boxes", "--marks", "trim,registration,ladders,centre,scale,info", "--actual-size", "--pdfx"},
       true},
      {"AllWithPdfx",
       "3",
       {IDC_BOXES, IDC_MARK_TRIM, IDC_MARK_REGISTRATION, IDC_MARK_LADDERS, IDC_MARK_CENTRE, IDC_MARK_SCALE,
        IDC_MARK_INFO, IDC_MARK_CODE, IDC_ACTUAL_SIZE, IDC_PDFX},
       {"--bleed", "3", "--boxes", "--marks", "all", "--actual-size", "--pdfx"},
       true},
  };
  return cases;
}

// A row prints as its name.
inline void PrintTo(const PrintSettingsCase& row, std::ostream* out) { *out << row.name; }

// What the PDF/X rows are dated with, on both sides.
inline constexpr const char* kSourceDateEpoch = "1700000000";

}  // namespace testsupport
