#pragma once

#include "Dialog.h"

// The About box, dialog 100: the program icon, name and version, our notice, OK.
class CAboutDialog : public framework::Dialog {
  Q_OBJECT

 public:
  explicit CAboutDialog(QWidget* parent = nullptr);
};
