#pragma once

#include <cstdint>

#include "PageSetup.h"

// What the print marks dialog sets; the main window keeps it as long as it lives.
struct PrintSettings {
  double bleed = 0.0;
  double slug = 12.0;  // applied when a mark is on: the plain page keeps its size otherwise
  std::int32_t boxes = 0;
  std::int32_t trim = 0;
  std::int32_t registration = 0;
  std::int32_t ladders = 0;
  std::int32_t centre = 0;
  std::int32_t scale = 0;
  std::int32_t info = 0;
  std::int32_t code = 0;
  std::int32_t actualSize = 0;
  std::int32_t pdfx = 0;

  // Puts the settings into setup; all off leaves it as it was.
  void ApplyTo(PageSetup& setup) const;
};
