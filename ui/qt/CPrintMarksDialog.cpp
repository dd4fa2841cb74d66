/*
 * Opens the print marks dialog on fields converted from the settings, leaving the caller's object
 * alone.
 */
#include "CPrintMarksDialog.h"

#include "DialogTemplates.h"
#include "Pictures.h"

CPrintMarksDialog::CPrintMarksDialog(const PrintSettings& settings, QWidget* parent)
    : framework::Dialog(PrintMarksTemplate(), LoadIconResource, parent), fields_(PrintMarksFields::Of(settings)) {}
