/*
 * Copies the print settings into a PageSetup, turning the integer check states into bools.
 */
#include "PrintSettings.h"

void PrintSettings::ApplyTo(PageSetup& setup) const {
  setup.bleed = bleed;
  setup.boxes = boxes != 0;
  setup.marks = {trim != 0, registration != 0, ladders != 0, centre != 0, scale != 0, info != 0, code != 0};
  setup.actualSize = actualSize != 0;
  setup.pdfx = pdfx != 0;
  if (setup.marks.Any()) setup.slug = slug;
}
