/*
 * Puts one page's measurement and verdict into a sentence and sets the figures behind it in the
 * same Diagnosis. Diagnose gathers phrases in a fixed order, from a lost frame and a line at the
 * paper's edge through scale, movement and turn to mirroring, and joins them with commas; the
 * helpers word the phrases that need more than one amount. A figure that is not known adds no
 * phrase, so the text can be empty. A page whose outer frame has no known place returns early,
 * with turn and mirroring set but only the inner frame described.
 */
#include "Diagnosis.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "NumberText.h"

namespace measure {
namespace {

// The last separator wins over the ordinary one, so two parts are joined by last alone and between
// first appears with three.
std::string Joined(const std::vector<std::string>& parts, const char* between, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? last : between;
    text += parts[i];
  }
  return text;
}

// Each direction is held to its own uncertainty: 2.30 right and 0.02 down, both uncertain by 0.05,
// gives only the move to the right. "in place" means that neither exceeds its own.
std::string Moved(double right, double down, double uncertaintyX, double uncertaintyY) {
  std::vector<std::string> moves;
  if (std::abs(right) > uncertaintyX)
    moves.push_back(Fixed(std::abs(right), 2) + (right > 0 ? " mm right" : " mm left"));
  if (std::abs(down) > uncertaintyY) moves.push_back(Fixed(std::abs(down), 2) + (down > 0 ? " mm down" : " mm up"));
  return moves.empty() ? "in place" : "moved " + Joined(moves, " and ", " and ");
}

// Each side's loss: the amount where it is known, else the least (and the
// most, where the sheet bounds it).
std::string Lost(const SideCuts& least, const std::optional<SideCuts>& most) {
  std::vector<std::string> sides;
  // -1 marks a side without an upper bound, since 0 is itself a possible bound.
  const SideCuts upTo = most.value_or(SideCuts{-1.0, -1.0, -1.0, -1.0});
  for (const auto& [name, mm, high] :
       {std::tuple{"left", least.left, upTo.left}, std::tuple{"top", least.top, upTo.top},
        std::tuple{"right", least.right, upTo.right}, std::tuple{"bottom", least.bottom, upTo.bottom}}) {
    // A side without a positive least loss is not named, even where an upper bound exists for it.
    if (!(mm > 0.0)) continue;
    const std::string amount = Fixed(mm, 2), highest = high >= 0.0 ? Fixed(high, 2) : "";
    // Compared as text: bounds that read the same at two places are told as one plain amount,
    // without "at least".
    if (amount == highest) {
      sides.push_back(amount + " mm of the " + name + " edge");
    } else {
      sides.push_back("at least " + amount + (highest.empty() ? "" : " (at most " + highest + ")") + " mm of the " +
                      name + " edge");
    }
  }
  return sides.empty() ? "" : ": " + Joined(sides, ", ", " and ") + " lost";
}

// "outer frame along the paper's top and bottom edges: up to 0.05 mm of its line may lie beyond them"
std::string AlongPaperEdge(const SideCuts& line) {
  std::vector<std::string> sides;
  double most = 0.0;
  for (const auto& [name, mm] : {std::pair{"left", line.left}, std::pair{"top", line.top},
                                 std::pair{"right", line.right}, std::pair{"bottom", line.bottom}}) {
    if (!(mm > 0.0)) continue;
    sides.push_back(name);
    most = std::max(most, mm);
  }
  // With all four sides the names are dropped and the phrase reads "the paper's edges". The amount
  // is the largest of the sides named, so it bounds each of them.
  const bool all = sides.size() == 4;
  return "outer frame along the paper's " + (all ? std::string() : Joined(sides, ", ", " and ") + " ") +
         (sides.size() == 1 ? "edge" : "edges") + ": up to " + Fixed(most, 2) + " mm of its line may lie beyond " +
         (sides.size() == 1 ? "it" : "them");
}

}  // namespace

namespace {

// A sheet the page's own size (and bleed) leaves it one place to be.
constexpr double kSameSizeMm = 1.0;

// The bleed counts on both sides: 210 mm with 3 mm of bleed needs a sheet 216 mm wide, so 216.8 is
// accepted and 217.5 is not. Without a nominal size the answer is no, and Diagnose then tells no
// movement for a page placed by the sheet's corner.
bool SheetIsThePage(const Verdict& verdict, double bleed, SheetSize sheet) {
  if (!verdict.nominalWidth || !verdict.nominalHeight) return false;
  const double width = *verdict.nominalWidth + 2.0 * bleed, height = *verdict.nominalHeight + 2.0 * bleed;
  return std::abs(sheet.width - width) <= kSameSizeMm && std::abs(sheet.height - height) <= kSameSizeMm;
}

}  // namespace

Diagnosis Diagnose(const TestPage& page, const Verdict& verdict, Place place, SheetSize sheet) {
  Diagnosis d;
  d.turned = SignedRotation(page.rotation);
  d.mirrored = page.mirrored;
  std::vector<std::string> parts;
  if (!page.outerPlaced) {
    // Nothing places the page: only the inner frame itself is known.
    d.text = "outer frame not printed: the inner frame alone lies at " + Fixed(page.corners[0].x, 2) + ", " +
             Fixed(page.corners[0].y, 2) + " mm, " + Fixed(page.width, 2) + " x " + Fixed(page.height, 2) + " mm";
    return d;
  }
  if (!page.outerPrinted) {
    const std::string lost = page.outerLost ? Lost(*page.outerLost, page.outerLostAtMost) : std::string();
    parts.push_back("outer frame not printed" + lost);
  }
  if (page.lineAtPaperEdge) parts.push_back(AlongPaperEdge(*page.lineAtPaperEdge));
  if (verdict.scaleX && verdict.scaleY) {
    d.scaleXPercent = 100.0 * *verdict.scaleX;
    // The sign is dropped because mirroring has a phrase of its own.
    d.scaleYPercent = 100.0 * std::abs(*verdict.scaleY);
    parts.push_back("printed at " + Fixed(*d.scaleXPercent, 2) + " % x " + Fixed(*d.scaleYPercent, 2) + " %");
  }
  if (place == Place::TrimBox) {
    d.movedRight = -page.trimCut.left;
    d.movedDown = -page.trimCut.top;
  } else if (place == Place::SheetCorner && SheetIsThePage(verdict, page.writtenBleed.value_or(0.0), sheet)) {
    const double bleed = page.writtenBleed.value_or(0.0);
    // With 3 mm of bleed, a corner found at 4.2 mm has moved 1.2 mm right.
    d.movedRight = page.corners[0].x - bleed;
    d.movedDown = page.corners[0].y - bleed;
  }
  if (d.movedRight && d.movedDown) {
    parts.push_back(Moved(*d.movedRight, *d.movedDown, page.uncertainty.x, page.uncertainty.y));
  }
  // The floor keeps tiny rounding residues from being called a turn where the uncertainty is zero.
  if (std::abs(d.turned) > std::max(page.uncertainty.rotation, 0.0005)) {
    parts.push_back("turned " + Fixed(std::abs(d.turned), 2) + "° " +
                    (d.turned > 0 ? "counter-clockwise" : "clockwise"));
  }
  if (d.mirrored) parts.push_back("mirrored");
  d.text = Joined(parts, ", ", ", ");
  return d;
}

}  // namespace measure
