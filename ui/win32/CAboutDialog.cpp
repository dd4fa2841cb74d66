/*
 * Builds the About box from its template, owned by the parent dialog.
 */
#include "CAboutDialog.h"

#include "DialogTemplates.h"

CAboutDialog::CAboutDialog(framework::Dialog* parent) : framework::Dialog(AboutBoxTemplate(), parent) {}
