// The raster readers, the frame finder, the judge and the report on any bytes,
// taken as a TIFF, PNG, JPEG, PWG or CUPS raster by their magic. Nothing may
// crash, hang or pass the limits; what is reported stays within the sheet,
// every uncertainty is a finite length, and no page matches without a nominal
// value to match.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <ostream>
#include <streambuf>

#include "FuzzCheck.h"
#include "MeasureRaster.h"
#include "Report.h"

namespace {

// Discards what is written: the report is run for what it computes, not kept.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

void CheckVerdicts(const measure::Measurement& measurement) {
  const measure::Nominal none;
  for (const measure::TestPage& page : measurement.pages) {
    const measure::FigureUncertainty& u = page.uncertainty;
    for (const double value :
         {u.x, u.y, u.width, u.height, u.innerX, u.innerY, u.innerWidth, u.innerHeight, u.rotation}) {
      FUZZ_CHECK(std::isfinite(value) && value >= 0.0, "an uncertainty of %f", value);
    }
    const measure::Verdict verdict = measure::Judge(page, none);
    FUZZ_CHECK(verdict.State() != measure::VerdictState::Matches || !verdict.checked.empty(),
               "a page matches with nothing checked");
  }
  NullBuffer discard;
  std::ostream out(&discard);
  measure::WriteTable(measurement, none, "fuzz", out);
  measure::WriteJson(measurement, none, "fuzz", out);
}

}  // namespace

// Tesseract 5.3 loses the row it makes for a single line on some degenerate
// line images (TO_ROW from make_single_row, 16 bytes and its outlines, once
// in some thousands of inputs): a leak inside the library, kept out of the
// leak check by name so that any leak of our own still fails.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:tesseract::make_single_row\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  measure::RasterOptions options;
  // One Tesseract for every input, as for a batch: its model loads once.
  static const auto reader = measure::MakePageTextReader();
  options.pageTextReader = reader;
  // Small limits keep every input fast (a few kB can claim a large compressed
  // page, and the finder would then spend its time on blank pixels); the
  // limits themselves are what is tested.
  options.limits.side = 1024;
  options.limits.pixelsPerSheet = 120'000;
  options.limits.sheets = 4;
  options.limits.decodeBufferBytes = 2u << 20;
  // An odd length also runs the inputs that state no resolution.
  if (size % 2 == 1) options.dpi = std::make_pair(100.0, 120.0);
  try {
    const measure::RasterMeasurement result =
        measure::MeasureRasterBytes(measure::MemoryBytes(std::vector<std::uint8_t>(data, data + size)), options);
    FUZZ_CHECK(result.measurement.sheets.size() == result.sheets.size(), "one raster description a sheet");
    FUZZ_CHECK(result.measurement.pages.size() == result.fits.size(), "one fit a test page");
    FUZZ_CHECK(result.sheets.size() <= options.limits.sheets, "%zu sheets", result.sheets.size());
    for (const measure::RasterSheetInfo& sheet : result.sheets) {
      FUZZ_CHECK(sheet.width <= options.limits.side && sheet.height <= options.limits.side, "%u x %u", sheet.width,
                 sheet.height);
    }
    for (const measure::TestPage& page : result.measurement.pages) {
      for (const measure::Point corner : page.corners) {
        FUZZ_CHECK(std::isfinite(corner.x) && std::isfinite(corner.y), "a corner at %f, %f", corner.x, corner.y);
      }
      FUZZ_CHECK(page.width > 0.0 && page.height > 0.0, "%f x %f", page.width, page.height);
    }
    CheckVerdicts(result.measurement);
  } catch (const measure::UnreadableFile& refusal) {
    FUZZ_CHECK(refusal.what()[0] != '\0', "a refusal without a message");
  }
  return 0;
}
