/*
 * Opens the print marks dialog on its own fields, converted from the caller's settings.
 */
#include "CPrintMarksDialog.h"

#include "DialogTemplates.h"

CPrintMarksDialog::CPrintMarksDialog(const PrintSettings& settings, framework::Dialog* parent)
    : framework::Dialog(PrintMarksTemplate(), parent), fields_(PrintMarksFields::Of(settings)) {}
