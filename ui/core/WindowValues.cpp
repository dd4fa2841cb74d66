/*
 * Gathers the window's values into a page setup, and turns a paper size into frame fields.
 */
#include "WindowValues.h"

const PageSetup& WindowValues::Defaults() {
  // Built on the first call, so the member initialisers that read it find it ready.
  static const PageSetup defaults;
  return defaults;
}

PageSetup WindowValues::Setup() const {
  // Starts from the defaults, which stay in whatever is not set below.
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
  const PageGeometry frames = FramesWithMargin(size.width, size.height, kDefaultPaperMarginMm);
  outerWidth = frames.outerWidth;
  outerHeight = frames.outerHeight;
  innerWidth = frames.innerWidth;
  innerHeight = frames.innerHeight;
  offsetX = frames.offsetX;
  offsetY = frames.offsetY;
}
