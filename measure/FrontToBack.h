#pragma once

// Front-to-back registration of duplex test pages: page 2k is the back of
// page 2k - 1 (framepages --duplex). Each side is first turned upright by its
// test page's quarter turn; then the back's inner frame is mirrored across the
// axis of the binding edge, as it lies when the sheet is held against light
// with its front towards the viewer, and compared with the front's. Which way
// it mirrors is the writer's own rule (DuplexRule.h), decided on the front's
// size as written (its "W x H" line or code) where the page states it, else
// on its sides as measured.
//
// A raster of a back is the back as seen from the back, as the PDF page is:
// a scanner images the face on its glass unmirrored, so the same rule holds
// for a scan of the back that is turned upright about the binding edge.

#include <optional>
#include <string>
#include <vector>

#include "DuplexRule.h"
#include "Measurement.h"
#include "Report.h"

namespace measure {

using Binding = varnholt::layout::Binding;

// "long" or "short", any case.
std::optional<Binding> ParseBinding(const std::string& name);

// Whether the back of front is mirrored left to right (else top to bottom):
// on the sides front was written with where it states them, else on its
// sides as measured, else on the upright sheet's.
bool BackMirrorsLeftRight(const TestPage& front, Binding binding, double sheetWidth, double sheetHeight);

struct FrontToBack {
  long long front = 0, back = 0;  // page numbers
  int frontSheet = 0, backSheet = 0;
  bool leftRight = false;  // the back mirrored left to right, else top to bottom
  // mm, the back's inner frame centre as seen through the sheet less the
  // front's, along the front's upright axes: x right, y down.
  double dx = 0.0, dy = 0.0;
};

// Every front whose back was found, both with an inner frame, in page order.
std::vector<FrontToBack> FrontToBackOffsets(const Measurement& measurement, Binding binding);

// Each pair as a "front_to_back" member of its back's JSON object and as a
// table after the test pages'; an offset beyond the tolerance is a mismatch.
void AddFrontToBack(const Measurement& measurement, Binding binding, double tolerance, ReportAdditions& additions);

}  // namespace measure
