#pragma once

// The content stream of the open page, built in memory and handed to the
// document when the page ends. Operators are written only as needed: a font
// or line width that is already in force is not set again.

#include <array>
#include <string>
#include <string_view>
#include <vector>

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
  void Rectangle(double x, double y, double width, double height);
  void Fill();

  // q and Q: what is cached here is graphics state, so it is saved and restored with them.
  void Save();
  void Restore();
  std::size_t SaveDepth() const { return saved_.size(); }
  void Translate(double x, double y);
  void Concat(const std::array<double, 6>& matrix);
  // Full tint of the registration colour for strokes and fills.
  void SetRegistrationColour();
  void PlaceForm(int handle, double x, double y);

  std::string_view Bytes() const { return content_; }

 private:
  struct State {
    double fontSize = 0.0;   // 0: no font set on this page yet
    double lineWidth = 1.0;  // PDF's default
    bool registration = false;
  };

  void AppendPoint(double x, double y, char op);

  std::string content_;
  NumberCache numbers_;  // kept across pages: they repeat the same values
  State state_;
  std::vector<State> saved_;
};

}  // namespace varnholt::pdf
