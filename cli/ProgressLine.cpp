/*
 * Rewrites one status line in place with carriage returns: Show draws once the quiet time is over
 * and the text has changed, text_ remembers what is on screen, and Clear, also run by the
 * destructor, blanks that many columns.
 */
#include "ProgressLine.h"

#include <cmath>
#include <ostream>

#include <unistd.h>

ProgressLine::ProgressLine(std::ostream& terminal, bool shown, Clock::duration quietFor)
    : terminal_(terminal), shown_(shown), quietUntil_(Clock::now() + quietFor) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(std::size_t sheet, std::optional<std::size_t> sheets, double sheetDone) {
  if (!shown_ || Clock::now() < quietUntil_) return;
  std::string text = "framepages: measuring sheet " + std::to_string(sheet);
  if (sheets) text += " of " + std::to_string(*sheets);
  text += ", " + std::to_string(std::lround(sheetDone * 100.0)) + " %";
  if (text == text_) return;
  // Spaces cover whatever the longer line before left.
  const std::size_t cover = text_.size() > text.size() ? text_.size() - text.size() : 0;
  terminal_ << '\r' << text << std::string(cover, ' ') << std::flush;
  text_ = text;
}

void ProgressLine::Clear() {
  // Nothing was drawn, so a short or hidden run writes not a single byte.
  if (text_.empty()) return;
  terminal_ << '\r' << std::string(text_.size(), ' ') << '\r' << std::flush;
  text_.clear();
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }
