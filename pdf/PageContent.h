#pragma once

// The content stream of the open page, built in memory and handed to the
// document when the page ends. Operators are written only as needed: a font
// or line width that is already in force is not set again.

#include <string>
#include <string_view>

#include "PdfFormat.h"

namespace varnholt::pdf {

class PageContent {
 public:
  // Starts a fresh page in the default graphics state.
  void Clear();

  // One text line in the document's font, starting at (x, y) on its baseline.
  void ShowText(std::string_view winAnsi, double fontSize, double x, double y);

  void SetLineWidth(double width);
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void Stroke();

  std::string_view Bytes() const { return content_; }

 private:
  void AppendPoint(double x, double y, char op);

  std::string content_;
  NumberCache numbers_;  // kept across pages: they repeat the same values
  double fontSize_ = 0.0;   // 0: no font set on this page yet
  double lineWidth_ = 1.0;  // PDF's default
};

}  // namespace varnholt::pdf
