#include "PageCode.h"

#include <qrcodegen.hpp>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "pdflib.h"

namespace {

// The text as a message quotes it: a page's whole text, or the start of a longer one.
std::string Quoted(const std::string& text) {
  constexpr std::size_t kShown = 60;
  if (text.size() <= 2 * kShown) return "\"" + text + "\"";
  return "\"" + text.substr(0, kShown) + "...\" (" + std::to_string(text.size()) + " characters)";
}

// Every character of the text is in the QR code's alphanumeric set, so
// qrcodegen makes one alphanumeric segment of it, the bits libqrencode made
// before: the same version for every text. Level M is kept as asked, not
// raised where the version would have room for more. The mask is chosen by
// the standard's penalty rules, where qrcodegen and libqrencode often differ.
QrModules EncodeWithQrCodeGen(const std::string& text, int smallestVersion) {
  try {
    const std::vector<qrcodegen::QrSegment> segments = qrcodegen::QrSegment::makeSegments(text.c_str());
    const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(
        segments, qrcodegen::QrCode::Ecc::MEDIUM, std::max(smallestVersion, qrcodegen::QrCode::MIN_VERSION),
        qrcodegen::QrCode::MAX_VERSION, -1, false);
    QrModules modules{code.getVersion(), code.getSize(), {}};
    modules.dark.reserve(static_cast<std::size_t>(code.getSize()) * static_cast<std::size_t>(code.getSize()));
    for (int row = 0; row < code.getSize(); ++row) {
      for (int column = 0; column < code.getSize(); ++column)
        modules.dark.push_back(code.getModule(column, row) ? 1 : 0);
    }
    return modules;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& failure) {
    throw PageCodeError("the page's QR code cannot hold " + Quoted(text) +
                        " at error correction level M: " + failure.what());
  }
}

PageCodeEncoder activeEncoder = EncodeWithQrCodeGen;

}  // namespace

QrModules EncodePageCode(const std::string& text, int smallestVersion) { return activeEncoder(text, smallestVersion); }

PageCodeEncoder SetPageCodeEncoder(PageCodeEncoder replacement) { return std::exchange(activeEncoder, replacement); }

PageCodeText PageCodeTextOf(const PageSetup& setup, std::int64_t page) {
  return {page,          setup.pageCount,  setup.outerWidth,  setup.outerHeight, setup.offsetX,
          setup.offsetY, setup.innerWidth, setup.innerHeight, setup.bleed};
}

int PageCodeVersionFor(const PageSetup& setup) {
  // A page number has no more digits than the count, so the last page's text is the longest.
  return EncodePageCode(FormatPageCodeText(PageCodeTextOf(setup, setup.pageCount)), 0).version;
}

// Version 3 has 17 + 12 = 29 modules, 37 with the quiet zone on both sides, so 18.5 mm.
double PageCodeSideMm(int version) { return (17 + 4 * version + 2 * kPageCodeQuietModules) * kPageCodeModuleMm; }

void DrawPageCode(PDF* p, const QrModules& code, double x, double y) {
  const double module = kPageCodeModuleMm * kPointsPerMm;
  const double left = x + kPageCodeQuietModules * module;
  // Rows count down from the top while PDF's y grows upwards, hence the subtraction below.
  const double top = y + (kPageCodeQuietModules + code.side) * module;
  bool any = false;
  for (int row = 0; row < code.side; ++row) {
    int column = 0;
    while (column < code.side) {
      if (!code.Dark(column, row)) {
        ++column;
        continue;
      }
      const int start = column;
      while (column < code.side && code.Dark(column, row)) ++column;
      PDF_rect(p, left + start * module, top - (row + 1) * module, (column - start) * module, module);
      any = true;
    }
  }
  // PDF_fill needs a path, so a code without dark modules must skip it.
  if (any) PDF_fill(p);
}
