#include "PageContent.h"

#include "Document.h"
#include "PdfFormat.h"

namespace varnholt::pdf {

void PageContent::Clear() {
  content_.clear();
  fontSize_ = 0.0;
  lineWidth_ = 1.0;
}

void PageContent::ShowText(std::string_view winAnsi, double fontSize, double x, double y) {
  content_ += "BT\n";
  if (fontSize != fontSize_) {  // the font is graphics state: it outlives ET on this page
    content_ += kFontResourceName;
    content_.push_back(' ');
    numbers_.Append(content_, fontSize);
    content_ += " Tf\n";
    fontSize_ = fontSize;
  }
  numbers_.Append(content_, x);
  content_.push_back(' ');
  numbers_.Append(content_, y);
  content_ += " Td\n";
  AppendLiteralString(content_, winAnsi);
  content_ += "Tj\nET\n";
}

void PageContent::SetLineWidth(double width) {
  if (width == lineWidth_) return;
  numbers_.Append(content_, width);
  content_ += " w\n";
  lineWidth_ = width;
}

void PageContent::MoveTo(double x, double y) { AppendPoint(x, y, 'm'); }

void PageContent::LineTo(double x, double y) { AppendPoint(x, y, 'l'); }

void PageContent::Stroke() { content_ += "S\n"; }

void PageContent::AppendPoint(double x, double y, char op) {
  numbers_.Append(content_, x);
  content_.push_back(' ');
  numbers_.Append(content_, y);
  content_.push_back(' ');
  content_.push_back(op);
  content_.push_back('\n');
}

}  // namespace varnholt::pdf
