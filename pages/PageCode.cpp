/*
 * Encodes a page's text as a QR code with libqrencode and draws its dark modules as rectangles.
 * PageCodeVersionFor finds the version for the run's last page; passed to EncodePageCode as
 * smallestVersion, it keeps shorter texts at the same size. Without the library, encoding throws,
 * and so does asking for the version.
 */
#include "PageCode.h"

#include <memory>
#include <stdexcept>

#ifdef VARNHOLT_WITH_QRENCODE
#include <qrencode.h>
#endif

#include "pdflib.h"

#ifdef VARNHOLT_WITH_QRENCODE
namespace {

struct QrCodeDeleter {
  void operator()(QRcode* code) const noexcept { QRcode_free(code); }
};

}  // namespace

QrModules EncodePageCode(const std::string& text, int smallestVersion) {
  // Case-sensitive 8-bit hint: libqrencode still packs the alphanumeric runs as such.
  const std::unique_ptr<QRcode, QrCodeDeleter> code(
      QRcode_encodeString(text.c_str(), smallestVersion, QR_ECLEVEL_M, QR_MODE_8, 1));
  if (code == nullptr) throw std::runtime_error("the page's code cannot hold \"" + text + "\"");
  QrModules modules{code->version, code->width, {}};
  const auto count = static_cast<std::size_t>(code->width) * static_cast<std::size_t>(code->width);
  modules.dark.reserve(count);
  // The lowest bit of a libqrencode module byte is its colour; the others tell what the module is
  // for and must be masked off.
  for (std::size_t i = 0; i < count; ++i) modules.dark.push_back(code->data[i] & 1U);
  return modules;
}
#else
QrModules EncodePageCode(const std::string&, int) {
  throw std::runtime_error("the code mark needs libqrencode, which this build goes without");
}
#endif

PageCodeText PageCodeTextOf(const PageSetup& setup, std::int64_t page) {
  return {page,         setup.pageCount,  setup.outerWidth, setup.outerHeight, setup.offsetX,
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
