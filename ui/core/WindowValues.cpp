#include "WindowValues.h"

const PageSetup& WindowValues::Defaults() {
  static const PageSetup defaults;
  return defaults;
}

PageSetup WindowValues::Setup() const {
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
  print.ApplyTo(setup);
  return setup;
}

void WindowValues::TakePaperSize(const PaperSize& size) {
  outerWidth = size.width;
  outerHeight = size.height;
  innerWidth = size.width - 2 * kDefaultPaperMarginMm;
  innerHeight = size.height - 2 * kDefaultPaperMarginMm;
  offsetX = kDefaultPaperMarginMm;
  offsetY = kDefaultPaperMarginMm;
}
