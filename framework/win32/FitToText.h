#pragma once

// The system draws a dialog's text in the dialog's font, which is not the font
// the template's sizes were drawn for (Wine's Tahoma, or a larger system font,
// is wider): a label then breaks onto a line it has no room for, a check box
// cuts its text, and an edit field scrolls its number out of sight. So the
// controls are measured after they are made, with GetTextExtentPoint32 in the
// dialog's own font, and widened where they fall short.

#include <windows.h>

#include "DialogTemplate.h"

namespace framework {

// Widens each label, check box and edit field (as wide as its `widestText`)
// of `dialog`, made from `dialogTemplate`, to hold its text; a control that
// would leave the dialog's margin moves left instead.
void FitControlsToText(HWND dialog, const DialogTemplate& dialogTemplate);

}  // namespace framework
