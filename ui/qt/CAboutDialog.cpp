/*
 * Builds the About box from its template; the base class does the rest.
 */
#include "CAboutDialog.h"

#include "DialogTemplates.h"
#include "Pictures.h"

CAboutDialog::CAboutDialog(QWidget* parent) : framework::Dialog(AboutBoxTemplate(), LoadIconResource, parent) {}
