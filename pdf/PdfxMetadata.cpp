/*
 * Turns a point in time, a set of information entries and sixteen identifier bytes into the text
 * forms a PDF/X-4 file carries. Every time is a count of UTC seconds; ToCivil splits it into
 * calendar fields, and PdfDate and XmpDate lay those same fields out in two notations, so both
 * name the same second. XmpPacket formats its date through XmpDate, looks entries up by key and
 * escapes their values for XML. The functions share no state, and DocumentTime alone reads the
 * environment and the clock.
 */
#include "PdfxMetadata.h"

#include <charconv>
#include <chrono>
#include <cstdlib>

#include "Failure.h"
#include "pdflib.h"

namespace varnholt::pdf {
namespace {

// 9999-12-31 23:59:59 UTC: a four-digit year, as both date forms have.
constexpr std::int64_t kLatestTime = 253402300799;

// Calendar fields in UTC; month and day count from 1, hour, minute and second from 0.
struct CivilTime {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a proleptic Gregorian date (H. Hinnant's civil_from_days).
CivilTime ToCivil(std::int64_t seconds) {
  // Needs seconds of 0 or more: division rounds towards zero, and a negative remainder would wrap
  // in the unsigned cast.
  const std::int64_t days = seconds / 86400;
  const auto inDay = static_cast<unsigned>(seconds % 86400);
  // Shifts day 0 to 0000-03-01. With years that begin in March the leap day comes last, so it
  // never moves the months before it. 2026-12-15 is day 20802, which gives z = 740270.
  const std::int64_t z = days + 719468;
  // 146097 days make 400 Gregorian years, after which the calendar repeats. 740270 gives era 5 and
  // day 9785 within it.
  const std::int64_t era = z / 146097;
  const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365: they come every 1460 days, except at
  // centuries, with the last day of the era corrected too. For 9785 this is (9785 - 6) / 365 = 26.
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Months counted from March as 0; the 153 days of each five-month run from March give the uneven
  // lengths in whole numbers. Day 289 gives mp 9, day 15 and month 12.
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so they get one more. The example
  // ends at 26 + 5 * 400 = 2026.
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day, inDay / 3600, inDay / 60 % 60, inDay % 60};
}

// Pads with zeros on the left, so 7 at width 2 becomes 07; a value wider than the width is written
// whole, not cut.
void AppendDigits(std::string& out, std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  out += digits;
}

// Makes a value fit to stand as XML element text. A control character becomes a space rather than
// vanishing, so the words around it stay apart.
std::string EscapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // XML 1.0 has no place for control characters other than tab and line breaks.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          out.push_back(' ');
        } else {
          // Bytes of multi-byte UTF-8 characters pass through here. The unsigned comparison
          // matters: as signed chars they would be negative and turn into spaces.
          out.push_back(c);
        }
    }
  }
  return out;
}

// The first entry with the key wins. The pointer leads into info and holds only while that vector
// is unchanged; null means no such key, while an empty value is still found.
const std::string* Find(const std::vector<std::pair<std::string, std::string>>& info, std::string_view key) {
  for (const auto& [name, value] : info) {
    if (name == key) return &value;
  }
  return nullptr;
}

}  // namespace

std::int64_t ParseSourceDateEpoch(std::string_view text) {
  std::int64_t seconds = -1;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // from_chars would accept a minus sign, so -5 is caught here; an empty text is refused as well.
  const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  if (!digitsOnly || result.ec != std::errc() || result.ptr != text.data() + text.size() || seconds > kLatestTime) {
    Fail(kPdfErrorValue, "SOURCE_DATE_EPOCH is '" + std::string(text) +
                             "', which is not a time the file can carry: give a whole number of seconds since "
                             "1970-01-01 00:00:00 UTC, from 0 to " +
                             std::to_string(kLatestTime) + " (the end of 9999), or unset it for the current time.");
  }
  return seconds;
}

std::int64_t DocumentTime() {
  // A variable that is set but empty still counts as set, and is refused rather than replaced by
  // the clock.
  if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) return ParseSourceDateEpoch(fixed);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

std::string PdfDate(std::int64_t secondsSinceEpoch) {
  const CivilTime t = ToCivil(secondsSinceEpoch);
  std::string out = "D:";
  AppendDigits(out, t.year, 4);
  for (const unsigned part : {t.month, t.day, t.hour, t.minute, t.second}) AppendDigits(out, part, 2);
  out.push_back('Z');
  return out;
}

std::string XmpDate(std::int64_t secondsSinceEpoch) {
  const CivilTime t = ToCivil(secondsSinceEpoch);
  std::string out;
  AppendDigits(out, t.year, 4);
  out.push_back('-');
  AppendDigits(out, t.month, 2);
  out.push_back('-');
  AppendDigits(out, t.day, 2);
  out.push_back('T');
  AppendDigits(out, t.hour, 2);
  out.push_back(':');
  AppendDigits(out, t.minute, 2);
  out.push_back(':');
  AppendDigits(out, t.second, 2);
  out.push_back('Z');
  return out;
}

std::string UuidUrn(const std::array<std::uint8_t, 16>& bytes) {
  std::array<std::uint8_t, 16> b = bytes;
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4 in form: the bytes are a hash, not random
  // Sets the top two bits to 10, the UUID variant: 0xFF becomes 0xBF, so the fourth group starts
  // with 8, 9, a or b.
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);
  constexpr char kHex[] = "0123456789abcdef";
  std::string out = "uuid:";
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Hyphens before these bytes give the usual groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[b[i] >> 4]);
    out.push_back(kHex[b[i] & 15]);
  }
  return out;
}

// Entries that are absent leave out their element. documentId goes in unescaped, so it must hold
// no XML markup; the result of UuidUrn has only letters, digits, hyphens and a colon.
std::string XmpPacket(const std::vector<std::pair<std::string, std::string>>& info, std::int64_t date,
                      const std::string& documentId) {
  const std::string when = XmpDate(date);
  std::string x;
  // The three bytes in the begin attribute are the byte order mark in UTF-8, which tells a reader
  // the packet's encoding.
  x += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
       " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
       "  <rdf:Description rdf:about=\"\"\n"
       "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
       "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
       "    xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
       "    xmlns:xmpMM=\"http://ns.adobe.com/xap/1.0/mm/\"\n"
       "    xmlns:pdfxid=\"http://www.npes.org/pdfx/ns/id/\">\n"
       "   <dc:format>application/pdf</dc:format>\n";
  if (const std::string* title = Find(info, "Title")) {
    x += "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + EscapeXml(*title) +
         "</rdf:li></rdf:Alt></dc:title>\n";
  }
  if (const std::string* author = Find(info, "Author")) {
    x += "   <dc:creator><rdf:Seq><rdf:li>" + EscapeXml(*author) + "</rdf:li></rdf:Seq></dc:creator>\n";
  }
  if (const std::string* subject = Find(info, "Subject")) {
    x += "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + EscapeXml(*subject) +
         "</rdf:li></rdf:Alt></dc:description>\n";
  }
  if (const std::string* creator = Find(info, "Creator")) {
    x += "   <xmp:CreatorTool>" + EscapeXml(*creator) + "</xmp:CreatorTool>\n";
  }
  x += "   <xmp:CreateDate>" + when + "</xmp:CreateDate>\n";
  x += "   <xmp:ModifyDate>" + when + "</xmp:ModifyDate>\n";
  x += "   <xmp:MetadataDate>" + when + "</xmp:MetadataDate>\n";
  if (const std::string* producer = Find(info, "Producer")) {
    x += "   <pdf:Producer>" + EscapeXml(*producer) + "</pdf:Producer>\n";
  }
  if (const std::string* keywords = Find(info, "Keywords")) {
    x += "   <pdf:Keywords>" + EscapeXml(*keywords) + "</pdf:Keywords>\n";
  }
  // Trapped and the PDF/X version must agree with what PdfxParts::AppendInfoEntries writes into
  // the information dictionary.
  x += "   <pdf:Trapped>False</pdf:Trapped>\n"
       "   <xmpMM:DocumentID>" +
       documentId +
       "</xmpMM:DocumentID>\n"
       "   <xmpMM:InstanceID>" +
       documentId +
       "</xmpMM:InstanceID>\n"
       "   <xmpMM:VersionID>1</xmpMM:VersionID>\n"
       "   <xmpMM:RenditionClass>default</xmpMM:RenditionClass>\n"
       "   <pdfxid:GTS_PDFXVersion>PDF/X-4</pdfxid:GTS_PDFXVersion>\n"
       "  </rdf:Description>\n"
       " </rdf:RDF>\n"
       "</x:xmpmeta>\n";
  // Room to edit the packet in place, as XMP writers leave it.
  for (int line = 0; line < 20; ++line) x += std::string(99, ' ') + "\n";
  // The w marks the packet as writable, which goes with the 2000 bytes of padding before it.
  x += "<?xpacket end=\"w\"?>";
  return x;
}

}  // namespace varnholt::pdf
