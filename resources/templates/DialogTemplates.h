#pragma once

#include "DialogTemplate.h"

// Dialog 100: the About box.
const framework::DialogTemplate& AboutBoxTemplate();

// Dialog 102: the main window.
const framework::DialogTemplate& FramePagesTemplate();

// Dialog 103: print marks and boxes, from the window's menu.
const framework::DialogTemplate& PrintMarksTemplate();
