// What the main window does with its values, the same on every backend.
#include "CFramePagesDialog.h"
#include "DataExchange.h"
#include "ResourceIds.h"

// Built on the first call and then shared: the member initialisers in the header and a new
// dialog's fields all start from this one object.
const PageSetup& CFramePagesDialog::Defaults() {
  static const PageSetup defaults;
  return defaults;
}

PageSetup CFramePagesDialog::Setup() const {
  PageSetup setup;
  setup.outerWidth = outerWidth;
  setup.innerWidth = innerWidth;
  setup.innerHeight = innerHeight;
  setup.outerHeight = outerHeight;
  setup.lineWidth = lineWidth;
  setup.pageText = pageText;
  setup.outputPath = outputPath;
  setup.offsetX = offsetX;
  setup.offsetY = offsetY;
  setup.chopDecimals = chopDecimals;
  setup.pageCount = pageCount;
  // Last, so that the print settings replace the defaults in setup. The slug is replaced only when
  // a mark is on.
  printSettings.ApplyTo(setup);
  return setup;
}

// Centres the inner frame by taking the margin off twice per direction and using it once as the
// offset: with a margin of 10, a 210 x 297 page would get a 190 x 277 frame at 10, 10. Both sides
// must be longer than two margins.
void CFramePagesDialog::ShowPaperSize(const PaperSize& size) {
  outerWidth = size.width;
  outerHeight = size.height;
  innerWidth = size.width - 2 * kDefaultPaperMarginMm;
  innerHeight = size.height - 2 * kDefaultPaperMarginMm;
  offsetX = kDefaultPaperMarginMm;
  offsetY = kDefaultPaperMarginMm;
  // Only these fields go toward the window, as the exchange shows them: the others keep what was typed.
  framework::DataExchange toFields(*this, false);
  toFields.Number(IDC_OUTER_WIDTH, outerWidth);
  toFields.Number(IDC_INNER_WIDTH, innerWidth);
  toFields.Number(IDC_INNER_HEIGHT, innerHeight);
  toFields.Number(IDC_OUTER_HEIGHT, outerHeight);
  toFields.Number(IDC_OFFSET_X, offsetX);
  toFields.Number(IDC_OFFSET_Y, offsetY);
}

// One list serves both directions, fields to members and back. A value missing here would not
// follow what the user types.
void CFramePagesDialog::DoDataExchange(framework::DataExchange& exchange) {
  exchange.Number(IDC_OUTER_WIDTH, outerWidth);
  exchange.Number(IDC_INNER_WIDTH, innerWidth);
  exchange.Number(IDC_INNER_HEIGHT, innerHeight);
  exchange.Number(IDC_OUTER_HEIGHT, outerHeight);
  exchange.Number(IDC_LINE_WIDTH, lineWidth);
  exchange.Text(IDC_PAGE_TEXT, pageText);
  exchange.Text(IDC_OUTPUT_FILE, outputPath);
  exchange.Control(IDC_GENERATE, generateButton);
  exchange.Number(IDC_OFFSET_X, offsetX);
  exchange.Number(IDC_OFFSET_Y, offsetY);
  exchange.Check(IDC_CHOP_DECIMALS, chopDecimals);
  exchange.Integer(IDC_PAGE_COUNT, pageCount);
}
