/*
 * Converts print settings to the dialog's fields and back, with switches as 1 or 0 and the slug
 * left optional both ways.
 */
#include "PrintMarksFields.h"

namespace {

std::int32_t Checked(bool on) { return on ? 1 : 0; }

}  // namespace

PrintMarksFields PrintMarksFields::Of(const PrintSettings& settings) {
  const PrintMarks& marks = settings.marks;
  // Filled by position, so the order must follow the struct's fields; two switches swapped here
  // would still compile.
  return {settings.bleed,
          settings.slug,
          Checked(settings.boxes),
          Checked(marks.trim),
          Checked(marks.registration),
          Checked(marks.ladders),
          Checked(marks.centre),
          Checked(marks.scale),
          Checked(marks.info),
          Checked(marks.code),
          Checked(settings.actualSize),
          Checked(settings.pdfx)};
}

PrintSettings PrintMarksFields::Settings() const {
  PrintSettings settings;
  settings.bleed = bleed;
  settings.slug = slug;
  settings.boxes = boxes != 0;
  // Filled by position too, in the same order of marks as Of lists them.
  settings.marks = {trim != 0, registration != 0, ladders != 0, centre != 0, scale != 0, info != 0, code != 0};
  settings.actualSize = actualSize != 0;
  settings.pdfx = pdfx != 0;
  return settings;
}
