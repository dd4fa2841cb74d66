#pragma once

// The code mark: the page's own QR code (see PageCodeText.h for its text),
// drawn as filled squares in the registration colour. Its size is the same on
// every page of a document: the version that the longest text of the run
// needs, at error correction level M (15 % of the code may be lost).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "PageCodeText.h"
#include "PageSetup.h"

struct PDF;

// 0.5 mm modules: about six pixels at 300 dpi, where scanners and phones read reliably.
inline constexpr double kPageCodeModuleMm = 0.5;
// The light margin every QR reader needs around the code, in modules.
inline constexpr int kPageCodeQuietModules = 4;

// A code's modules, row by row from the top.
struct QrModules {
  int version = 0;
  int side = 0;  // modules along each side, without the quiet zone
  std::vector<std::uint8_t> dark;

  bool Dark(int column, int row) const { return dark[static_cast<std::size_t>(row * side + column)] != 0; }
};

// The encoder could not make the code: names the text and the encoder's reason.
class PageCodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The code for text at level M, of version smallestVersion or the smallest
// above it that holds the text (0: any). Throws PageCodeError.
QrModules EncodePageCode(const std::string& text, int smallestVersion);

// What EncodePageCode calls: QR Code generator (qrcodegen) unless a test puts
// in another, to see a failure of the encoder reported. Answers the one it replaces.
using PageCodeEncoder = QrModules (*)(const std::string& text, int smallestVersion);
PageCodeEncoder SetPageCodeEncoder(PageCodeEncoder encoder);

// The code's text for page n of the run as setup describes it.
PageCodeText PageCodeTextOf(const PageSetup& setup, std::int64_t page);

// The version every page of setup's run gets: the one its longest text needs.
int PageCodeVersionFor(const PageSetup& setup);

// The code's side with its quiet zone, in mm, for a version.
double PageCodeSideMm(int version);

// Fills the dark modules of the code whose quiet zone's lower-left corner is at
// (x, y) on the page, in points; each row's runs of dark modules as one rectangle.
void DrawPageCode(PDF* p, const QrModules& code, double x, double y);
