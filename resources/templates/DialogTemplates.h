#pragma once

#include "DialogTemplate.h"

// Dialog 100: the About box.
const framework::DialogTemplate& AboutBoxTemplate();

// Dialog 102: the main window.
const framework::DialogTemplate& FramePagesTemplate();
