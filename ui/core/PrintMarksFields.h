#pragma once

#include <cstdint>
#include <optional>

#include "PrintSettings.h"
#include "ResourceIds.h"

// The print marks dialog's fields: the print settings as its controls hold
// them. The slug field left empty is the slug the marks need.
struct PrintMarksFields {
  double bleed = 0.0;
  std::optional<double> slug{};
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

  static PrintMarksFields Of(const PrintSettings& settings);
  PrintSettings Settings() const;

  template <class FieldExchange>
  void Exchange(FieldExchange& exchange) {
    exchange.Number(IDC_BLEED, bleed);
    exchange.OptionalNumber(IDC_SLUG, slug);
    exchange.Check(IDC_BOXES, boxes);
    exchange.Check(IDC_MARK_TRIM, trim);
    exchange.Check(IDC_MARK_REGISTRATION, registration);
    exchange.Check(IDC_MARK_LADDERS, ladders);
    exchange.Check(IDC_MARK_CENTRE, centre);
    exchange.Check(IDC_MARK_SCALE, scale);
    exchange.Check(IDC_MARK_INFO, info);
    exchange.Check(IDC_MARK_CODE, code);
    exchange.Check(IDC_ACTUAL_SIZE, actualSize);
    exchange.Check(IDC_PDFX, pdfx);
  }
};
