#pragma once

#include "DialogTemplate.h"

// Dialog 100: the About box.
const framework::DialogTemplate& AboutBoxTemplate();

// Dialog 102: the main window.
const framework::DialogTemplate& FramePagesTemplate();

// Dialog 103: print marks and boxes, from the window's menu.
const framework::DialogTemplate& PrintMarksTemplate();

// Dialog 104: measure a print, from the window's menu: the file and the
// options of framepages measure, Measure, each test page's verdict and the
// picture of its sheet, Save report.
const framework::DialogTemplate& MeasureTemplate();
