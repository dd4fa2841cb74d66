#pragma once

// What a geometry case's page draws besides the plain page: its note, and on
// the cropbox page the striped band that must be cut away.

#include "GeometryCases.h"
#include "PageBoxes.h"

struct PDF;

// The case's two lines inside the inner frame's top left corner (innerFrame
// in the plain page's coordinates), in type small enough to end before the
// page's middle: clear of the "Page n" line, the size line and the top ladder.
void DrawGeometryNote(PDF* p, const GeometryCaseInfo& info, const PageBox& innerFrame, double pageWidth, int font);

// Stripes across the band of kCutAwayBandMm around a plain page of width x
// height, kept clear of the page's edge so that none of them can show on it.
void DrawCutAwayBand(PDF* p, double width, double height);
