/*
 * Follows the text operators of a parsed PDF content stream to record where its strings start, and
 * works out from a copied width table where their middles fall. PlacedTexts yields the strings,
 * font sizes and origins that CentreOf and OriginCentredOn turn into centres or expected origins,
 * both through HelveticaBoldWidth. A scaled or rotated text matrix, several other text operators
 * and characters outside the table raise exceptions instead of yielding a position.
 */
#include "TextPlacement.h"

#include <map>
#include <stdexcept>

namespace framepagetest {

std::vector<PlacedText> PlacedTexts(const std::vector<testsupport::ContentOperation>& operations) {
  std::vector<PlacedText> placed;
  Point lineStart;
  double fontSize = 0.0;
  for (const auto& operation : operations) {
    const auto& operands = operation.operands;
    if (operation.op == "BT") {
      // BT starts from a fresh origin, but the font size is kept, since in PDF it outlives the
      // text object.
      lineStart = {};
    } else if (operation.op == "Tf" && operands.size() == 2) {
      fontSize = operands[1].number;
    } else if (operation.op == "Td" && operands.size() == 2) {
      // Td moves relative to the start of the current line; Tm below sets it outright.
      lineStart = {lineStart.x + operands[0].number, lineStart.y + operands[1].number};
    } else if (operation.op == "Tm" && operands.size() == 6) {
      if (operands[0].number != 1 || operands[1].number != 0 || operands[2].number != 0 || operands[3].number != 1) {
        throw std::runtime_error("text matrix scales or rotates; the checks assume it does not");
      }
      lineStart = {operands[4].number, operands[5].number};
    } else if (operation.op == "Tj" && operands.size() == 1) {
      placed.push_back({operands[0].text, fontSize, lineStart});
    } else if (operation.op == "TJ" || operation.op == "'" || operation.op == "\"" || operation.op == "TD" ||
               operation.op == "T*") {
      throw std::runtime_error("text operator " + operation.op + " is not followed by these checks");
    }
  }
  return placed;
}

double HelveticaBoldWidth(std::string_view text) {
  // WX values from NimbusSans-Bold.afm (metric-compatible with Adobe's Helvetica-Bold).
  static const std::map<char, double> kWidths = {
      {' ', 278},
      {'.', 278},
      {'0', 556},
      {'1', 556},
      {'2', 556},
      {'3', 556},
      {'4', 556},
      {'5', 556},
      {'6', 556},
      {'7', 556},
      {'8', 556},
      {'9', 556},
      {'P', 667},
      {'T', 611},
      {'a', 556},
      {'e', 556},
      {'g', 611},
      {'p', 611},
      {'s', 556},
      {'t', 333},
      {'x', 556},
      // The marks' texts: the info line, the ladders' numbers, the scale bars' labels.
      {'(', 333},
      {')', 333},
      {'+', 584},
      {'|', 280},
      {'b', 611},
      {'d', 611},
      {'f', 333},
      {'i', 278},
      {'l', 278},
      {'m', 889},
      {'n', 611},
      {'o', 611},
      {'r', 389},
      // A duplex back's line.
      {'c', 556},
      {'h', 611},
      {'k', 556},
      {'-', 333},
  };
  double width = 0.0;
  for (const char c : text) {
    const auto found = kWidths.find(c);
    if (found == kWidths.end()) throw std::runtime_error(std::string("no test width for '") + c + "'");
    width += found->second;
  }
  return width;
}

Point CentreOf(const PlacedText& placed) {
  const double scale = placed.fontSize / 1000.0;
  // For "230.00 x 317.00" at 20 pt the widths add up to 7228, so the middle lies 72.28 pt right of
  // the origin and 7.29 pt above it.
  return {placed.origin.x + HelveticaBoldWidth(placed.text) * scale / 2.0,
          placed.origin.y + kHelveticaBoldCapHeight * scale / 2.0};
}

Point OriginCentredOn(const PlacedText& placed, Point reference) {
  const double width = HelveticaBoldWidth(placed.text) * placed.fontSize / 1000.0;
  const double capHeight = kHelveticaBoldCapHeight * placed.fontSize / 1000.0;
  // The inverse of CentreOf, up to rounding.
  return {reference.x - width * 0.5, reference.y - capHeight * 0.5};
}

}  // namespace framepagetest
