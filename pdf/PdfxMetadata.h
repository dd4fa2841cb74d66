#pragma once

// What a PDF/X-4 file says about itself: its dates, its XMP metadata packet
// and the time those dates come from.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnholt::pdf {

// Seconds since 1970-01-01 00:00:00 UTC: SOURCE_DATE_EPOCH when it is set,
// so that builds and tests make the same bytes, else the current time.
// Throws Failure(kPdfErrorValue) naming the variable when it is set to
// anything but a whole number of seconds from 0 to the end of the year 9999.
std::int64_t DocumentTime();

// The same reading of a given value (the variable's text), for tests.
std::int64_t ParseSourceDateEpoch(std::string_view text);

// "D:20261215130000Z", the date form of the document information.
std::string PdfDate(std::int64_t secondsSinceEpoch);

// "2026-12-15T13:00:00Z", the date form of XMP.
std::string XmpDate(std::int64_t secondsSinceEpoch);

// "uuid:xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx" from 16 bytes, as a version 4 UUID form.
std::string UuidUrn(const std::array<std::uint8_t, 16>& bytes);

// The XMP packet of a PDF/X-4 file from its information entries (UTF-8) and
// the same dates and identifier the file states elsewhere.
std::string XmpPacket(const std::vector<std::pair<std::string, std::string>>& info, std::int64_t date,
                      const std::string& documentId);

}  // namespace varnholt::pdf
