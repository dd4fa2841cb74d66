#pragma once

// Opens a PDF with libqpdf and measures every sheet of it.

#include <string>

#include "Limits.h"
#include "Measurement.h"
#include "QpdfIncludes.h"

namespace measure {

Measurement MeasureFile(const std::string& path, const Limits& limits);

// The same for a document already open, as the fuzz target and tests build one.
Measurement MeasureDocument(QPDF& pdf, const Limits& limits);

}  // namespace measure
