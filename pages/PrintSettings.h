#pragma once

#include <optional>
#include <string>

#include "PageSetup.h"

// What the print marks dialog and framepages' print flags set, with their
// defaults and their checks: one place for the window and the command line.
// The defaults are PageSetup's: all off writes the plain page, byte for byte.
struct PrintSettings {
  double bleed = 0.0;
  // None: the slug the marks that are on need (DefaultSlugMm), so that marks
  // drawn on the trim, such as the edge ladders, leave the sheet's size alone.
  std::optional<double> slug{};
  bool boxes = false;
  PrintMarks marks{};
  bool actualSize = false;
  bool pdfx = false;

  // The settings setup carries.
  static PrintSettings Of(const PageSetup& setup);
  // Puts the settings into setup; the defaults leave it as it was.
  void ApplyTo(PageSetup& setup) const;
  bool operator==(const PrintSettings&) const = default;
};

// What a bleed or a slug must be: a length that only grows the sheet.
inline constexpr const char* kPrintLengthRule = "a number of millimetres of 0 or more, such as 3";
bool PrintLengthAccepted(double millimetres);

// Why settings cannot be written, each length named as `bleedName` and
// `slugName` give it, with its value as typed: "Bleed: \"-3\" is not a number
// of millimetres of 0 or more, such as 3". Empty when they can.
std::string PrintSettingsProblem(const PrintSettings& settings, const std::string& bleedName,
                                 const std::string& slugName);
