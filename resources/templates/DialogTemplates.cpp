/*
 * Describes the About box, the main window and the print marks dialog as plain data: title, size,
 * font, styles and a list of controls. Each function builds its template once, on the first call,
 * and returns a reference to that one constant object, so callers share it and need not free it. A
 * control's four numbers are left, top, width and height within its dialog, and its id from
 * ResourceIds.h is how other code finds it; kNoId marks those that need no finding.
 */
#include "DialogTemplates.h"

#include "DialogTemplate.h"
#include "ResourceIds.h"
#include "VarnholtVersion.h"

namespace {

using framework::ControlKind;
using framework::kNoId;
namespace style = framework::style;

// A logical name that Windows maps to a real interface font; the templates here pair it with
// style::kShellFont and size 8.
constexpr const char* kDialogFont = "MS Shell Dlg";
// The largest page count the field takes.
constexpr const char* kWidestPageCount = "2147483647";

}  // namespace

const framework::DialogTemplate& AboutBoxTemplate() {
  // The version label is joined from adjacent string literals, so VARNHOLT_VERSION_MAJOR_MINOR has
  // to stay a literal. The icon row carries its picture's number as the fifth value, after the
  // position.
  static const framework::DialogTemplate about{
      IDD_ABOUTBOX,
      "About Varnholt",
      {0, 0, 235, 55},
      kDialogFont,
      8,
      style::kPopup | style::kCaption | style::kSystemMenu | style::kModalFrame | style::kShellFont,
      0,
      {
          {ControlKind::Icon, kNoId, "", {11, 17, 20, 20}, IDI_APP_ICON},
          {ControlKind::LabelNoPrefix, kNoId, "Varnholt Version " VARNHOLT_VERSION_MAJOR_MINOR, {40, 10, 119, 8}},
          {ControlKind::Label, kNoId, "Copyright (C) 2026 Varnholt", {40, 25, 119, 8}},
          {ControlKind::DefaultPushButton, framework::kOkButtonId, "OK", {178, 7, 50, 16}},
      }};
  return about;
}

// The middle of the window is a drawing of the page with the input fields set into it. The outer
// frame spans 76 to 177 across and 71 to 177 down, the inner one 82 to 171 and 75 to 172. The
// short black lines show the offsets: 76 + 6 = 82 for x and 71 + 4 = 75 for y. The etched lines
// are dimension lines broken by a field, so the inner width runs from 82 to 106, then the field,
// then from 150 to 171. Moving a frame means moving its lines and fields with it.
const framework::DialogTemplate& FramePagesTemplate() {
  // Unlike the two other templates, this one has style::kVisible and style::kAppWindowEx. The page
  // count field names its widest text as the last value of its row.
  static const framework::DialogTemplate main{
      IDD_FRAMEPAGES_DIALOG,
      "Varnholt",
      {0, 0, 259, 327},
      kDialogFont,
      8,
      style::kPopup | style::kVisible | style::kCaption | style::kSystemMenu | style::kModalFrame | style::kShellFont,
      style::kAppWindowEx,
      {
          {ControlKind::BlackFrame, kNoId, "", {76, 71, 101, 106}},
          {ControlKind::Edit, IDC_OUTER_HEIGHT, "", {181, 117, 42, 14}},
          {ControlKind::Edit, IDC_OUTER_WIDTH, "", {106, 180, 42, 14}},
          {ControlKind::Edit, IDC_OUTPUT_FILE, "", {67, 262, 168, 14}},
          {ControlKind::Label, kNoId, "Output file", {7, 264, 35, 8}},
          {ControlKind::PushButton, IDC_GENERATE, "Generate", {198, 306, 53, 14}},
          {ControlKind::Label, kNoId, "Generation of PDF page file with frames for layout buildiing", {7, 7, 189, 8}},
          {ControlKind::BlackFrame, kNoId, "", {82, 75, 89, 97}},
          {ControlKind::Edit, IDC_INNER_WIDTH, "", {106, 154, 42, 14}},
          {ControlKind::Label, kNoId, "Inner frame=imaging size", {163, 34, 82, 8}},
          {ControlKind::Edit, IDC_INNER_HEIGHT, "", {125, 117, 42, 14}},
          {ControlKind::Label, kNoId, "Outer frame=file size", {177, 25, 69, 8}},
          {ControlKind::Label, kNoId, "Line width", {7, 220, 33, 8}},
          {ControlKind::Edit, IDC_LINE_WIDTH, "", {68, 218, 32, 14}},
          {ControlKind::Label, kNoId, "mm", {105, 221, 12, 8}},
          {ControlKind::Label, kNoId, "Text on page", {7, 243, 44, 8}},
          {ControlKind::Edit, IDC_PAGE_TEXT, "", {68, 240, 85, 14}},
          {ControlKind::EtchedHorizontal, kNoId, "", {7, 20, 244, 1}},
          {ControlKind::Edit, IDC_OFFSET_Y, "", {77, 50, 42, 14}},
          {ControlKind::Edit, IDC_OFFSET_X, "", {23, 74, 42, 14}},
          {ControlKind::BlackFrame, kNoId, "", {88, 71, 1, 4}},
          {ControlKind::BlackFrame, kNoId, "", {76, 81, 6, 1}},
          {ControlKind::Label, kNoId, "offset y", {77, 41, 26, 8}},
          {ControlKind::Label, kNoId, "offset x", {24, 63, 26, 8}},
          {ControlKind::Label, kNoId, "Units: mm", {213, 43, 32, 8}},
          {ControlKind::EtchedHorizontal, kNoId, "", {82, 160, 24, 1}},
          {ControlKind::EtchedHorizontal, kNoId, "", {150, 160, 21, 1}},
          {ControlKind::EtchedHorizontal, kNoId, "", {150, 188, 27, 1}},
          {ControlKind::EtchedHorizontal, kNoId, "", {76, 188, 30, 1}},
          {ControlKind::EtchedHorizontal, kNoId, "", {65, 81, 6, 1}},
          {ControlKind::EtchedVertical, kNoId, "", {159, 131, 1, 41}},
          {ControlKind::EtchedVertical, kNoId, "", {191, 132, 1, 46}},
          {ControlKind::EtchedVertical, kNoId, "", {191, 71, 1, 47}},
          {ControlKind::EtchedVertical, kNoId, "", {159, 76, 1, 41}},
          {ControlKind::EtchedVertical, kNoId, "", {88, 64, 1, 6}},
          {ControlKind::AutoCheckBox, IDC_CHOP_DECIMALS, "Chop off ps-point decimals", {8, 202, 101, 10}},
          {ControlKind::Label, kNoId, "Number of pages", {7, 286, 56, 8}},
          {ControlKind::Edit, IDC_PAGE_COUNT, "", {67, 283, 32, 14}, 0, kWidestPageCount},
      }};
  return main;
}

const framework::DialogTemplate& PrintMarksTemplate() {
  // The check boxes stand 14 apart, from 46 down to 172, with the buttons next at 186. A further
  // row needs the buttons moved down by 14 and the dialog's height of 206 raised by as much.
  static const framework::DialogTemplate marks{
      IDD_PRINT_MARKS,
      "Print marks and boxes",
      {0, 0, 200, 206},
      kDialogFont,
      8,
      style::kPopup | style::kCaption | style::kSystemMenu | style::kModalFrame | style::kShellFont,
      0,
      {
          {ControlKind::Label, kNoId, "Bleed", {7, 10, 40, 8}},
          {ControlKind::Edit, IDC_BLEED, "", {60, 7, 42, 14}},
          {ControlKind::Label, kNoId, "mm", {106, 10, 12, 8}},
          {ControlKind::Label, kNoId, "Slug", {7, 28, 40, 8}},
          {ControlKind::Edit, IDC_SLUG, "", {60, 25, 42, 14}},
          {ControlKind::Label, kNoId, "mm, used with marks", {106, 28, 80, 8}},
          {ControlKind::AutoCheckBox, IDC_BOXES, "Trim, bleed and art boxes", {7, 46, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_MARK_TRIM, "Trim marks", {7, 60, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_MARK_REGISTRATION, "Registration targets", {7, 74, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_MARK_LADDERS, "Edge ladders", {7, 88, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_MARK_CENTRE, "Centre marks", {7, 102, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_MARK_SCALE, "100 mm scale bars", {7, 116, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_MARK_INFO, "Info line", {7, 130, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_MARK_CODE, "Page code (QR)", {7, 144, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_ACTUAL_SIZE, "Print at actual size", {7, 158, 140, 10}},
          {ControlKind::AutoCheckBox, IDC_PDFX, "PDF/X-4", {7, 172, 140, 10}},
          {ControlKind::DefaultPushButton, framework::kOkButtonId, "OK", {89, 186, 50, 14}},
          {ControlKind::PushButton, framework::kCancelButtonId, "Cancel", {143, 186, 50, 14}},
      }};
  return marks;
}
