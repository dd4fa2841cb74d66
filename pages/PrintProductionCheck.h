#pragma once

// Whether a setup's print production fits, worked out before anything is
// written: the sheet with its bleed and slug within PDF's page sizes, a slug
// the marks that live in it can be drawn in, and room for the info line.

#include <string>

#include "PageSetup.h"

enum class ProductionMisfit { None, SheetSize, SlugForMarks, InfoLine };

struct ProductionFit {
  ProductionMisfit misfit = ProductionMisfit::None;
  std::string why;  // what does not fit and why, in words; empty when it fits
};

ProductionFit CheckPrintProduction(const PageSetup& setup);
