#pragma once

// Opens a PDF and measures every sheet of it: with our own reader where the
// file is written plainly, with libqpdf where it is not.

#include <string>

#include "Limits.h"
#include "Measurement.h"

// Only declared: a user of the measure need not see libqpdf's headers.
class QPDF;

namespace measure {

class PdfDocument;

enum class PdfReader { Plain, Qpdf };

// `reader`, when given, is set to the reader that measured the file.
Measurement MeasureFile(const std::string& path, const Limits& limits, PdfReader* reader = nullptr);
// The same, read with libqpdf whatever the file.
Measurement MeasureFileWithQpdf(const std::string& path, const Limits& limits);

// The same for a document already open, as the fuzz target and tests build one.
Measurement MeasureDocument(QPDF& pdf, const Limits& limits);
Measurement MeasureDocument(PdfDocument& pdf, const Limits& limits);

}  // namespace measure
