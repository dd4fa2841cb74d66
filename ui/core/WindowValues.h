#pragma once

#include <cstdint>
#include <string>

#include "PageSetup.h"
#include "PaperSizes.h"
#include "PrintSettings.h"
#include "ResourceIds.h"

// The main window's values: its fields, in the order the exchange reads them,
// and the print settings the print marks dialog keeps for as long as the window lives.
struct WindowValues {
  static const PageSetup& Defaults();

  double outerWidth = Defaults().outerWidth;
  double innerWidth = Defaults().innerWidth;
  double innerHeight = Defaults().innerHeight;
  double outerHeight = Defaults().outerHeight;
  double lineWidth = Defaults().lineWidth;
  std::string pageText = Defaults().pageText;
  std::string outputPath = Defaults().outputPath;
  double offsetX = Defaults().offsetX;
  double offsetY = Defaults().offsetY;
  std::int32_t chopDecimals = Defaults().chopDecimals;
  std::int32_t pageCount = Defaults().pageCount;
  PrintSettings print = PrintSettings::Of(Defaults());

  // The values as the page writer gets them.
  PageSetup Setup() const;
  // The size, portrait, in the outer frame and the inner frame the default
  // margin inside it.
  void TakePaperSize(const PaperSize& size);

  // Every field, toward the controls or from them (framework::DataExchange or a test's own).
  template <class FieldExchange>
  void Exchange(FieldExchange& exchange) {
    exchange.Number(IDC_OUTER_WIDTH, outerWidth);
    exchange.Number(IDC_INNER_WIDTH, innerWidth);
    exchange.Number(IDC_INNER_HEIGHT, innerHeight);
    exchange.Number(IDC_OUTER_HEIGHT, outerHeight);
    exchange.Number(IDC_LINE_WIDTH, lineWidth);
    exchange.Text(IDC_PAGE_TEXT, pageText);
    exchange.Text(IDC_OUTPUT_FILE, outputPath);
    exchange.Number(IDC_OFFSET_X, offsetX);
    exchange.Number(IDC_OFFSET_Y, offsetY);
    exchange.Check(IDC_CHOP_DECIMALS, chopDecimals);
    exchange.Integer(IDC_PAGE_COUNT, pageCount);
  }

  // The fields a paper size sets.
  template <class FieldExchange>
  void ExchangeFrames(FieldExchange& exchange) {
    exchange.Number(IDC_OUTER_WIDTH, outerWidth);
    exchange.Number(IDC_INNER_WIDTH, innerWidth);
    exchange.Number(IDC_INNER_HEIGHT, innerHeight);
    exchange.Number(IDC_OUTER_HEIGHT, outerHeight);
    exchange.Number(IDC_OFFSET_X, offsetX);
    exchange.Number(IDC_OFFSET_Y, offsetY);
  }
};
