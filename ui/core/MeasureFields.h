#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "MeasureRun.h"
#include "ResourceIds.h"

struct WindowValues;

// The Measure dialog's fields as its controls hold them: text, checked only
// when Measure is pressed, with the checks framepages measure gives the flag
// of the same name. Empty means the flag is not given.
struct MeasureFields {
  std::string file;
  std::int32_t scan = 0;          // --scan; unchecked, a scan is told by itself
  std::string scannerScale;       // --scanner-scale X[,Y]
  std::string dpi;                // --dpi X[,Y]
  std::int32_t typedNominal = 0;  // the six values below, else each page's own
  std::string outerWidth, outerHeight, innerWidth, innerHeight, offsetX, offsetY;
  std::string tolerance = kDefaultToleranceText;
  std::string against;  // --against ORIGINAL.pdf
  std::string duplex;   // --duplex long or short

  // The nominal fields prefilled from the main window's frames.
  static MeasureFields Of(const WindowValues& window);

  template <class FieldExchange>
  void Exchange(FieldExchange& exchange) {
    exchange.Text(IDC_MEASURE_FILE, file);
    exchange.Check(IDC_MEASURE_SCAN, scan);
    exchange.Text(IDC_MEASURE_SCANNER_SCALE, scannerScale);
    exchange.Text(IDC_MEASURE_DPI, dpi);
    exchange.Check(IDC_MEASURE_TYPED_NOMINAL, typedNominal);
    exchange.Text(IDC_MEASURE_OUTER_WIDTH, outerWidth);
    exchange.Text(IDC_MEASURE_OUTER_HEIGHT, outerHeight);
    exchange.Text(IDC_MEASURE_INNER_WIDTH, innerWidth);
    exchange.Text(IDC_MEASURE_INNER_HEIGHT, innerHeight);
    exchange.Text(IDC_MEASURE_OFFSET_X, offsetX);
    exchange.Text(IDC_MEASURE_OFFSET_Y, offsetY);
    exchange.Text(IDC_MEASURE_TOLERANCE, tolerance);
    exchange.Text(IDC_MEASURE_AGAINST, against);
    exchange.Text(IDC_MEASURE_DUPLEX, duplex);
  }
};

// A field that does not pass its check: which, and the words for the user.
struct FieldProblem {
  int id = 0;
  std::string message;
};

// The request framepages measure gets for the same file and flags, or the
// first field, in the dialog's order, that does not pass its check.
std::variant<MeasureRequest, FieldProblem> MeasureRequestOf(const MeasureFields& fields);
