#pragma once

#include "Dialog.h"

// The About box, dialog 100: the program icon, name and version, our notice, OK.
class CAboutDialog : public framework::Dialog {
 public:
  explicit CAboutDialog(framework::Dialog* parent = nullptr);
};
