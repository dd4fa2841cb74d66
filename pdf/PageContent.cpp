/*
 * Builds the text of a page's content stream by appending PDF operators, each after its operands,
 * with real numbers formatted through one cache. Beside the text, state_ mirrors the font size,
 * line width and registration colour already set, so that a repeated setting is left out. Save and
 * Restore move this mirror in step with q and Q. MoveTo, LineTo and Rectangle only build a path; a
 * following Stroke or Fill paints it.
 */
#include "PageContent.h"

#include "Document.h"
#include "PdfFormat.h"

namespace varnholt::pdf {

void PageContent::Clear() {
  content_.clear();
  // A new page inherits no graphics state from the last one, so the mirror must forget it, or the
  // first ShowText could leave out a Tf the page needs.
  state_ = {};
  saved_.clear();
}

void PageContent::ShowText(std::string_view winAnsi, double fontSize, double x, double y) {
  content_ += "BT\n";
  if (fontSize != state_.fontSize) {  // the font is graphics state: it outlives ET on this page
    content_ += kFontResourceName;
    content_.push_back(' ');
    numbers_.Append(content_, fontSize);
    content_ += " Tf\n";
    state_.fontSize = fontSize;
  }
  numbers_.Append(content_, x);
  content_.push_back(' ');
  numbers_.Append(content_, y);
  content_ += " Td\n";
  AppendLiteralString(content_, winAnsi);
  content_ += "Tj\nET\n";
}

void PageContent::SetLineWidth(double width) {
  if (width == state_.lineWidth) return;
  numbers_.Append(content_, width);
  content_ += " w\n";
  state_.lineWidth = width;
}

void PageContent::MoveTo(double x, double y) { AppendPoint(x, y, 'm'); }

void PageContent::LineTo(double x, double y) { AppendPoint(x, y, 'l'); }

void PageContent::Stroke() { content_ += "S\n"; }

void PageContent::Rectangle(double x, double y, double width, double height) {
  numbers_.Append(content_, x);
  content_.push_back(' ');
  numbers_.Append(content_, y);
  content_.push_back(' ');
  numbers_.Append(content_, width);
  content_.push_back(' ');
  numbers_.Append(content_, height);
  content_ += " re\n";
}

void PageContent::Fill() { content_ += "f\n"; }

void PageContent::Save() {
  saved_.push_back(state_);
  content_ += "q\n";
}

void PageContent::Restore() {
  // Needs a Save that is still open, as back() on an empty vector is undefined. Q undoes what was
  // set since q, so the mirror must go back too.
  state_ = saved_.back();
  saved_.pop_back();
  content_ += "Q\n";
}

void PageContent::Translate(double x, double y) {
  content_ += "1 0 0 1 ";
  numbers_.Append(content_, x);
  content_.push_back(' ');
  numbers_.Append(content_, y);
  content_ += " cm\n";
}

void PageContent::Concat(const std::array<double, 6>& matrix) {
  for (const double value : matrix) {
    numbers_.Append(content_, value);
    content_.push_back(' ');
  }
  content_ += "cm\n";
}

void PageContent::SetRegistrationColour() {
  if (state_.registration) return;
  content_ += kRegistrationColourName;
  // CS and SCN act on strokes, cs and scn on fills.
  content_ += " CS 1 SCN ";
  content_ += kRegistrationColourName;
  content_ += " cs 1 scn\n";
  state_.registration = true;
}

void PageContent::PlaceForm(int handle, double x, double y) {
  const bool moved = x != 0.0 || y != 0.0;
  // cm stays in force until Q, so the shift is bracketed to keep it off later content.
  if (moved) {
    Save();
    Translate(x, y);
  }
  content_ += kFormResourcePrefix;
  // Names count from 1: handle 0 gets the suffix 1.
  AppendInteger(content_, static_cast<unsigned long long>(handle) + 1);
  content_ += " Do\n";
  if (moved) Restore();
}

void PageContent::AppendPoint(double x, double y, char op) {
  numbers_.Append(content_, x);
  content_.push_back(' ');
  numbers_.Append(content_, y);
  content_.push_back(' ');
  content_.push_back(op);
  content_.push_back('\n');
}

}  // namespace varnholt::pdf
