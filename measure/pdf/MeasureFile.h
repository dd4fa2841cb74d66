#pragma once

// Opens a PDF and measures every sheet of it: with our own reader where the
// file is written plainly, with libqpdf where it is not.

#include <functional>
#include <string>

#include "Limits.h"
#include "Measurement.h"

// Only declared: a user of the measure need not see libqpdf's headers.
class QPDF;

namespace measure {

class PdfDocument;

enum class PdfReader { Plain, Qpdf };

// Told the number of each sheet (from 1) as its measure starts, for a progress
// line or a dialog; it may throw to leave the measure (not a std::exception,
// which the reading of damaged content would take for a fault of the file's).
using SheetStarted = std::function<void(int sheet)>;

// `reader`, when given, is set to the reader that measured the file.
Measurement MeasureFile(const std::string& path, const Limits& limits, PdfReader* reader = nullptr,
                        const SheetStarted& started = {});
// The same, read with libqpdf whatever the file.
Measurement MeasureFileWithQpdf(const std::string& path, const Limits& limits);

// The same for a document already open, as the fuzz target and tests build one.
Measurement MeasureDocument(QPDF& pdf, const Limits& limits, const SheetStarted& started = {});
Measurement MeasureDocument(PdfDocument& pdf, const Limits& limits, const SheetStarted& started = {});

}  // namespace measure
