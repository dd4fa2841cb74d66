/*
 * Lets the user edit a copy of the print settings. The constructor copies the caller's values into
 * settings_, DoDataExchange moves them between there and the controls, and the caller takes them
 * back through Settings() after OK, so a cancelled dialog changes nothing outside itself.
 */
#include "CPrintMarksDialog.h"

#include "DataExchange.h"
#include "DialogTemplates.h"
#include "Pictures.h"
#include "ResourceIds.h"

#ifdef _WIN32
CPrintMarksDialog::CPrintMarksDialog(const PrintSettings& settings, framework::ParentWindow parent)
    : framework::Dialog(PrintMarksTemplate(), parent), settings_(settings) {}
#else
CPrintMarksDialog::CPrintMarksDialog(const PrintSettings& settings, framework::ParentWindow parent)
    : framework::Dialog(PrintMarksTemplate(), LoadIconResource, parent), settings_(settings) {}
#endif

// The check boxes exchange integers, not bools; PrintSettings::ApplyTo later takes any value but 0
// as on.
void CPrintMarksDialog::DoDataExchange(framework::DataExchange& exchange) {
  exchange.Number(IDC_BLEED, settings_.bleed);
  exchange.Number(IDC_SLUG, settings_.slug);
  exchange.Check(IDC_BOXES, settings_.boxes);
  exchange.Check(IDC_MARK_TRIM, settings_.trim);
  exchange.Check(IDC_MARK_REGISTRATION, settings_.registration);
  exchange.Check(IDC_MARK_LADDERS, settings_.ladders);
  exchange.Check(IDC_MARK_CENTRE, settings_.centre);
  exchange.Check(IDC_MARK_SCALE, settings_.scale);
  exchange.Check(IDC_MARK_INFO, settings_.info);
  exchange.Check(IDC_MARK_CODE, settings_.code);
  exchange.Check(IDC_ACTUAL_SIZE, settings_.actualSize);
  exchange.Check(IDC_PDFX, settings_.pdfx);
}
